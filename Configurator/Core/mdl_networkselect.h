#pragma once
// The model of the legacy operator and settings list: the list, the default
// custom-settings record, and the entry through which the custom-settings row goes into
// the selection controller's table (those two live with the selection windows).
#include <QString>
#include <QStringList>

class mdl_networkselect {
  public:
    // The default custom-settings record, plain.
    static QString generateDefaultVPN();
    // The custom-settings row of App::ctrl_network's table, inserted (or its tags renewed)
    // and removed.
    void addCustomConfig();
    void deleteCustomConfig();

    QStringList NetArray;
};
