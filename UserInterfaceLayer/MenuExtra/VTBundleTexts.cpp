#include "VTBundleTexts.h"

#include "PropertyList.h"

#include <QLocale>
#include <QStringList>

QString VTBundleTexts::localizedStringForKey(const QString& key) const {
    if (bundlePath.isEmpty()) return key;
    QStringList languages;
    for (const QString& language : QLocale().uiLanguages()) {
        const QString name = language.section(QLatin1Char('-'), 0, 0);
        if (!languages.contains(name)) languages.append(name);
    }
    for (const char* fallback : {"en", "English"})
        if (!languages.contains(QLatin1String(fallback))) languages.append(QLatin1String(fallback));
    for (const QString& language : languages) {
        const QString file = bundlePath + "/Contents/Resources/" + language + ".lproj/Localizable.plist";
        const std::optional<fnd::PlistValue> texts = fnd::PlistValue::readFile(file.toStdString());
        if (!texts) continue;
        if (const fnd::PlistValue* text = texts->find(key.toStdString()); text && text->isString())
            return QString::fromStdString(text->stringValue());
    }
    return key;
}
