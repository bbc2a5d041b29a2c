/*
 * Locates application bundles from the running executable, a path or a registered identifier, and
 * reads their property list and language order. The executable's path and the registered resources
 * folder are both cut back to the bundle's root and then go through withPath(), so an object is
 * made only where a Contents folder was found.
 */
#include "ApplicationBundle.h"

#include "StandardFolders.h"

#include <sys/stat.h>

#include <QLocale>

#include <filesystem>

namespace {
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::optional<ApplicationBundle> ApplicationBundle::mainBundle() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    // For /opt/X.app/Contents/MacOS/x the two folder names are checked, and two steps up from
    // MacOS lie the root /opt/X.app.
    const std::filesystem::path macos = exe.parent_path();
    if (macos.filename() != "MacOS" || macos.parent_path().filename() != "Contents") return std::nullopt;
    return withPath(macos.parent_path().parent_path().string());
}

std::optional<ApplicationBundle> ApplicationBundle::withPath(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty() || !isFolder(p + "/Contents")) return std::nullopt;
    return ApplicationBundle(p);
}

std::optional<ApplicationBundle> ApplicationBundle::withIdentifier(const std::string& identifier) {
    const fnd::Bundle* bundle = fnd::Bundle::withIdentifier(identifier);
    if (!bundle) return std::nullopt;
    // Trailing slashes must go first: parent_path() of ".../Resources/" would just drop the slash
    // and leave the result one level too deep.
    std::string resources = bundle->resourcesFolder();
    while (resources.size() > 1 && resources.back() == '/') resources.pop_back();
    return withPath(std::filesystem::path(resources).parent_path().parent_path().string());
}

std::optional<fnd::PlistValue> ApplicationBundle::infoDictionary() const {
    // Read from disk on each call; an unreadable file and a list that is no dictionary both give
    // nullopt.
    std::optional<fnd::PlistValue> info = fnd::PlistValue::readFile(path_ + "/Contents/Info.plist");
    if (!info || !info->isDictionary()) return std::nullopt;
    return info;
}

QStringList ApplicationBundle::languageFolders() {
    QStringList folders;
    for (const QString& language : QLocale().uiLanguages()) {
        // Only the part before the dash counts, so de-DE and de-AT give a single "de".
        const QString name = language.section(QLatin1Char('-'), 0, 0);
        if (!folders.contains(name)) folders.append(name);
    }
    for (const char* fallback : {"en", "English"})
        if (!folders.contains(QLatin1String(fallback))) folders.append(QLatin1String(fallback));
    return folders;
}
