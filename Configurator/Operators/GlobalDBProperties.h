#pragma once
// Program-wide state of the operator database and of the chosen operator and settings.
#include <QString>
#include <memory>
#include <optional>

#include "ConfigCustomSettings.h"
#include "Country.h"
#include "CustomSettingsOperator.h"
#include "NetworkOperator.h"

class Crypt;
class DBCommunicator;

namespace GlobalDBProperties {

struct State {
    std::shared_ptr<DBCommunicator> dbComm;
    // Written once at start-up before the operator-list worker starts, only read afterwards.
    CountryList allCountries;
    std::shared_ptr<const Crypt> cryptObj;
    OperatorPtr choosedOperator;
    OperatorPtr homeOperator;
    std::shared_ptr<const CustomSettingsOperator> customSettingOperator;
    std::shared_ptr<ConfigCustomSettings> customSettingsConfig;
    bool customSettingsActive = false;
    bool acceleratorEnabled = false;
};

State& state();
// Back to the values at process start (for tests).
void reset();

inline std::shared_ptr<DBCommunicator>& dbComm = state().dbComm;
inline CountryList& allCountries = state().allCountries;
inline std::shared_ptr<const Crypt>& cryptObj = state().cryptObj;
inline OperatorPtr& choosedOperator = state().choosedOperator;
inline OperatorPtr& homeOperator = state().homeOperator;
inline std::shared_ptr<const CustomSettingsOperator>& customSettingOperator = state().customSettingOperator;
inline std::shared_ptr<ConfigCustomSettings>& customSettingsConfig = state().customSettingsConfig;
inline bool& customSettingsActive = state().customSettingsActive;
inline bool& acceleratorEnabled = state().acceleratorEnabled;

// The database start-up: opens "sklDB.db" of the folder (a POSIX path) for reading with
// the configured database login, makes the communicator when there is none and loads the
// sorted country list. On a database error it returns the message to show before the
// program quits with exit code 1. The cipher object must exist before.
std::optional<QString> openOperatorDatabase(const QString& specificFolder);

}  // namespace GlobalDBProperties
