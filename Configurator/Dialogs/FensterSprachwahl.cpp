/*
 * Offers six languages as radio buttons and applies the chosen one on OK. The constructor hides
 * the window before adding the controls, so whoever uses Get has to show it. OK takes the number
 * from chosenIndex, stores it, loads the language and closes.
 */
#include "FensterSprachwahl.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "StaticText.h"

namespace {

// The texts are fixed here because each prompt speaks its own language, whichever one is loaded.
// They are decoded as UTF-8 since some carry accents, while the control names are plain ASCII.
rb::StaticText* prompt(rb::Window& window, const char* name, int top, const char* text) {
    auto* label = new rb::StaticText(window, {QString::fromLatin1(name), {27, top, 121, 16}}, QString::fromUtf8(text));
    label->SetTextSize(12);
    label->SetAlignment(rb::StaticText::Align::Right);
    return label;
}

// Given the same top as its prompt, the button sits on the same row: prompts end at 27 + 121 = 148
// and buttons start at 164.
rb::RadioButton* choice(rb::Window& window, const char* name, int top, int width, const char* caption) {
    auto* radio =
        new rb::RadioButton(window, {QString::fromLatin1(name), {164, top, width, 20}}, QString::fromUtf8(caption));
    radio->SetTextSize(12);
    return radio;
}

}  // namespace

FensterSprachwahl::FensterSprachwahl()
    : ConfiguratorDialog(QStringLiteral("FensterSprachwahl"), Frame::MovableModal, {false, true, false}) {
    SetSize(287, 217);
    SetVisible(false);
    StaticTextEnglish = prompt(*this, "StaticTextEnglish", 20, "Select Language:");
    StaticTextDeutsch = prompt(*this, "StaticTextDeutsch", 42, "Sprachauswahl:");
    RadioButtonEnglish = choice(*this, "RadioButtonEnglish", 20, 80, "English");
    RadioButtonDeutsch = choice(*this, "RadioButtonDeutsch", 42, 80, "Deutsch");
    PushButton1 = new rb::PushButton(*this, {QStringLiteral("PushButton1"), {191, 171, 73, 20}}, QStringLiteral("OK"));
    PushButton1->SetTextSize(12);
    PushButton1->Action = [this] { PushButton1_Action(); };
    StaticTextEspanol = prompt(*this, "StaticTextEspanol", 64, "Seleccione Idioma:");
    RadioButtonEspanol = choice(*this, "RadioButtonEspanol", 64, 80, "Espa\u00f1ol");
    StaticTextFrancais = prompt(*this, "StaticTextFrancais", 86, "S\u00e9lection Langue:");
    RadioButtonFrancais = choice(*this, "RadioButtonFrancais", 86, 80, "Francais");
    StaticTextItalian = prompt(*this, "StaticTextItalian", 108, "Selezioni la lingua:");
    RadioButtonItalian = choice(*this, "RadioButtonItalian", 108, 80, "Italiano ");
    StaticTextDutch = prompt(*this, "StaticTextDutch", 130, "Spraakkeuze:");
    RadioButtonDutch = choice(*this, "RadioButtonDutch", 130, 100, "Nederlands");
    // With this preselection, OK returns index 1 even when the user touches nothing.
    RadioButtonDeutsch->SetValue(true);
}

FensterSprachwahl& FensterSprachwahl::Get() { return rb::Implicit<FensterSprachwahl>(); }

int32_t FensterSprachwahl::chosenIndex() const {
    // The first set button wins, so the order would matter only if several reported being set. The
    // indexes do not follow the rows on screen: English is in the top row but has index 2.
    const std::pair<const rb::RadioButton*, int32_t> order[] = {
        {RadioButtonDutch, 6},   {RadioButtonItalian, 5}, {RadioButtonFrancais, 4},
        {RadioButtonEspanol, 3}, {RadioButtonEnglish, 2}, {RadioButtonDeutsch, 1},
    };
    for (const auto& [radio, index] : order)
        if (radio->Value()) return index;
    return 1;
}

void FensterSprachwahl::PushButton1_Action() {
    const int32_t index = chosenIndex();
    // The global is set before the language is loaded, so both already agree when the dialog
    // closes.
    GlobalsAndUtils::Sprache = index;
    App::setlanguage(index);
    Close();
}
