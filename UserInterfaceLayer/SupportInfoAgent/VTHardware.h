#pragma once
// Facts of this machine for the support report, read from the /proc, /sys and /etc trees (each
// root a setting, so a test can lay out its own). Absent facts answer nothing.
#include <cstdint>
#include <optional>
#include <string>

class VTHardware {
  public:
    VTHardware(std::string procRoot, std::string sysRoot, std::string etcRoot);
    // The roots of the suite settings ("ProcRoot", "SysRoot", "EtcRoot"), else the real ones.
    static VTHardware fromSettings();

    // A salted SHA-256 of the machine id, so the raw id never leaves the machine.
    std::optional<std::string> copyHWID() const;
    std::optional<std::string> copyOSVersion() const;
    std::optional<std::string> copyMachineModel() const;
    std::optional<std::string> copyProcType() const;
    int getCPUCount() const;
    uint64_t getProcSpeed() const;  // Hz, 0 when unknown
    uint64_t getTotalMem() const;   // bytes
    std::optional<std::string> copyStartupVolumeName() const;

    static std::string copyReadableFrequencyString(uint64_t hertz);
    static std::string copyReadableBytesString(uint64_t bytes);

  private:
    std::string proc, sys, etc;
};
