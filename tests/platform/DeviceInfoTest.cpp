/*
 * Checks the description of the machine in two ways. One test reads the real machine and asserts
 * only loose facts, while the others pass fixed text to the parsers, so their results do not
 * depend on the host. A value that the text lacks comes back as an empty string or 0, except the
 * model, which falls back to a general name.
 */
#include "platform/DeviceInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(DeviceInfoTest, ReadsThisMachine) {
    const dn::DeviceInfo info = dn::ReadDeviceInfo();
    EXPECT_FALSE(info.model.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(info.osDescription.rfind("Linux ", 0), 0u) << info.osDescription;
    EXPECT_FALSE(info.processorType.empty());
    EXPECT_GT(info.memoryMB, 0);
    EXPECT_EQ(info.processorCount, sysconf(_SC_NPROCESSORS_ONLN));
    // Zero is allowed because some systems list no clock speed, as in the ARM text below.
    EXPECT_GE(info.processorFrequencyMHz, 0);
}

TEST(DeviceInfoTest, ParsesX86CpuInfo) {
    const char* cpuinfo =
        "processor\t: 0\n"
        "vendor_id\t: GenuineIntel\n"
        "model name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n"
        "cpu MHz\t\t: 1992.002\n"
        "\n"
        "processor\t: 1\n"
        "model name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n"
        "cpu MHz\t\t: 800.000\n";
    EXPECT_EQ(dn::CpuModelFromCpuInfo(cpuinfo), "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz");
    // The first processor's 1992.002 counts, without its fraction; the second one's 800 is
    // ignored.
    EXPECT_EQ(dn::CpuMHzFromCpuInfo(cpuinfo), 1992);
}

TEST(DeviceInfoTest, ParsesArmCpuInfo) {
    const char* cpuinfo =
        "processor\t: 0\n"
        "BogoMIPS\t: 108.00\n"
        "CPU implementer\t: 0x41\n"
        "\n"
        "Hardware\t: BCM2835\n"
        "Model\t\t: Raspberry Pi 4 Model B Rev 1.4\n";
    // There is no "model name" line here, and the Hardware line is preferred to Model.
    EXPECT_EQ(dn::CpuModelFromCpuInfo(cpuinfo), "BCM2835");
    EXPECT_EQ(dn::CpuMHzFromCpuInfo(cpuinfo), 0);
    EXPECT_EQ(dn::CpuModelFromCpuInfo("processor\t: 0\n"), "");
}

TEST(DeviceInfoTest, ParsesMemInfo) {
    // 16318532 / 1024 is about 15936.07, and the fraction is dropped.
    EXPECT_EQ(dn::MemoryMBFromMemInfo("MemTotal:       16318532 kB\nMemFree:         1234 kB\n"), 15936);
    EXPECT_EQ(dn::MemoryMBFromMemInfo("MemFree: 1 kB\n"), 0);
}

TEST(DeviceInfoTest, ParsesOsRelease) {
    EXPECT_EQ(dn::PrettyNameFromOsRelease(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(dn::PrettyNameFromOsRelease("PRETTY_NAME='Alpine Linux v3.19'\n"), "Alpine Linux v3.19");
    EXPECT_EQ(dn::PrettyNameFromOsRelease("PRETTY_NAME=Gentoo\n"), "Gentoo");
    EXPECT_EQ(dn::PrettyNameFromOsRelease("PRETTY_NAME=\"The \\\"Best\\\" OS\"\n"), "The \"Best\" OS");
    EXPECT_EQ(dn::PrettyNameFromOsRelease("NAME=Nothing\n"), "");
}

TEST(DeviceInfoTest, ModelFallsBackForEmptyAndPlaceholderNames) {
    EXPECT_EQ(dn::ModelFromProductName("ThinkPad X1 Carbon 6th\n"), "ThinkPad X1 Carbon 6th");
    EXPECT_EQ(dn::ModelFromProductName(""), "Linux PC");
    EXPECT_EQ(dn::ModelFromProductName("To be filled by O.E.M.\n"), "Linux PC");
    EXPECT_EQ(dn::ModelFromProductName("System Product Name"), "Linux PC");
}

}  // namespace
