#pragma once
// The band choice of the Roamcrest data cards: one button per GSM band pair. The button
// pressed stores its band code in GlobalsAndUtils::OSBM ("5" 1900/900, "4" 900/1800)
// and closes the dialog; Return offers the pair the card is not using, Escape "4".
#include "ConfiguratorDialog.h"

namespace rb {
class PushButton;
class StaticText;
}  // namespace rb

class FensterRCBand : public ConfiguratorDialog {
    Q_OBJECT
  public:
    FensterRCBand();

    // The one instance; made, on screen, on first use and again after a close.
    static FensterRCBand& Get();

    void ButtonRC1900900_Action();
    void ButtonRC9001800_Action();

    rb::StaticText* StaticTextRCHinweis;
    rb::PushButton* ButtonRC1900900;
    rb::PushButton* ButtonRC9001800;

  protected:
    void Event_Activate() override;
};
