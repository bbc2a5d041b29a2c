/*
 * Lets the user pick a transmission mode from a list and makes the pick the current mode.
 * Activation remembers the mode in force and calls Get_Index_List, which fills the list and shows
 * it or finishes the initialisation itself. A picked row goes into the shared mode globals, then
 * finishProtocolInit runs and the window closes.
 */
#include "Fenster7.h"

#include "GlobalsAndUtils.h"
#include "ListBox.h"
#include "ProtocolList.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "Text.h"
#include "WindowControls.h"

namespace G = GlobalsAndUtils;

Fenster7::Fenster7() : ConfiguratorDialog(QStringLiteral("Fenster7"), Frame::Drawer, {true, true, false}) {
    SetTitle(QStringLiteral("Select Protocol"));
    SetSize(404, 260);
    SetVisible(false);
    ListBox1 = new rb::ListBox(*this, {QStringLiteral("ListBox1"), {11, 14, 380, 202}});
    ListBox1->SetHasHeading(false);
    ListBox1->SetTextSize(12);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->Change = [this] { ListBox1_Change(); };
    PushButtonClose = new rb::PushButton(*this, {QStringLiteral("PushButtonClose"), {292, 228, 99, 20}});
    PushButtonClose->SetTextSize(12);
    PushButtonClose->Action = [this] { PushButtonClose_Action(); };
}

Fenster7& Fenster7::Get() { return rb::Implicit<Fenster7>(); }

void Fenster7::Event_Open() { PushButtonClose->SetCaption(G::texte(319)); }

void Fenster7::Event_Activate() {
    // Kept for PushButtonClose_Action, which uses it as the index of the speed button to set
    // again.
    mn_UebertragungsparameterIndex = G::UebertragungsparameterIndex;
    G::Get_Index_List();
}

void Fenster7::ListBox1_Change() {
    int selected = 0;
    for (int i = 0; i < ListBox1->ListCount(); ++i)
        if (ListBox1->Selected(i)) ++selected;
    // With no row or several rows selected the mode stays as it is, yet the window still closes
    // below.
    if (selected == 1) {
        for (int i = 0; i < ListBox1->ListCount(); ++i) {
            if (!ListBox1->Selected(i)) continue;
            // The old mode must be saved before the next line overwrites it: with 6 current and 17
            // picked, the store gets 6 and the index 17.
            G::UebertragungsparameterIndex_Store = G::UebertragungsparameterIndex;
            // The row number is the index into Param_Select_Shadow, so that list must keep the
            // order of Param_Select, from which the rows are made. Its second field is the mode
            // number.
            G::UebertragungsparameterIndex = rb::ValInt(rb::NthField(G::Param_Select_Shadow.value(i), G::SK, 2));
            G::EinstellungHSCSDUebertragungsart = G::UebertragungsparameterIndex;
            break;
        }
        G::finishProtocolInit("Fenster7.ListBox1.Change()");
    }
    Close();
}

void Fenster7::PushButtonClose_Action() {
    Hide();
    if (auto* speed = WindowControls::control<rb::RadioButton>(
            QStringLiteral("Fenster6"), QStringLiteral("ButtonUebertragungsart1"), mn_UebertragungsparameterIndex))
        speed->SetValue(true);
}
