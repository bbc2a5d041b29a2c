#pragma once
// The login of the device database "mtdb.rsd": one text used as user name and password,
// a setting of the configurator ("DeviceDatabaseLogin" in "Configurator.settings" in the
// Resources folder) with its shipped default. It is handed to the database layer only,
// never logged or shown.
#include <QString>

namespace DeviceDatabaseLogin {

// The setting's value: from the settings file in GlobalsAndUtils::Ordner_Resources when
// it holds the key, else the default.
QString Login();
QString Default();

}  // namespace DeviceDatabaseLogin
