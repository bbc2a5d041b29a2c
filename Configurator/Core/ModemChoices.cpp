#include "ModemChoices.h"

#include "ChasingArrows.h"
#include "Communication.h"
#include "GlobalsAndUtils.h"
#include "ListBox.h"
#include "ProbeModem.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"

namespace GlobalsAndUtils {

void Get_Index_List() {
    rb::Window* protocolWindow = WindowControls::get(QStringLiteral("Fenster7"));
    auto* list = protocolWindow ? protocolWindow->Find<rb::ListBox>(QStringLiteral("ListBox1")) : nullptr;
    if (list && list->ListCount() == 0) {
        list->SetHeading(0, texte(160));
        for (const QString& entry : Param_Select) list->AddRow(rb::NthField(entry, SK, 3));
    }
    // After a choice made in the list (Expert_Selected) the initialisation goes on
    // without showing the list again.
    if (!Expert_Selected && list && list->ListCount() > 0) {
        protocolWindow->SetVisible(true);
        list->SetVisible(true);
        list->SetFocus();
        return;
    }
    Expert_Selected = false;
    Communication::SetBefehl(3, QStringLiteral("Modul1.Get_Index_List()"));
    Communication::SetBefehlStep(1, QStringLiteral("Modul1.Get_Index_List()"));
    if (rb::Window* main = WindowControls::get(QStringLiteral("Fenster6"))) {
        if (auto* arrows = main->Find<rb::ChasingArrows>(QStringLiteral("ChasingArrows1"), 1)) arrows->SetVisible(false);
        if (auto* label = main->Find<rb::StaticText>(QStringLiteral("StaticTextProtokoll"))) label->SetText(Anzeige);
        main->Refresh();
    }
    ProbeModem::Make_Init_fertig();
}

}  // namespace GlobalsAndUtils
