/*
 * Asks for a GSM band pair and leaves the answer in a global. The constructor builds the controls
 * without texts; Event_Activate supplies captions and font on activation and picks the default
 * button. OSBM_RC, the band in use, is only read here, while the button actions write the choice
 * to OSBM and close.
 */
#include "FensterRCBand.h"

#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "StaticText.h"

namespace G = GlobalsAndUtils;

FensterRCBand::FensterRCBand()
    : ConfiguratorDialog(QStringLiteral("FensterRCBand"), Frame::MovableModal, {false, true, false}) {
    SetSize(284, 148);
    StaticTextRCHinweis = new rb::StaticText(*this, {QStringLiteral("StaticTextRCHinweis"), {10, 14, 264, 24}});
    StaticTextRCHinweis->SetTextSize(12);
    StaticTextRCHinweis->SetAlignment(rb::StaticText::Align::Center);
    ButtonRC1900900 = new rb::PushButton(*this, {QStringLiteral("ButtonRC1900900"), {34, 50, 202, 25}});
    ButtonRC1900900->SetTextSize(12);
    ButtonRC1900900->Action = [this] { ButtonRC1900900_Action(); };
    ButtonRC9001800 = new rb::PushButton(*this, {QStringLiteral("ButtonRC9001800"), {34, 92, 202, 25}});
    ButtonRC9001800->SetTextSize(12);
    ButtonRC9001800->SetCancel(true);
    ButtonRC9001800->Action = [this] { ButtonRC9001800_Action(); };
}

FensterRCBand& FensterRCBand::Get() { return rb::Implicit<FensterRCBand>(); }

void FensterRCBand::Event_Activate() {
    StaticTextRCHinweis->SetText(G::texte(164));
    StaticTextRCHinweis->SetTextFont(G::VTSystemFont);
    ButtonRC1900900->SetCaption(G::texte(165));
    ButtonRC1900900->SetTextFont(G::VTSystemFont);
    ButtonRC9001800->SetCaption(G::texte(166));
    ButtonRC9001800->SetTextFont(G::VTSystemFont);
    // Code "4" is 900/1800, so Return then offers 1900/900, and "5" works the other way round. Any
    // other value, an empty one included, sets no default here.
    if (G::OSBM_RC == QLatin1String("4"))
        ButtonRC1900900->SetDefault(true);
    else if (G::OSBM_RC == QLatin1String("5"))
        ButtonRC9001800->SetDefault(true);
}

void FensterRCBand::ButtonRC1900900_Action() {
    // Stored before Close, so code that continues after the dialog ends finds the choice in place.
    G::OSBM = QStringLiteral("5");
    Close();
}

void FensterRCBand::ButtonRC9001800_Action() {
    G::OSBM = QStringLiteral("4");
    Close();
}
