/*
 * Builds a hidden window with a list and a button and turns what happens to them into numbered
 * events for the controller. The constructor gives rough positions; opening fits the button to its
 * caption and arranges both, and each activation arranges them again. The list sends 10 and the
 * button 11, each followed by 12.
 */
#include "vw_networkselectWindow.h"

#include "CtrlSt.h"
#include "ElementDrops.h"
#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "Sizer.h"
#include "myListBox.h"

vw_networkselectWindow::vw_networkselectWindow(CtrlSt& controller)
    : rb::Window(QStringLiteral("vw_networkselectWindow")), mController(controller) {
    SetTitle(QStringLiteral("Network"));
    SetVisible(false);
    SetSize(301, 558);
    PushButtonClose = new rb::PushButton(*this, {QStringLiteral("PushButtonClose"), {213, 516, 80, 20}});
    PushButtonClose->Action = [this] { PushButtonClose_Action(); };
    ListBox1 = new myListBox(*this, {QStringLiteral("ListBox1"), {13, 1, 280, 505}});
    ListBox1->Change = [this] { ListBox1_Change(); };
}

vw_networkselectWindow::~vw_networkselectWindow() = default;

void vw_networkselectWindow::exOpen() {
    auto list = std::make_shared<Drops>(ListBox1);
    auto button = std::make_shared<Drops>(PushButtonClose);
    button->addBounding(ListBox1, Drops::AlignRight, 0);
    button->addBounding(ListBox1, Drops::Below, 10);
    eldo = std::make_unique<ElementDrops>(this);
    eldo->offsetX = 10;
    eldo->offsetY = 10;
    eldo->addDrops(list);
    eldo->addDrops(button);
    PushButtonClose->SetCaption(GlobalsAndUtils::texte(319));
    // Needs the caption set above, and must precede arrange(), which right-aligns the button by
    // its final width.
    Sizer::size(PushButtonClose, 3);
    eldo->arrange();
    ListBox1->SetHeading(0, GlobalsAndUtils::texte(399));
}

void vw_networkselectWindow::Event_Activate() {
    // There is nothing to arrange until opening has created eldo.
    if (eldo) eldo->arrange();
}

void vw_networkselectWindow::PushButtonClose_Action() {
    mController.iEvent(11);
    mController.iEvent(12);
}

void vw_networkselectWindow::ListBox1_Change() {
    // Emptying the list can end up here too, and without rows there is no choice to report.
    if (ListBox1->ListCount() < 1) return;
    mController.iEvent(10);
    mController.iEvent(12);
}
