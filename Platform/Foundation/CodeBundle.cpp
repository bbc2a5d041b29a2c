/*
 * Reads a bundle's property list and loads its executable as a Qt plug-in. withPath checks the
 * list and builds the CodeBundle, whose paths are then derived from the cleaned folder.
 * principalObject checks owners and permissions first, then the interface id, and only then asks
 * for the root object, so a bundle refused by either check runs none of its code.
 */
#include "CodeBundle.h"

#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace {

// A missing key and a value that is not a string look the same to the caller.
std::optional<QString> infoText(const PlistValue& info, const char* key) {
    const PlistValue* value = info.find(key);
    if (!value || !value->isString()) return std::nullopt;
    return QString::fromStdString(value->stringValue());
}

}  // namespace

std::optional<CodeBundle> CodeBundle::withPath(const QString& path) {
    const QString folder = QDir::cleanPath(path);
    const auto info = PlistValue::readFile((folder + "/Contents/Info.plist").toStdString());
    if (!info || !info->isDictionary()) return std::nullopt;
    const auto executable = infoText(*info, "CFBundleExecutable");
    // The executable is a file name of Contents/MacOS, never a path elsewhere.
    if (!executable || executable->isEmpty() || executable->contains('/') || *executable == "..") return std::nullopt;
    // The identifier is optional and becomes "", whereas a missing executable has already refused
    // the bundle.
    return CodeBundle(folder, infoText(*info, "CFBundleIdentifier").value_or(QString()), *executable);
}

QString CodeBundle::executablePath() const { return path_ + "/Contents/MacOS/" + executable_; }

bool CodeBundle::isLoaded() const { return QPluginLoader(executablePath()).isLoaded(); }

QObject* CodeBundle::principalObject(const char* interfaceId, QString* error) const {
    auto fail = [&](const QString& reason) -> QObject* {
        if (error) *error = reason;
        return nullptr;
    };
    QString why;
    if (!isSafeToLoad(executablePath(), path_, &why)) return fail(why);
    // Destroying this local loader does not unload the plug-in, so the root object stays valid
    // after the return.
    QPluginLoader loader(executablePath());
    // The metadata is read from the file without loading the plug-in's code.
    if (loader.metaData().value("IID").toString() != QLatin1String(interfaceId))
        return fail(QStringLiteral("%1 does not offer %2").arg(executablePath(), QLatin1String(interfaceId)));
    QObject* root = loader.instance();
    if (!root) return fail(loader.errorString());
    return root;
}

bool CodeBundle::isSafeToLoad(const QString& file, const QString& upTo, QString* why) {
    const QString top = QDir::cleanPath(QFileInfo(upTo).absoluteFilePath());
    QString current = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // Climbs from the file to the bundle folder: for /b/X.ext/Contents/MacOS/X it checks X, MacOS,
    // Contents and X.ext, then returns true.
    for (;;) {
        struct stat st {};
        // lstat looks at a link itself, and Linux gives symbolic links the mode 0777, so a link on
        // this path is refused below.
        if (::lstat(current.toLocal8Bit().constData(), &st) != 0) {
            if (why) *why = current + QStringLiteral(" cannot be read");
            return false;
        }
        if ((st.st_uid != 0 && st.st_uid != ::getuid()) || (st.st_mode & (S_IWGRP | S_IWOTH))) {
            if (why) *why = current + QStringLiteral(" may be changed by others");
            return false;
        }
        // The added slash keeps /b/X.ext2 from counting as inside /b/X.ext. A path outside the top
        // folder ends here with false.
        if (current == top || !current.startsWith(top + '/')) return current == top;
        current = QFileInfo(current).path();
    }
}

}  // namespace fnd
