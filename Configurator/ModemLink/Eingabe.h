#pragma once
// The configurator's one-line modal input dialog, used for the SIM PIN. Its buttons hand
// the result back through GlobalsAndUtils::Response, Communication::EmpfString and
// GlobalsAndUtils::PIN_Store, and switch the legacy engine's watchdog on again.
#include "ElementDrops.h"
#include "Window.h"

#include <memory>

namespace rb {
class EditField;
class PushButton;
class StaticText;
}  // namespace rb

class Eingabe : public rb::Window {
    Q_OBJECT
  public:
    Eingabe();

    // The dialog's one instance, made on first use; a closed dialog is replaced by a new one.
    static Eingabe& Get();

    // A PIN is 4 to 8 decimal digits: OK is enabled only for such an entry.
    static bool isValidPin(const QString& text);

    void EditField1_TextChange();
    void ButtonOK_Action();
    void ButtonAbbruch_Action();

    rb::StaticText* Text1;
    rb::EditField* EditField1;
    rb::PushButton* ButtonOK;
    rb::PushButton* ButtonAbbruch;
    // The layout of the opening, kept while the dialog lives.
    std::unique_ptr<ElementDrops> ElDo;

  protected:
    void Event_Open() override;

  private:
    void localization();
    void exOpen();
    void exClose();
};
