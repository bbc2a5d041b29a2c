#include "Localized.h"

#include "ApplicationBundle.h"

#include <QLocale>
#include <QStringList>

namespace SKLText {

namespace {
QStringList languageFolders() {
    QStringList folders;
    for (const QString& language : QLocale().uiLanguages()) {
        const QString name = language.section(QLatin1Char('-'), 0, 0);
        if (!folders.contains(name)) folders.append(name);
    }
    for (const char* fallback : {"en", "English"})
        if (!folders.contains(QLatin1String(fallback))) folders.append(QLatin1String(fallback));
    return folders;
}
}  // namespace

QString localized(const QString& key, const QString& table) {
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::mainBundle();
    if (!bundle) return key;
    for (const QString& folder : languageFolders()) {
        const std::string path =
            bundle->resourcePath() + folder.toStdString() + ".lproj/" + table.toStdString() + ".plist";
        const std::optional<fnd::PlistValue> texts = fnd::PlistValue::readFile(path);
        if (!texts) continue;
        if (const fnd::PlistValue* text = texts->find(key.toStdString()); text && text->isString())
            return QString::fromStdString(text->stringValue());
    }
    return key;
}

}  // namespace SKLText
