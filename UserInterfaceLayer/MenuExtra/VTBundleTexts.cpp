/*
 * Reads the property lists anew at each call and takes the first string found; a missing file, a
 * missing key or a value of another type only moves the search on to the next language folder.
 */
#include "VTBundleTexts.h"

#include "ApplicationBundle.h"
#include "PropertyList.h"

#include <QStringList>

QString VTBundleTexts::localizedStringForKey(const QString& key) const {
    if (bundlePath.isEmpty()) return key;
    for (const QString& language : ApplicationBundle::languageFolders()) {
        const QString file = bundlePath + "/Contents/Resources/" + language + ".lproj/Localizable.plist";
        const std::optional<fnd::PlistValue> texts = fnd::PlistValue::readFile(file.toStdString());
        if (!texts) continue;
        if (const fnd::PlistValue* text = texts->find(key.toStdString()); text && text->isString())
            return QString::fromStdString(text->stringValue());
    }
    return key;
}
