#include "StandardFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace fnd {

namespace {
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/";
}

std::mutex bundlesLock;
std::map<std::string, Bundle>& bundles() {
    static std::map<std::string, Bundle> all;
    return all;
}
}  // namespace

std::string environmentSetting(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string systemRoot() {
    std::string root = environmentSetting("SKL_ROOT", "");
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root == "/" ? "" : root;
}

std::string systemPath(std::string_view path) {
    std::string p(path);
    if (p.rfind("/var/run", 0) == 0 && (p.size() == 8 || p[8] == '/')) p = "/run" + p.substr(8);
    return systemRoot() + p;
}

std::string applicationSupportFolder() { return environmentSetting("XDG_DATA_HOME", homeFolder() + "/.local/share"); }

std::string preferencesFolder() { return environmentSetting("XDG_CONFIG_HOME", homeFolder() + "/.config"); }

bool makeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Bundle::registerBundle(const std::string& identifier, const std::string& resourcesFolder) {
    std::lock_guard guard(bundlesLock);
    bundles().insert_or_assign(identifier, Bundle(identifier, resourcesFolder));
}

const Bundle* Bundle::withIdentifier(const std::string& identifier) {
    std::lock_guard guard(bundlesLock);
    auto it = bundles().find(identifier);
    return it == bundles().end() ? nullptr : &it->second;
}

std::string Bundle::resourcePath(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return {};
    std::string path = folder_ + "/" + name;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

}  // namespace fnd
