#pragma once
// The expert mode's list of transmission modes. Picking a row makes that mode the
// current one, finishes the modem's initialisation for it and closes the list; Close
// leaves without a choice and puts the main window's speed buttons back.
#include "ConfiguratorDialog.h"

#include <cstdint>

namespace rb {
class ListBox;
class PushButton;
}  // namespace rb

class Fenster7 : public ConfiguratorDialog {
    Q_OBJECT
  public:
    Fenster7();

    // The one instance; made hidden, with an empty list, on first use and after a close.
    static Fenster7& Get();

    void ListBox1_Change();
    void PushButtonClose_Action();

    // The mode that was current when the list last came to the front.
    int32_t mn_UebertragungsparameterIndex = 0;

    rb::ListBox* ListBox1;
    rb::PushButton* PushButtonClose;

  protected:
    void Event_Activate() override;
    void Event_Open() override;
};
