/*
 * Reads the table's file anew on each call and gives the first string found for the key; without a
 * bundle the key itself comes back.
 */
#include "Localized.h"

#include "ApplicationBundle.h"

#include <QStringList>

namespace SKLText {

QString localized(const QString& key, const QString& table) {
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::mainBundle();
    if (!bundle) return key;
    // A missing file, a missing key or a value that is no string moves the search to the next
    // folder.
    for (const QString& folder : ApplicationBundle::languageFolders()) {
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
