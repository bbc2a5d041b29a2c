/*
 * Decides whether the user has to choose a mode and runs the steps that end the initialisation.
 * Get_Index_List either shows the filled list and returns, leaving finishProtocolInit to the
 * list's change handler, or calls it directly when Expert_Selected is set or there are no rows.
 */
#include "ProtocolList.h"

#include "ChasingArrows.h"
#include "Communication.h"
#include "Fenster7.h"
#include "GlobalsAndUtils.h"
#include "ListBox.h"
#include "ProbeModem.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"

namespace GlobalsAndUtils {

void finishProtocolInit(const char* caller) {
    Communication::SetBefehl(3, QString::fromLatin1(caller));
    Expert_Selected = false;
    // Has to come before the label below takes Anzeige. When FirstRun is not 0, a text that is
    // already there is kept.
    if (FirstRun == 0 || Anzeige.isEmpty()) ProbeModem::Make_AT_ADD_INIT();
    if (rb::Window* main = WindowControls::get(QStringLiteral("Fenster6"))) {
        if (auto* arrows = main->Find<rb::ChasingArrows>(QStringLiteral("ChasingArrows1"), 1))
            arrows->SetVisible(false);
        if (auto* label = main->Find<rb::StaticText>(QStringLiteral("StaticTextProtokoll"))) label->SetText(Anzeige);
        main->Refresh();
    }
    ProbeModem::Make_Init_fertig();
}

void Get_Index_List() {
    Fenster7& window = Fenster7::Get();
    rb::ListBox& list = *window.ListBox1;
    // Each activation of the window comes through here, so only an empty list is filled; otherwise
    // the rows would double.
    if (list.ListCount() == 0) {
        list.SetHeading(0, texte(160));
        list.SetHasHeading(false);
        for (const QString& entry : Param_Select) list.AddRow(rb::NthField(entry, SK, 3));
    }
    if (!Expert_Selected && list.ListCount() > 0) {
        window.SetVisible(true);
        list.SetVisible(true);
        list.SetFocus();
        return;
    }
    finishProtocolInit("Modul1.Get_Index_List()");
}

}  // namespace GlobalsAndUtils
