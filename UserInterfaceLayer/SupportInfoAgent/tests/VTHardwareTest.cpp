/*
 * Lays out small /proc, /sys and /etc trees in a temporary root and reads machine facts back from
 * them, first with the reader itself and then through the support-info section. The files are
 * written before the facts are asked for, so the expected values come from the tree and not from
 * the machine running the test. The last test reaches the same tree through the settings file and
 * SKL_ROOT, which the fixture unsets afterwards.
 */
#include "VTHardware.h"

#include <gtest/gtest.h>

#include "TempRootTest.h"
#include "VTSKLSupportInfoAgentManager.h"

namespace {

class VTHardwareTest : public TempRootTest {
  protected:
    // A machine with two CPUs at 3.5 GHz and 16 GiB.
    void layOutMachine() {
        write("/etc/machine-id", "0123456789abcdef0123456789abcdef\n");
        write("/etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        write("/proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        // Both entries run at 800 MHz while cpufreq below gives 3500000 kHz, so an answer of 3.5
        // GHz shows that cpufreq wins.
        write("/proc/cpuinfo",
              "processor\t: 0\nmodel name\t: Test CPU @ 3.50GHz\ncpu MHz\t\t: 800.000\n\n"
              "processor\t: 1\nmodel name\t: Test CPU @ 3.50GHz\ncpu MHz\t\t: 800.000\n");
        write("/proc/meminfo", "MemTotal:       16777216 kB\nMemFree:         1000 kB\n");
        // The /proc mount comes first, so the startup disk has to be picked by the mount point "/"
        // and not by position.
        write("/proc/self/mountinfo",
              "22 1 0:21 / /proc rw - proc proc rw\n"
              "25 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n");
        write("/sys/class/dmi/id/sys_vendor", "Maker Inc.\n");
        write("/sys/class/dmi/id/product_name", "Book 14\n");
        write("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3500000\n");
    }
    VTHardware hardware() const { return VTHardware(root + "/proc", root + "/sys", root + "/etc"); }
};

TEST_F(VTHardwareTest, FactsOfAFakeTree) {
    layOutMachine();
    const VTHardware facts = hardware();
    const std::optional<std::string> id = facts.copyHWID();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 32u);
    EXPECT_EQ(id->find("0123456789abcdef"), std::string::npos);  // never the raw id
    EXPECT_EQ(facts.copyOSVersion(), "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)");
    EXPECT_EQ(facts.copyMachineModel(), "Maker Inc. Book 14");
    EXPECT_EQ(facts.copyProcType(), "Test CPU @ 3.50GHz");
    EXPECT_EQ(facts.getCPUCount(), 2);
    EXPECT_EQ(facts.getProcSpeed(), 3500000000u);  // beyond 32 bits
    // 16777216 kB * 1024 = 17179869184 bytes. The texts below divide memory by 1024^3 but the
    // frequency by 1000^3.
    EXPECT_EQ(facts.getTotalMem(), 17179869184u);
    EXPECT_EQ(VTHardware::copyReadableBytesString(facts.getTotalMem()), "16.00 GB");
    EXPECT_EQ(VTHardware::copyReadableFrequencyString(facts.getProcSpeed()), "3.50 GHz");
    EXPECT_EQ(facts.copyStartupVolumeName(), "/dev/nvme0n1p2");
}

TEST_F(VTHardwareTest, CpuSpeedFallsBackToCpuinfoAndMissingFactsAnswerNothing) {
    write("/proc/cpuinfo", "processor\t: 0\ncpu MHz\t\t: 2400.000\n");
    const VTHardware facts = hardware();
    // No cpufreq file exists in this tree, so 2400.000 MHz * 1000000 is the answer.
    EXPECT_EQ(facts.getProcSpeed(), 2400000000u);
    EXPECT_FALSE(facts.copyHWID());
    EXPECT_FALSE(facts.copyOSVersion());
    EXPECT_FALSE(facts.copyProcType());
    EXPECT_FALSE(facts.copyStartupVolumeName());
    EXPECT_TRUE(facts.copyMachineModel());  // the machine type of uname
}

// The section takes its roots from the suite settings.
TEST_F(VTHardwareTest, SystemInfoSectionOverTheSettingsRoots) {
    layOutMachine();
    write("/etc/skerrylink/suite.conf",
          "[SupportInfo]\nProcRoot=" + root + "/proc\nSysRoot=" + root + "/sys\nEtcRoot=" + root + "/etc\n");
    // Set before systemInfo() is called, since suite.conf is looked up under this root.
    setenv("SKL_ROOT", root.c_str(), 1);
    const fnd::PlistValue info = *VTSKLSupportInfoAgentManager::getInstance().systemInfo();
    EXPECT_EQ(info.find("_TITLE_")->stringValue(), "System Info Overview:");
    EXPECT_EQ(info.find("Memory")->stringValue(), "16.00 GB");
    EXPECT_EQ(info.find("CPU Speed")->stringValue(), "3.50 GHz");
    EXPECT_EQ(info.find("Number Of CPUs")->stringValue(), "2");
    EXPECT_EQ(info.find("Machine Model")->stringValue(), "Maker Inc. Book 14");
    // The first four values are compared in the test of the reader; here their presence is enough.
    for (const char* label : {"HardwareID", "OS Version", "CPU Type", "Startup Disk", "Current Localization"})
        EXPECT_TRUE(info.contains(label)) << label;
}

}  // namespace
