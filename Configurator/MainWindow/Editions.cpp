/*
 * Turns a speed list into the states of the main window's speed buttons and prepares that window
 * for the phone in use. The list becomes a bit mask, an AND mask narrows it, an OR mask forces
 * bits in, and the result is applied once for visibility and once for enabling. The start-up
 * settings also copy the phone's list into the shared G::index_list, which the window's own
 * handlers later pass back in.
 */
#include "Editions.h"

#include "App.h"
#include "BearerCaptions.h"
#include "CONST_SPEED.h"
#include "Fenster6.h"
#include "GlobalsAndUtils.h"
#include "RadioButton.h"
#include "Separator.h"
#include "StaticText.h"
#include "klPhone.h"

namespace G = GlobalsAndUtils;

#ifndef SKL_EDITION_NAME
#define SKL_EDITION_NAME "StandardEdition"
#endif

namespace Editions {

namespace {

// Bits 1 to 4 and 7 to 16, 130974 in decimal; a single one of them in the mask is enough to leave
// the expert button as it is.
constexpr int32_t kExpertModes = 0x1FF9E;

bool bit(int32_t mask, int n) { return (mask >> n) & 1; }

// Sets one state of each speed button from the mask; "both ways" buttons follow the
// bit, the others are only ever switched off.
void applyMask(Fenster6& window, int32_t mask, void (rb::Control::*set)(bool), bool bothWaysFor5) {
    const auto member = [&window](int index) {
        return window.Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), index);
    };
    const auto offOnly = [&](rb::Control* c, bool on) {
        if (c && !on) (c->*set)(false);
    };
    const auto both = [&](rb::Control* c, bool on) {
        if (c) (c->*set)(on);
    };
    offOnly(member(0), bit(mask, 0));
    both(member(17), bit(mask, 17));
    both(member(18), bit(mask, 18));
    // Button 19 listens to bit 20, so bit 19 of a mask moves no button here.
    both(member(19), bit(mask, 20));
    if (bothWaysFor5)
        both(member(5), bit(mask, 5));
    else
        offOnly(member(5), bit(mask, 5));
    offOnly(member(6), bit(mask, 6));
    offOnly(window.Find<rb::RadioButton>(QStringLiteral("ButtonExpertenModus")), (mask & kExpertModes) != 0);
}

}  // namespace

QString editionName() { return QStringLiteral(SKL_EDITION_NAME); }

int32_t getEdition() {
    static const struct {
        const char* name;
        int32_t number;
    } editions[] = {{"StandardEdition", 100},
                    {"Quorvia Edition", 200},
                    {"Kessin Edition", 203},
                    {"Dalvaro Edition", 201},
                    {"Ombrel Edition", 202}};
    const QString title = editionName();
    // The first name found anywhere in the title decides, so text before or after the name does
    // not change the number.
    for (const auto& e : editions)
        if (title.contains(QString::fromLatin1(e.name), Qt::CaseInsensitive)) return e.number;
    return 0;
}

void Make_ProgrammStatus() { G::Programmstatus = QStringLiteral("6700"); }

void CreateSpeedButtons(const QString& speedList, Fenster6& window, int32_t visAnd, int32_t visOr, int32_t enAnd,
                        int32_t enOr) {
    const int32_t list = CONST_SPEED::ConvertFromList(speedList);
    // With list bits 5 and 17, visAnd -1 and visOr 0x20001, the mask holds bits 0, 5 and 17:
    // button 17 is shown, 18 and 19 are hidden, and 0 and 5 keep their present visibility.
    applyMask(window, (list & visAnd) | visOr, &rb::Control::SetVisible, false);
    applyMask(window, (list & enAnd) | enOr, &rb::Control::SetEnabled, true);
}

void switchTo_3G_EditionSettings() {
    G::Make_Terminalsettings();
    Fenster6& window = Fenster6::Get();
    const auto top = [&window](const char* name, int index, int value) {
        if (rb::Control* c = window.FindControl(QString::fromLatin1(name), index)) c->SetTop(value);
    };
    top("ButtonUebertragungsart1", 5, 330);
    top("ButtonUebertragungsart1", 6, 365);
    top("ButtonUebertragungsart1", 17, 274);
    top("Separator9", -1, 400);
    top("ButtonExpertenModus", -1, 418);
    top("Separator3", -1, 304);
    if (App::mPhone) G::index_list = App::mPhone->mIndex_List;
    // The OR mask keeps button 17 shown even if the list lacks it, while enabling follows the list
    // alone.
    CreateSpeedButtons(G::index_list, window, -1, 0x20001, -1, 0);
    auto* gprs = window.Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), 17);
    if (gprs && bit(CONST_SPEED::ConvertFromList(G::index_list), 17) && App::mPhone) {
        QString caption = gprs->Caption();
        const QString type = App::mPhone->mGSM_Type;
        // The caption is tested as well as the phone type, so a second call does not append the
        // same suffix again.
        if (type.contains(QStringLiteral("UMTS"), Qt::CaseInsensitive) &&
            !caption.contains(QStringLiteral("UMTS"), Qt::CaseInsensitive))
            caption += QStringLiteral(" / UMTS (max. 384 Kbps)");
        if (type.contains(QStringLiteral("EDGE"), Qt::CaseInsensitive) &&
            !caption.contains(QStringLiteral("EDGE"), Qt::CaseInsensitive))
            caption = G::GUI_SetEdgeSpeed(caption + QStringLiteral(" / "), QString());
        gprs->SetCaption(caption);
    }
    if (auto* version = window.Find<rb::StaticText>(QStringLiteral("StaticTextProgrammversion")))
        version->SetText(App::getProgrammVersion());
    window.SetTitle(G::texte(1));
}

}  // namespace Editions
