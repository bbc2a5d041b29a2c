/*
 * Finds the newest crash report of a program and returns its text. Each public log method looks up
 * a process name in the bundle's list by key, then searches the user's or the system's folder for
 * it. Every search ends in getCrashReportFromPath(), which picks one file by name and leaves the
 * reading to VTLogsFactory.
 */
#include "VTCrashReporterFactory.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

#include "StandardFolders.h"
#include "VTLogsFactory.h"
#include "VTSKLSupportInfoContentDataSource.h"

VTCrashReporterFactory::VTCrashReporterFactory() {
    // If the list is missing or is not a dictionary, every name comes out empty and the searches
    // find nothing.
    const std::string path = VTSKLSupportInfoContentDataSource::resourcesFolder() + "/crash_reporter_names.plist";
    std::optional<fnd::PlistValue> names = fnd::PlistValue::readFile(path);
    if (names && names->isDictionary()) crashReporterNames = std::move(*names);
}

std::optional<std::string> VTCrashReporterFactory::getCrashReportFromPath(const std::string& folder,
                                                                          const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir || name.empty()) {
        if (dir) closedir(dir);
        return std::nullopt;
    }
    const std::string prefix = name + "_", suffix = ".crash";
    std::vector<std::string> reports;
    while (const dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        // The length test requires something between prefix and suffix: for "app", "app_.crash" is
        // skipped and "app_2024-01-02-030405.crash" is taken.
        if (file.size() > prefix.size() + suffix.size() && file.starts_with(prefix) && file.ends_with(suffix))
            reports.push_back(file);
    }
    closedir(dir);
    if (reports.empty()) return std::nullopt;
    // The date in the name sorts the newest last.
    return VTLogsFactory::getLog(folder + "/" + *std::max_element(reports.begin(), reports.end()));
}

std::optional<std::string> VTCrashReporterFactory::getSystemCrashReportForApplication(const std::string& name) {
    return getCrashReportFromPath(fnd::systemPath("/var/log/skerrylink/CrashReporter"), name);
}

std::optional<std::string> VTCrashReporterFactory::getUserCrashReportForApplication(const std::string& name) {
    const std::string home = fnd::environmentSetting("HOME", "/");
    std::string state = fnd::environmentSetting("XDG_STATE_HOME", home + "/.local/state");
    // The XDG rules require an absolute path, so a relative or empty value gives way to the
    // default below the home folder.
    if (state[0] != '/') state = home + "/.local/state";
    return getCrashReportFromPath(state + "/skerrylink/CrashReporter", name);
}

std::string VTCrashReporterFactory::processName(const char* key) const {
    const fnd::PlistValue* name = crashReporterNames.find(key);
    return name && name->isString() ? name->stringValue() : "";
}

std::optional<std::string> VTCrashReporterFactory::sklCrashLog() const {
    return getUserCrashReportForApplication(processName("application"));
}
std::optional<std::string> VTCrashReporterFactory::sklDeviceObserverCrashLog() const {
    return getUserCrashReportForApplication(processName("device_observer"));
}
std::optional<std::string> VTCrashReporterFactory::sklMenuExtraCrashLog() const {
    return getUserCrashReportForApplication(processName("menu_extra"));
}
// Unlike the others, this one is looked up in the system's folder.
std::optional<std::string> VTCrashReporterFactory::vtnetmgrCrashLog() const {
    return getSystemCrashReportForApplication(processName("net_server_name"));
}
std::optional<std::string> VTCrashReporterFactory::sklConfiguratorCrashLog() const {
    return getUserCrashReportForApplication(processName("configurator"));
}
