#pragma once
// The model of the legacy operator and settings list: the list, the default
// custom-settings record, and the entry through which the custom-settings row goes into
// the selection controller's table (the controller lives with the selection windows and
// joins at start-up).
#include <QString>
#include <QStringList>
#include <functional>

class mdl_networkselect {
  public:
    // The default custom-settings record, plain.
    static QString generateDefaultVPN();
    // The custom-settings row of App::ctrl_network's table, inserted (or its tags renewed)
    // and removed.
    void addCustomConfig();
    void deleteCustomConfig();

    // The controller's side of those two, set at start-up: true inserts, false removes.
    inline static std::function<void(bool)> customRowChange;

    QStringList NetArray;
};
