#pragma once
// The language question of a first start: one radio button and prompt line per language
// offered, each in its own language, and OK, which stores the language index in
// GlobalsAndUtils::Sprache and loads that language.
#include "ConfiguratorDialog.h"

#include <cstdint>

namespace rb {
class PushButton;
class RadioButton;
class StaticText;
}  // namespace rb

class FensterSprachwahl : public ConfiguratorDialog {
    Q_OBJECT
  public:
    FensterSprachwahl();

    // The one instance; made hidden on first use and again after a close.
    static FensterSprachwahl& Get();

    void PushButton1_Action();
    // The index of the chosen language (App::setlanguage's numbering), 1 when none is.
    int32_t chosenIndex() const;

    rb::StaticText* StaticTextEnglish;
    rb::StaticText* StaticTextDeutsch;
    rb::RadioButton* RadioButtonEnglish;
    rb::RadioButton* RadioButtonDeutsch;
    rb::PushButton* PushButton1;
    rb::StaticText* StaticTextEspanol;
    rb::RadioButton* RadioButtonEspanol;
    rb::StaticText* StaticTextFrancais;
    rb::RadioButton* RadioButtonFrancais;
    rb::StaticText* StaticTextItalian;
    rb::RadioButton* RadioButtonItalian;
    rb::StaticText* StaticTextDutch;
    rb::RadioButton* RadioButtonDutch;
};
