#pragma once
// The never-shown window of the settings table: its list and Close button report to the
// controller's event entry. The table itself is the controller's SettingsTable.
#include <memory>

#include "Window.h"

class CtrlSt;
class ElementDrops;
class myListBox;
namespace rb {
class PushButton;
}

class vw_networkselectWindow : public rb::Window {
    Q_OBJECT
  public:
    explicit vw_networkselectWindow(CtrlSt& controller);
    ~vw_networkselectWindow() override;

    void PushButtonClose_Action();
    void ListBox1_Change();

    rb::PushButton* PushButtonClose;
    myListBox* ListBox1;

  protected:
    void Event_Open() override { exOpen(); }
    void Event_Activate() override;

  private:
    // The list keeps its place; the button, fitted to its caption, sits right-aligned 10
    // below it; the window closes round both with margins of 10.
    void exOpen();

    CtrlSt& mController;
    std::unique_ptr<ElementDrops> eldo;
};
