#pragma once
// Where things lie on this system: the system root (SKL_ROOT) before every system path, the
// per-user folders of XDG, and the resource folders of loaded bundles.
#include <string>
#include <string_view>

namespace fnd {

// The value of the environment variable `name` when it is set and not empty, else `fallback`.
std::string environmentSetting(const char* name, const std::string& fallback);
std::string systemRoot();                       // SKL_ROOT, or "" for the real root
std::string systemPath(std::string_view path);  // "/var/run/x" -> <root>/run/x, "/etc/x" -> <root>/etc/x
std::string applicationSupportFolder();         // $XDG_DATA_HOME or ~/.local/share
std::string preferencesFolder();                // $XDG_CONFIG_HOME or ~/.config
bool makeFolders(const std::string& path, unsigned mode = 0755);  // mkdir -p

// The resources of the suite's framework `name` ("VTNetCore"): <suite>/<name>.framework/Resources,
// where <suite> is the folder that holds the code's file and its bundle or lib/ folders, as in the
// installed suite and the build's bundles; `otherwise` when that folder has no such framework.
std::string frameworkResources(const std::string& name, const std::string& codeFile, const std::string& otherwise);
// The same for the file that holds the code at `address` (a program, plug-in or shared library).
std::string frameworkResourcesOf(const std::string& name, const void* address, const std::string& otherwise);

// Bundles by identifier. A bundle is known once registered with its resources folder.
class Bundle {
  public:
    static void registerBundle(const std::string& identifier, const std::string& resourcesFolder);
    static const Bundle* withIdentifier(const std::string& identifier);  // null when not registered
    const std::string& identifier() const { return identifier_; }
    const std::string& resourcesFolder() const { return folder_; }
    std::string resourcePath(const std::string& name) const;  // "" when there is no such file
  private:
    Bundle(std::string identifier, std::string folder)
        : identifier_(std::move(identifier)), folder_(std::move(folder)) {}
    std::string identifier_;
    std::string folder_;
};

}  // namespace fnd
