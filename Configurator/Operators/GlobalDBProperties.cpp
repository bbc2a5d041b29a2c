/*
 * Holds the program-wide operator state in one object and fills it at start-up. The references in
 * the header are bound to the members of that object, so every access ends in the same State.
 */
#include "GlobalDBProperties.h"

#include <QDir>

#include "ConfiguratorSettings.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "RealSQLDB.h"
#include "differFunktions.h"

namespace GlobalDBProperties {

// A local static is built on the first call, so the header's references can bind to it during
// static initialisation, whichever source file comes first.
State& state() {
    static State s;
    return s;
}

// Assigns into the existing object instead of replacing it, which keeps the header's references
// valid.
void reset() { state() = State(); }

std::optional<QString> openOperatorDatabase(const QString& specificFolder) {
    const QString path = QDir(specificFolder).filePath("sklDB.db");
    try {
        auto db = std::make_shared<RealSQLDB>(path, "test", ConfiguratorSettings::DatabaseUser(),
                                              ConfiguratorSettings::DatabasePassword());
        db->connect();
        // The communicator must be in place before the country query below; one that already
        // exists is kept together with its own connection.
        if (!dbComm) dbComm = std::make_shared<DBCommunicator>(db);
        allCountries = dbComm->getAllCountriesWithNotEmptyOperators();
        differFunktions::SortCountryArray(allCountries);
        return std::nullopt;
    } catch (const DBException& e) {
        QString message = "Database error: " + QString::number(e.ErrorNumber()) + " " + e.Message() + " ";
        // 14 is SQLite's code for a file that cannot be opened, the case in which the path helps
        // the user.
        if (e.ErrorNumber() == 14) message += path;
        return message + "\n" + "The programm will quit now";
    }
}

}  // namespace GlobalDBProperties
