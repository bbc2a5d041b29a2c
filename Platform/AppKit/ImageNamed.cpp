/*
 * Tries the bare name first, then each extension in turn, and returns the first picture that
 * loads.
 */
#include "ImageNamed.h"

#include "StandardFolders.h"

namespace appkit {

QImage imageNamed(const fnd::Bundle* bundle, const QString& name) {
    if (!bundle || name.isEmpty()) return {};
    for (const char* extension : {"", ".gif", ".png", ".tiff"}) {
        const std::string path = bundle->resourcePath((name + QLatin1String(extension)).toStdString());
        if (path.empty()) continue;
        QImage image(QString::fromStdString(path));
        // A file that cannot be decoded does not end the search: after a broken .gif the .png is
        // still tried.
        if (!image.isNull()) return image;
    }
    return {};
}

}  // namespace appkit
