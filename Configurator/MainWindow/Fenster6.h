#pragma once
// The configurator's main window: the header with device, protocol, signal and
// connection-settings rows, the disclosure triangle of the compact and full layouts, the
// tab panel with the speed, preferences, support and about pages, and the bottom row.
// Every control is reached by its name (and index, for the two control arrays).
#include "Window.h"

class Fenster6 : public rb::Window {
    Q_OBJECT
  public:
    // Makes every control; the window's marks of the check boxes start false.
    Fenster6();

    // The one instance, made and opened on first use.
    static Fenster6& Get();
    // Lets the configurator's modules reach the window by its name.
    static void provideAccessor();

    // The start-up activation: opens the modem port (which runs the second start-up
    // stage on first use) and localises the menu items.
    void activate();

    void DisclosureTriangleMinimize_Action();
    // A speed button of the mode index was chosen: the mode becomes the current one.
    void ButtonUebertragungsart1_Action(int32_t index);
    void CheckBoxAutoPIN_Action();

  protected:
    void Event_Activate() override;
    void Event_EnableMenuItems() override;
    bool Event_CancelClose(bool appQuitting) override;

  private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();

    bool mActivating = false;
    bool mActivatedOnce = false;
};
