#pragma once
// The configurator's menu bar: the File menu with the quit, preferences and about items,
// shared by the application and the main window.
#include "MenuBar.h"

class Menu : public rb::MenuBar {
    Q_OBJECT
  public:
    Menu();

    // The one instance, made on first use.
    static Menu& Get();

    // Builds the items.
    void Untitled1();
};

// The about item of the application's menu bar, or nullptr without a menu bar.
rb::MenuItem* AppleAboutHSCSD();
