#pragma once
// A bundle with code: <Name>.<ext>/Contents/Info.plist names the executable of Contents/MacOS
// (CFBundleExecutable), a Qt plug-in whose root object is the bundle's principal class.
// Code is loaded only from files that neither the group nor others may change.
#include <QObject>
#include <QString>

#include <optional>

namespace fnd {

class CodeBundle {
  public:
    // A folder with Contents/Info.plist naming an executable; nullopt for anything else.
    static std::optional<CodeBundle> withPath(const QString& path);

    const QString& path() const { return path_; }
    const QString& identifier() const { return identifier_; }  // CFBundleIdentifier, "" when none
    QString executablePath() const;

    // Whether this process has loaded the executable already.
    bool isLoaded() const;
    // Loads the executable (once per process) and gives its root object when the plug-in declares
    // interfaceId; null otherwise, with the reason in *error. The object lives until the process ends.
    QObject* principalObject(const char* interfaceId, QString* error = nullptr) const;

    // Whether the file and the folders from it up to the bundle's own folder belong to root or to
    // us and are writable by neither group nor others; *why names the first that is not.
    static bool isSafeToLoad(const QString& file, const QString& upTo, QString* why = nullptr);

  private:
    CodeBundle(QString path, QString identifier, QString executable)
        : path_(std::move(path)), identifier_(std::move(identifier)), executable_(std::move(executable)) {}
    QString path_;
    QString identifier_;
    QString executable_;
};

}  // namespace fnd
