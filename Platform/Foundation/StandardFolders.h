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
