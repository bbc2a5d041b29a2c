/*
 * Reads the login text afresh from the settings file on each call. An unreadable file, a missing
 * key and an empty value all end in the built-in default.
 */
#include "DeviceDatabaseLogin.h"

#include "ConfiguratorSettings.h"
#include "GlobalsAndUtils.h"
#include "Preferences.h"

namespace DeviceDatabaseLogin {

QString Default() { return QStringLiteral("mt"); }

QString Login() {
    Preferences file(ConfiguratorSettings::FileName(), GlobalsAndUtils::Ordner_Resources);
    if (file.readIn())
        if (const auto item = file.getItem(QStringLiteral("DeviceDatabaseLogin")); item && !item->Value.isEmpty())
            return item->Value;
    return Default();
}

}  // namespace DeviceDatabaseLogin
