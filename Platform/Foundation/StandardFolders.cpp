/*
 * Finds folders from the environment, the user's passwd entry and the place of the running code.
 * System paths get the root put before them as text, while per-user folders fall back from an XDG
 * variable to the home folder. Framework resources are found by climbing from a module's file to
 * the suite's folder. Bundles come from a process-wide table under one mutex, which knows only
 * what was registered before.
 */
#include "StandardFolders.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace fnd {

namespace {
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/";
}

// The folders a bundle or the shared libraries of the suite put between the suite's folder and the code.
bool isLayoutFolder(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    return name == "lib" || name == "MacOS" || name == "Contents" || name == "Resources" || name == "PlugIns" ||
           folder.has_extension();
}

std::mutex bundlesLock;
// Made on first use, so a registration during static initialisation finds it ready. Callers hold
// bundlesLock.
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
    // A root of "/" becomes "", so that systemPath() gives "/etc/x" and not "//etc/x".
    return root == "/" ? "" : root;
}

std::string systemPath(std::string_view path) {
    std::string p(path);
    // The ninth character decides: "/var/run/x" becomes "/run/x", but "/var/runner" stays as it
    // is.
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
        // Searching from pos + 1 passes over a leading slash: "/a/b" makes "/a", then "/a/b" once
        // no slash is left.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        // EEXIST also comes when a plain file has the name, hence the check for a folder at the
        // end.
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string frameworkResources(const std::string& name, const std::string& codeFile, const std::string& otherwise) {
    // From "/opt/s/X.app/Contents/MacOS/x" the climb passes MacOS, Contents and X.app (it has an
    // extension) and stops at "/opt/s".
    std::filesystem::path suite = std::filesystem::path(codeFile).parent_path();
    while (suite.has_relative_path() && isLayoutFolder(suite)) suite = suite.parent_path();
    const std::filesystem::path resources = suite / (name + ".framework") / "Resources";
    std::error_code error;
    return std::filesystem::is_directory(resources, error) ? resources.string() : otherwise;
}

std::string frameworkResourcesOf(const std::string& name, const void* address, const std::string& otherwise) {
    Dl_info info{};
    link_map* module = nullptr;
    if (!::dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) || !module) return otherwise;
    // The main program's entry has no name; its file is the one the kernel started, links resolved.
    std::error_code error;
    const std::filesystem::path file = *module->l_name ? std::filesystem::canonical(module->l_name, error)
                                                       : std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? otherwise : frameworkResources(name, file.string(), otherwise);
}

void Bundle::registerBundle(const std::string& identifier, const std::string& resourcesFolder) {
    std::lock_guard guard(bundlesLock);
    bundles().insert_or_assign(identifier, Bundle(identifier, resourcesFolder));
}

const Bundle* Bundle::withIdentifier(const std::string& identifier) {
    std::lock_guard guard(bundlesLock);
    auto it = bundles().find(identifier);
    // The map keeps its entries in place and none is erased, so the pointer stays valid after the
    // lock is released. Registering the identifier again overwrites the bundle it points to.
    return it == bundles().end() ? nullptr : &it->second;
}

std::string Bundle::resourcePath(const std::string& name) const {
    // Only a name directly in the folder is accepted; "." passes here but fails below as no
    // regular file.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return {};
    std::string path = folder_ + "/" + name;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

}  // namespace fnd
