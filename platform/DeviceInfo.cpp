/*
 * Builds a description of the machine from text that the system exposes, with a separate branch
 * for browser builds. On Linux, ReadDeviceInfo reads each source whole and hands the text to a
 * parser that touches no files itself. The parsers for "key separator value" text share one line
 * scanner and report a missing field as an empty string or 0. ReadDeviceInfo takes such a result
 * as its cue to try another source or a fixed default, so an unreadable file costs detail but does
 * not stop the report.
 */
#include "platform/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace dn {

namespace {

#ifndef __EMSCRIPTEN__  // a page reads no machine files
// A file that cannot be opened gives the same empty string as an empty file, which the parsers
// then treat as having no fields.
std::string ReadText(const char* path) {
    // /proc and /sys files report size 0, so read until the end rather than by size.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

std::string_view Trim(std::string_view s) {
    // The cast matters because std::isspace is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Calls visit(key, value) for each "key <sep> value" line, both trimmed, until visit returns true.
template <typename Visit>
void ForEachField(std::string_view text, char separator, Visit visit) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline leaves nothing behind, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Only the first separator splits the line, so a value may contain more of them: "A=b=c"
        // gives "A" and "b=c".
        size_t sep = line.find(separator);
        if (sep == std::string_view::npos) continue;
        if (visit(Trim(line.substr(0, sep)), Trim(line.substr(sep + 1)))) return;
    }
}

// The view returned points into `text`, so the caller's buffer must outlive it. An absent key
// gives nullopt, while a key with nothing after the separator gives an empty view.
std::optional<std::string_view> FirstField(std::string_view text, char separator, std::string_view key) {
    std::optional<std::string_view> found;
    ForEachField(text, separator, [&](std::string_view k, std::string_view v) {
        if (k != key) return false;
        found = v;
        return true;
    });
    return found;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test must come first, because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int ClampToInt(double v) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(v > 0)) return 0;
    // The upper bound is tested before rounding, so the cast never sees a value that int cannot
    // hold.
    return v >= 2147483647.0 ? 2147483647 : static_cast<int>(std::lround(v));
}

}  // namespace

std::string CpuModelFromCpuInfo(std::string_view cpuinfo) {
    // x86 names the CPU in "model name"; ARM kernels use "Hardware" (the SoC) or, on older ones, "Processor"
    // (capitalised, unlike the per-core "processor" index); MIPS uses "cpu model".
    for (std::string_view key : {"model name", "Hardware", "Processor", "cpu model"}) {
        // Each key searches the whole text before the next is tried, so key order decides, not
        // line order. An empty value counts as missing.
        if (auto v = FirstField(cpuinfo, ':', key); v && !v->empty()) return std::string(*v);
    }
    return {};
}

int CpuMHzFromCpuInfo(std::string_view cpuinfo) {
    auto v = FirstField(cpuinfo, ':', "cpu MHz");
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    return v ? ClampToInt(std::strtod(std::string(*v).c_str(), nullptr)) : 0;
}

int MemoryMBFromMemInfo(std::string_view meminfo) {
    auto v = FirstField(meminfo, ':', "MemTotal");  // "16318532 kB"
    // strtod stops at the space before "kB": 16318532 / 1024 is about 15936.07, giving 15936.
    return v ? ClampToInt(std::strtod(std::string(*v).c_str(), nullptr) / 1024.0) : 0;
}

std::string PrettyNameFromOsRelease(std::string_view osRelease) {
    auto v = FirstField(osRelease, '=', "PRETTY_NAME");
    if (!v) return {};
    std::string_view raw = *v;
    // The length test keeps a lone quote character from serving as both opening and closing quote.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
        const bool doubleQuoted = raw.front() == '"';
        raw = raw.substr(1, raw.size() - 2);
        if (!doubleQuoted) return std::string(raw);
        // os-release uses shell quoting: inside double quotes a backslash escapes the next character.
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            // A backslash with nothing after it is kept as an ordinary character.
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            out += raw[i];
        }
        return out;
    }
    return std::string(raw);
}

std::string ModelFromProductName(std::string_view productName) {
    // Boards sold without a product name carry one of these firmware defaults, which name nothing.
    static constexpr std::array<std::string_view, 7> kPlaceholders = {"To Be Filled By O.E.M.",
                                                                      "System Product Name",
                                                                      "Default string",
                                                                      "Not Applicable",
                                                                      "Not Specified",
                                                                      "None",
                                                                      "Unknown"};
    std::string_view name = Trim(productName);
    if (name.empty()) return "Linux PC";
    for (std::string_view placeholder : kPlaceholders) {
        // The whole name must match, so a longer name that merely contains a placeholder is kept.
        if (EqualsIgnoreCase(name, placeholder)) return "Linux PC";
    }
    return std::string(name);
}

#ifdef __EMSCRIPTEN__
// A page sees no machine files: the browser's own answers, where it gives them.
DeviceInfo ReadDeviceInfo() {
    DeviceInfo info;
    info.model = "Web browser";
    char agent[512] = {};
    EM_ASM({ stringToUTF8(String(navigator.userAgent || ""), $0, $1); }, agent, int(sizeof agent));
    info.osDescription = agent[0] ? agent : "Web";
    info.processorType = "wasm32";
    // deviceMemory is in GiB and may be a fraction: 0.5 becomes 512. A browser without it yields
    // 0.
    info.memoryMB = EM_ASM_INT({ return Math.round((navigator.deviceMemory || 0) * 1024); });
    info.processorCount = std::max(1, EM_ASM_INT({ return navigator.hardwareConcurrency || 1; }));
    return info;
}
#else
DeviceInfo ReadDeviceInfo() {
    DeviceInfo info;
    info.model = ModelFromProductName(ReadText("/sys/devices/virtual/dmi/id/product_name"));

    utsname uts{};
    const bool haveUname = uname(&uts) == 0;
    if (haveUname) {
        info.osDescription = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
    } else {
        info.osDescription = "Linux";
    }
    std::string pretty = PrettyNameFromOsRelease(ReadText("/etc/os-release"));
    if (pretty.empty()) pretty = PrettyNameFromOsRelease(ReadText("/usr/lib/os-release"));
    if (!pretty.empty()) info.osDescription += " (" + pretty + ")";

    const std::string cpuinfo = ReadText("/proc/cpuinfo");
    info.processorType = CpuModelFromCpuInfo(cpuinfo);
    if (info.processorType.empty()) info.processorType = haveUname ? uts.machine : "unknown";

    info.processorFrequencyMHz = CpuMHzFromCpuInfo(cpuinfo);
    if (info.processorFrequencyMHz == 0) {
        // ARM kernels leave the clock out of cpuinfo; cpufreq gives it in kHz where a driver is loaded.
        std::string khz = ReadText("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        // 3600000 kHz becomes 3600; a missing file parses as 0 and leaves the clock unknown.
        info.processorFrequencyMHz = ClampToInt(std::strtod(khz.c_str(), nullptr) / 1000.0);
    }

    info.memoryMB = MemoryMBFromMemInfo(ReadText("/proc/meminfo"));
    if (info.memoryMB == 0) {
        // sysconf returns -1 on failure, so both values are checked before use. Multiplying as
        // doubles avoids overflowing a 32-bit long.
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages > 0 && pageSize > 0)
            info.memoryMB =
                ClampToInt(static_cast<double>(pages) * static_cast<double>(pageSize) / (1024.0 * 1024.0));
    }

    // The lower bound of 1 also covers a -1 from sysconf.
    info.processorCount = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return info;
}
#endif

}  // namespace dn
