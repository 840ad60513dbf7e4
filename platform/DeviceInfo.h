#pragma once
// What the publisher kit reports about the device, read from the running Linux machine (in a browser: the
// browser's user agent, memory and core count).
// Never reads a hardware serial number, a board or product UUID, or a MAC address.

#include <string>
#include <string_view>

namespace dn {

struct DeviceInfo {
    std::string model;  // DMI product name, or "Linux PC"
    // "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12 (bookworm))"; the bracketed part only with os-release
    std::string osDescription;
    std::string processorType;      // CPU model name, else the machine architecture
    int memoryMB = 0;               // installed memory
    int processorCount = 0;         // online logical processors, at least 1
    int processorFrequencyMHz = 0;  // nominal or current clock; 0 when the machine does not tell
};

DeviceInfo ReadDeviceInfo();  // reads /proc, /sys, /etc/os-release, uname and sysconf; never fails

// The parsers behind ReadDeviceInfo, on the text of the files they read.
// "model name", else ARM's "Hardware" or "Processor", else MIPS's "cpu model"; "" when none.
std::string CpuModelFromCpuInfo(std::string_view cpuinfo);
int CpuMHzFromCpuInfo(std::string_view cpuinfo);                  // first "cpu MHz", rounded; 0 when none
int MemoryMBFromMemInfo(std::string_view meminfo);                // MemTotal in MiB; 0 when none
std::string PrettyNameFromOsRelease(std::string_view osRelease);  // PRETTY_NAME unquoted; "" when none
// Trimmed; "Linux PC" for an empty name or a firmware placeholder such as "To Be Filled By O.E.M.".
std::string ModelFromProductName(std::string_view productName);

}  // namespace dn
