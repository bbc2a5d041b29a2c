/*
 * Looks up one agent setting in the suite's INI file, opening the settings anew for each call and
 * turning the value into plain text.
 */
#include "VTSKLSupportInfoSettings.h"

#include <QSettings>

#include "StandardFolders.h"

namespace VTSKLSupportInfoSettings {

std::string path() { return fnd::systemPath("/etc/skerrylink/suite.conf"); }

std::string value(const std::string& key, const std::string& fallback) {
    QSettings settings(QString::fromStdString(path()), QSettings::IniFormat);
    const QVariant found = settings.value(QString::fromStdString("SupportInfo/" + key));
    // Only a missing key gives the fallback; a key that is present but empty gives an empty
    // string.
    if (!found.isValid()) return fallback;
    // The file's format reads a value with commas as a list.
    if (found.typeId() == QMetaType::QStringList) return found.toStringList().join(',').toStdString();
    return found.toString().toStdString();
}

}  // namespace VTSKLSupportInfoSettings
