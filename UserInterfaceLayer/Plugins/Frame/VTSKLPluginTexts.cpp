/*
 * Finds a bundle's texts and fills in their placeholders. An address leads to the executable
 * holding it, that to the Resources folder, and a key is then tried there language by language.
 * Failures end in a usable value, an empty folder or the key itself, so callers need no error
 * handling.
 */
#include "VTSKLPluginTexts.h"

#include "ApplicationBundle.h"
#include "PropertyList.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace sklplugin {

QString bundleResourcesOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
    QDir folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
    // Accepts just the bundle layout: X/Contents/MacOS/X gives X/Contents/Resources. cdUp also
    // moves `folder`, so the order of these tests matters.
    if (folder.dirName() != QStringLiteral("MacOS") || !folder.cdUp() || folder.dirName() != QStringLiteral("Contents"))
        return {};
    return folder.filePath(QStringLiteral("Resources"));
}

QString localizedIn(const QString& resources, const QString& key) {
    if (resources.isEmpty()) return key;
    for (const QString& language : ApplicationBundle::languageFolders()) {
        const QString path = resources + QLatin1Char('/') + language + QStringLiteral(".lproj/Localizable.plist");
        const std::optional<fnd::PlistValue> texts = fnd::PlistValue::readFile(path.toStdString());
        // A language without a readable file, or whose file lacks the key, passes the search on to
        // the next one.
        if (!texts) continue;
        if (const fnd::PlistValue* text = texts->find(key.toStdString()); text && text->isString())
            return QString::fromStdString(text->stringValue());
    }
    return key;
}

QString localizedInMainBundle(const QString& key) {
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::mainBundle();
    return bundle ? localizedIn(QString::fromStdString(bundle->resourcePath()), key) : key;
}

QString formatted(QString text, const QStringList& values) {
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%@"), from);
        if (at < 0) break;
        text.replace(at, 2, value);
        // Continues behind the inserted value, so a "%@" inside a value is not filled again. Spare
        // values are dropped and spare placeholders stay.
        from = at + value.size();
    }
    return text;
}

}  // namespace sklplugin
