#pragma once
// The newest crash log of each program of the suite, as the crash reporter files them:
// "<process>_<YYYY-MM-DD-HHMMSS>.crash" in the user's or the system's CrashReporter folder.
#include <optional>
#include <string>

#include "PropertyList.h"

class VTCrashReporterFactory {
  public:
    // Reads the process names of the bundle's "crash_reporter_names".
    VTCrashReporterFactory();

    static std::optional<std::string> getCrashReportFromPath(const std::string& folder, const std::string& name);
    static std::optional<std::string> getSystemCrashReportForApplication(const std::string& name);
    static std::optional<std::string> getUserCrashReportForApplication(const std::string& name);

    std::optional<std::string> sklCrashLog() const;
    std::optional<std::string> sklDeviceObserverCrashLog() const;
    std::optional<std::string> sklMenuExtraCrashLog() const;
    std::optional<std::string> vtnetmgrCrashLog() const;
    std::optional<std::string> sklConfiguratorCrashLog() const;

  private:
    std::string processName(const char* key) const;

    fnd::PlistValue crashReporterNames;
};
