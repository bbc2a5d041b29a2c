/*
 * Finds a bundle's executable and loads it as a Qt plug-in after checking who may write to it.
 * withPath settles the file's canonical path, and principalObject checks permissions, loads and
 * notes that path in a set shared by the whole process, which isLoaded reads.
 */
#include "PlugInBundle.h"

#include "PropertyList.h"
#include "VTSKLAbstractPlugin.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QSet>

#include <sys/stat.h>

namespace {
QSet<QString>& loadedExecutables() {
    static QSet<QString> loaded;
    return loaded;
}

// Looks at the entry itself, not at a link's target. A link or a path that cannot be read counts
// as writable. Mode 0775 gives true, 0755 false.
bool writableByOthers(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return true;
    return S_ISLNK(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}
}  // namespace

std::optional<PlugInBundle> PlugInBundle::withPath(const QString& path) {
    const QString contents = path + QStringLiteral("/Contents");
    QString name = QFileInfo(path).completeBaseName();
    const std::optional<fnd::PlistValue> info =
        fnd::PlistValue::readFile(QFile::encodeName(contents + QStringLiteral("/Info.plist")).toStdString());
    if (info) {
        const fnd::PlistValue* executable = info->find("CFBundleExecutable");
        if (executable && executable->isString()) name = QString::fromStdString(executable->stringValue());
    }
    // A slash in the name from Info.plist could lead out of the MacOS folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return std::nullopt;
    const QFileInfo executable(contents + QStringLiteral("/MacOS/") + name);
    if (!executable.isFile()) return std::nullopt;
    return PlugInBundle(executable.canonicalFilePath());
}

bool PlugInBundle::isLoaded() const { return loadedExecutables().contains(executable_); }

VTSKLAbstractPlugin* PlugInBundle::principalObject() const {
    const QDir macOS = QFileInfo(executable_).dir();
    QDir contents = macOS;
    contents.cdUp();
    QDir bundle = contents;
    bundle.cdUp();
    // The folders count too: whoever may write to one could replace what lies in it.
    for (const QString& path : {bundle.path(), contents.path(), macOS.path(), executable_})
        if (writableByOthers(path)) return nullptr;
    QPluginLoader loader(executable_);
    QObject* root = loader.instance();
    if (!root) return nullptr;
    // Noted before the cast, as the code is in the process even when the root object is of another
    // type.
    loadedExecutables().insert(executable_);
    return qobject_cast<VTSKLAbstractPlugin*>(root);
}
