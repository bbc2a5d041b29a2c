#include "Eingabe.h"

#include "App.h"
#include "Communication.h"
#include "EditField.h"
#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "StaticText.h"
#include "Timer.h"
#include "TimerControl.h"

#include <QColor>
#include <QRegularExpression>
#include <algorithm>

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
    EditField1_TextChange();
}

Eingabe& Eingabe::Get() { return rb::Implicit<Eingabe>(); }

bool Eingabe::isValidPin(const QString& text) {
    static const QRegularExpression pin(QStringLiteral("^[0-9]{4,8}$"));
    return pin.match(text).hasMatch();
}

void Eingabe::Event_Open() {
    localization();
    exOpen();
}

void Eingabe::localization() { ButtonAbbruch->SetCaption(G::texte(612)); }

void Eingabe::exOpen() {
    // The label keeps its place; the field sits 10 points below it, centred under it; the
    // cancel button (as wide as its caption needs) is centred on the field's left edge and
    // OK on its right edge, both 20 points below the field.
    const int captionWidth = static_cast<int>(ButtonAbbruch->Caption().size() * ButtonAbbruch->TextSize() * 0.52 + 35);
    ButtonAbbruch->SetWidth(captionWidth);
    EditField1->SetTop(Text1->Top() + Text1->Height() + 10);
    EditField1->SetLeft(Text1->Left() + Text1->Width() / 2 - EditField1->Width() / 2);
    ButtonAbbruch->SetLeft(EditField1->Left() - ButtonAbbruch->Width() / 2);
    ButtonAbbruch->SetTop(EditField1->Top() + EditField1->Height() + 20);
    ButtonOK->SetTop(EditField1->Top() + EditField1->Height() + 20);
    ButtonOK->SetLeft(EditField1->Left() + EditField1->Width() - ButtonOK->Width() / 2);
    int right = 0;
    int bottom = 0;
    for (rb::Control* c : Controls()) {
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    SetSize(right + 10, bottom + 20);
}

void Eingabe::EditField1_TextChange() { ButtonOK->SetEnabled(isValidPin(EditField1->Text())); }

void Eingabe::ButtonOK_Action() {
    if (!isValidPin(EditField1->Text())) return;
    G::Response = QStringLiteral("Eingabe OK");
    G::PIN_Store = EditField1->Text();
    Communication::EmpfString = G::PIN_Store;
    exClose();
    Close();
}

void Eingabe::ButtonAbbruch_Action() {
    G::Response = QStringLiteral("Eingabe Abbruch");
    Communication::EmpfString.clear();
    exClose();
    Close();
}

void Eingabe::exClose() {
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
}
