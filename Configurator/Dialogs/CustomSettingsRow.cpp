// The custom-settings row of the hidden settings list, as the custom settings sheet
// refreshes it after a save.
#include "App.h"
#include "ConfigCustomSettings.h"
#include "GlobalDBProperties.h"
#include "ctrl_networkselect.h"
#include "mdl_networkselect.h"

void mdl_networkselect::addCustomConfig() {
    if (App::ctrl_network) App::ctrl_network->addCustomSettingsToListBox();
}

void ctrl_networkselect::addCustomSettingsToListBox() {
    if (!GlobalDBProperties::customSettingsActive || !GlobalDBProperties::customSettingsConfig) return;
    const QString name = GlobalDBProperties::customSettingsConfig->name();
    std::lock_guard<std::mutex> lock(mLock);
    if (!mRows.contains(name)) mRows.prepend(name);
}
