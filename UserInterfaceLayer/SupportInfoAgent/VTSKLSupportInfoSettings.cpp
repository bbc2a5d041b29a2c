#include "VTSKLSupportInfoSettings.h"

#include <QSettings>

#include "StandardFolders.h"

namespace VTSKLSupportInfoSettings {

std::string path() { return fnd::systemPath("/etc/skerrylink/suite.conf"); }

std::string value(const std::string& key, const std::string& fallback) {
    QSettings settings(QString::fromStdString(path()), QSettings::IniFormat);
    const QVariant found = settings.value(QString::fromStdString("SupportInfo/" + key));
    return found.isValid() ? found.toString().toStdString() : fallback;
}

}  // namespace VTSKLSupportInfoSettings
