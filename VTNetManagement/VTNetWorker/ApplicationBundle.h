#pragma once
// An application bundle on disk: <Name>.app with Contents/Info.plist and Contents/Resources.
#include "PropertyList.h"

#include <QStringList>

#include <optional>
#include <string>

class ApplicationBundle {
  public:
    // The bundle of the running program, when its executable lies in Contents/MacOS of one.
    static std::optional<ApplicationBundle> mainBundle();
    // A folder with a Contents folder; nullopt for anything else.
    static std::optional<ApplicationBundle> withPath(const std::string& path);
    // A bundle registered in the process (fnd::Bundle) by its identifier.
    static std::optional<ApplicationBundle> withIdentifier(const std::string& identifier);

    const std::string& path() const { return path_; }
    std::string resourcePath() const { return path_ + "/Contents/Resources/"; }
    std::optional<fnd::PlistValue> infoDictionary() const;
    // The language folders ("<language>.lproj") to look for texts in, most preferred first:
    // the languages of the user's locale, then "en" and "English".
    static QStringList languageFolders();

  private:
    explicit ApplicationBundle(std::string path) : path_(std::move(path)) {}
    std::string path_;
};
