// mdl_networkselect::addCustomConfig and deleteCustomConfig: the settings model forwards
// the custom-settings row to the selection controller's table.
#include "App.h"
#include "ctrl_networkselect.h"
#include "mdl_networkselect.h"

void mdl_networkselect::addCustomConfig() {
    if (App::ctrl_network) App::ctrl_network->addCustomSettingsToListBox();
}

void mdl_networkselect::deleteCustomConfig() {
    if (App::ctrl_network) App::ctrl_network->removeCustomSettingsFromListBox();
}
