#pragma once
// The model of the legacy operator and settings list, as far as the configurator core
// uses it: the list and the default custom-settings record. The network-settings
// selection builds the rest of the model.
#include <QString>
#include <QStringList>

class mdl_networkselect {
  public:
    // The default custom-settings record, plain.
    static QString generateDefaultVPN();
    // Puts the custom settings in use on the top row of the hidden settings list.
    void addCustomConfig();

    QStringList NetArray;
};
