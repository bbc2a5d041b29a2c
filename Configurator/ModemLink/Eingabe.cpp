/*
 * Builds a small PIN entry window and passes the user's decision on through global state. The
 * opening sets the translated cancel caption and then computes the layout from it. A text change
 * decides whether OK is available, and both buttons write their outcome before closing the window,
 * because the caller reads it once the modal call returns.
 */
#include "Eingabe.h"

#include "App.h"
#include "Communication.h"
#include "EditField.h"
#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "Sizer.h"
#include "StaticText.h"
#include "Timer.h"
#include "TimerControl.h"

#include <QColor>
#include <QRegularExpression>

namespace G = GlobalsAndUtils;

Eingabe::Eingabe() : rb::Window(QStringLiteral("Eingabe")) {
    SetTitle(QStringLiteral("Namenlos"));
    SetSize(220, 135);
    SetBackColor(QColor(0xFF, 0xFF, 0xFF));
    SetVisible(false);
    Text1 = new rb::StaticText(*this, {QStringLiteral("Text1"), {20, 13, 177, 23}}, QStringLiteral("Text1"));
    Text1->SetTextSize(11);
    EditField1 =
        new rb::EditField(*this, {QStringLiteral("EditField1"), {26, 48, 97, 22}}, rb::EditField::Kind::Masked);
    EditField1->SetTextSize(12);
    EditField1->TextChange = [this] { EditField1_TextChange(); };
    ButtonOK = new rb::PushButton(*this, {QStringLiteral("ButtonOK"), {127, 74, 73, 20}}, QStringLiteral("OK"));
    ButtonOK->SetDefault(true);
    ButtonOK->SetTextSize(12);
    ButtonOK->Action = [this] { ButtonOK_Action(); };
    ButtonAbbruch =
        new rb::PushButton(*this, {QStringLiteral("ButtonAbbruch"), {20, 95, 73, 20}}, QStringLiteral("Abbruch"));
    ButtonAbbruch->SetTextSize(12);
    ButtonAbbruch->Action = [this] { ButtonAbbruch_Action(); };
    // Applies the rule to the initial text too, so OK is not left enabled before the first change.
    EditField1_TextChange();
}

Eingabe& Eingabe::Get() { return rb::Implicit<Eingabe>(); }

bool Eingabe::isValidPin(const QString& text) {
    static const QRegularExpression pin(QStringLiteral("^[0-9]{4,8}$"));
    return pin.match(text).hasMatch();
}

void Eingabe::Event_Open() {
    // The caption has to be set before the layout, which sizes the cancel button to it.
    localization();
    exOpen();
}

void Eingabe::localization() { ButtonAbbruch->SetCaption(G::texte(612)); }

void Eingabe::exOpen() {
    // The label keeps its place; the field sits 10 points below it, centred under it; the
    // cancel button (as wide as its caption needs) is centred on the field's left edge and
    // OK on its right edge, both 20 points below the field.
    auto label = std::make_shared<Drops>(Text1);
    auto field = std::make_shared<Drops>(EditField1);
    field->addBounding(Text1, Drops::Below, 10);
    field->addBounding(Text1, Drops::CentreHorizontally, 0);
    auto cancel = std::make_shared<Drops>(ButtonAbbruch);
    cancel->addBounding(EditField1, Drops::CentreOnLeftEdge, 0);
    cancel->addBounding(EditField1, Drops::Below, 20);
    auto ok = std::make_shared<Drops>(ButtonOK);
    ok->addBounding(EditField1, Drops::Below, 20);
    ok->addBounding(EditField1, Drops::CentreOnRightEdge, 0);
    ElDo = std::make_unique<ElementDrops>(this);
    ElDo->offsetX = 10;
    ElDo->offsetY = 20;
    for (const auto& drops : {label, field, cancel, ok}) ElDo->addDrops(drops);
    // The final width must be known before arranging, since the button is centred on the field's
    // left edge.
    Sizer::size(ButtonAbbruch, 3);
    ElDo->arrange();
}

void Eingabe::EditField1_TextChange() { ButtonOK->SetEnabled(isValidPin(EditField1->Text())); }

void Eingabe::ButtonOK_Action() {
    // Invalid text leaves the dialog open and the result globals untouched.
    if (!isValidPin(EditField1->Text())) return;
    G::Response = QStringLiteral("Eingabe OK");
    G::PIN_Store = EditField1->Text();
    Communication::EmpfString = G::PIN_Store;
    exClose();
    Close();
}

void Eingabe::ButtonAbbruch_Action() {
    G::Response = QStringLiteral("Eingabe Abbruch");
    // Only the entry is emptied; PIN_Store keeps its earlier value. The PIN step tells the
    // outcomes apart by Response.
    Communication::EmpfString.clear();
    exClose();
    Close();
}

void Eingabe::exClose() {
    // Counterpart of askUserForPin, which switches the watchdog off while the user types.
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
}
