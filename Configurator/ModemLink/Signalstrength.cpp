/*
 * Measures the modem's signal and shows it in the main window as a percentage with a text class.
 * Both command groups go through run(): replyToStep() turns the reply state into a step, step 1
 * sends the query and step 2 evaluates the answer, going back to step 1 for a weak value while the
 * send counter allows it. That counter is a reference to the global
 * AnzahlWiederholungenSendequalitaet, not a private copy.
 */
#include "Signalstrength.h"

#include "App.h"
#include "ChasingArrows.h"
#include "Communication.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "ProgressBar.h"
#include "StaticText.h"
#include "Text.h"
#include "Window.h"
#include "WindowControls.h"
#include "klPhone.h"

#include <cmath>

namespace Signalstrength {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

namespace {

bool IsSetAnzahl = false;
int32_t& counter = G::AnzahlWiederholungenSendequalitaet;

const QString kMain = QStringLiteral("Fenster6");

rb::ProgressBar* bar() {
    return WindowControls::control<rb::ProgressBar>(kMain, QStringLiteral("ProgressBarSignalQuality"));
}
rb::StaticText* label() {
    return WindowControls::control<rb::StaticText>(kMain, QStringLiteral("StaticTextSendeQualitaet"));
}
void arrows(int index, bool visible) {
    if (auto* a = WindowControls::control<rb::ChasingArrows>(kMain, QStringLiteral("ChasingArrows1"), index))
        a->SetVisible(visible);
}
void redraw() {
    if (auto* w = WindowControls::find(kMain)) w->Refresh();
}
void clearBlindlabel() {
    if (auto* l = WindowControls::control<rb::StaticText>(kMain, QStringLiteral("Blindlabel"))) l->SetText(QString());
}

// The two groups differ in a few points only.
struct Group {
    int32_t number;
    QString caller;
};
const Group kGroup4{4, QStringLiteral("Modul1.Check_SignalQuality()")};
const Group kGroup6{6, QStringLiteral("Modul1.Check_SignalQualityAgain()")};

void setStep(const Group& g, int32_t step) { Communication::SetBefehlStep(step, g.caller); }

// Response has to be empty before Message_Handler() runs, or replyToStep() would take the old
// SERIALDATA for an answer and skip the send.
void enter(const Group& g, int32_t group, int32_t step) {
    G::Response.clear();
    Communication::SetBefehl(group, g.caller);
    setStep(g, step);
    Communication::Message_Handler();
}

// Turns the reply state into a step change.
void replyToStep(const Group& g) {
    int32_t step = Communication::GetBefehlStep();
    if (G::Response == QStringLiteral("SERIALDATA")) {
        if (rb::InStr(EmpfString, Communication::AntwortString) > 0) {
            ++step;
        } else {
            // An unexpected reply sends group 4 back to step 1 for another try. Group 6 gets the
            // negative step, such as -1, for which run() has no case, so it sends nothing more.
            step = g.number == 4 ? 1 : -step;
            G::ErrorCode = QString::number(g.number) + QStringLiteral(",") + QString::number(step);
        }
    } else if (G::Response == QStringLiteral("SERIALDATAEMPTY")) {
        // An empty reply counts as an answer only to the plain AT; with CSQ a value is needed, so
        // the step stays.
        if (!G::CSQ) ++step;
    }
    setStep(g, step);
}

void send(const Group& g) {
    if (G::SchnittstellenGeraet == 5) {
        Communication::SetBefehl(0, g.caller);
        return;
    }
    if (g.number == 4 && counter == -1 && App::mPhone && App::mPhone->skipsFirstSignalMeasurement()) return;
    G::Timeout = g.number == 4 ? G::Family().signalTimeoutMs : G::Family().signalAgainTimeoutMs;
    if (G::CSQ) {
        QString query = QStringLiteral("CSQ");
        if (g.number == 4 && App::mPhone) {
            query = App::mPhone->nextSignalQuery();
        }
        G::SendeString = QStringLiteral("AT+") + query + G::AT_CR;
        if (g.number == 4) counter = setOnceAnzahlWSQ(5);
    } else {
        G::SendeString = QStringLiteral("AT") + G::AT_CR;
        if (g.number == 4)
            counter = setOnceAnzahlWSQ(2);
        else
            counter = 2;
    }
    Communication::AntwortString = G::AOK;
    // With CSQ and constantly weak readings group 4 sends three times: the seed 5 drops to 4 here,
    // evaluate() takes it to 3, and the next rounds go 2, 1 and 0, where the repeats end.
    if (g.number == 4 || counter > 0) --counter;
    Communication::Send_ToModem();
}

QString valueText(const Group& g) {
    if (!G::CSQ) {
        if (g.number == 4) {
            arrows(2, false);
            if (auto* l = label()) l->SetVisible(false);
        }
        // 32 lies just outside the accepted 1 to 31, so evaluate() takes the branch without a
        // reading.
        return QStringLiteral("32");
    }
    // In "+CSQ: 17,99" the prefix starts at 1, so the cut from 7 skips the colon and the blank and
    // yields "17,", read as 17.
    if (const int p = rb::InStr(EmpfString, QStringLiteral("+CSQ:")); p > 0) return rb::Mid(EmpfString, p + 6, 3);
    if (g.number == 4 && App::mPhone)
        if (std::optional<QString> own = App::mPhone->ownSignalReading(EmpfString)) return *own;
    // The cut from position 6 to the first ","; without a comma there is no value.
    const int comma = rb::InStr(6, EmpfString, QStringLiteral(","));
    return comma > 0 ? rb::Mid(EmpfString, 6, comma - 6) : QString();
}

void evaluate(const Group& g) {
    if (g.number == 6) {
        if (auto* l = label(); l && bar()) {
            l->SetLeft(bar()->Left() + bar()->Width() + 10);
            l->SetWidth(100);
        }
    }
    // A modem that stays silent gives no reading; so does a reply without one.
    QString text = G::Response == QStringLiteral("TIMEOUT") ? QString() : valueText(g);
    int value = rb::ValInt(text);
    if (value > 0 && value < 32) {
        // Readings 1 to 31 map to 6 to 100 percent: 17 gives 100 * 18 / 32 = 56.25, rounded to
        // 56%, which selects text 432.
        G::SignalQuality = QString::number(std::lround(100.0 * (value + 1) / 32)) + QStringLiteral("%");
        arrows(2, false);
        const int p = rb::ValInt(G::SignalQuality);
        if (auto* l = label()) l->SetText(G::texte(p < 30 ? 431 : p < 60 ? 432 : 433));
        if (auto* b = bar()) {
            b->SetValue(p);
            b->SetVisible(true);
        }
        if (g.number == 6)
            if (auto* l = label()) l->SetVisible(true);
        G::OPS_Count = 0;
    } else {
        arrows(2, false);
        if (G::CSQ || g.number == 6) {
            if (auto* l = label(); l && bar()) {
                l->SetLeft(bar()->Left());
                l->SetWidth(bar()->Width());
                l->SetText(G::texte(122));
            }
        }
        if (auto* b = bar()) b->SetVisible(false);
        Communication::AntwortString = G::AOK;
        counter = 2;
        if (G::Family().waitsOnUnknownSignal && value == 99) {
            Communication::F_wait(5);
            counter = 4;
        }
        text = QStringLiteral("3");
        // Replaces the missing reading so that the repeat test below fails: 3 + 1 is not less than
        // 4. Only the raw values 1 and 2 are measured again.
        value = 3;
    }
    if (G::FirstRun == 1) arrows(3, true);
    redraw();
    // A weak reading is measured again while sends are left; a used-up counter ends the
    // measurement like any reading, so the start-up chain goes on.
    if (counter > 0 && value + 1 < 4) {
        if (g.number == 4) --counter;
        enter(g, g.number, 1);
        return;
    }
    counter = 0;
    // A repeat has returned above, so Status rises once per finished measurement. When that makes
    // it 5 and automatic initialisation is on, group 4 goes on with group 5, while group 6 ends in
    // group 0.
    ++G::Status;
    if (G::Status == 5 && G::EinstellungModemAutomatischInitialisieren == 1) {
        if (g.number == 4) {
            clearBlindlabel();
            enter(g, 5, 1);
        } else {
            enter(g, 0, 0);
        }
    }
}

void run(const Group& g) {
    replyToStep(g);
    const int32_t step = Communication::GetBefehlStep();
    if (step == 1 && G::Response == QStringLiteral("TIMEOUT") && Communication::TimeoutLimitReached()) {
        // A modem that never answers ends the measurement without a reading.
        setStep(g, 2);
        evaluate(g);
        return;
    }
    switch (step) {
    case 0: rb::MsgBox(G::texteWithCode(65, G::ErrorCode)); break;
    case 1: send(g); break;
    case 2: evaluate(g); break;
    default: break;
    }
}

}  // namespace

void Check_SignalQuality() { run(kGroup4); }

void Check_SignalQualityAgain() {
    // Text 122 is what evaluate() writes when no reading came, so another label text means that no
    // second measurement is needed; group 0 is selected instead.
    if (auto* l = label(); l && l->Text() != G::texte(122)) {
        Communication::SetBefehl(0, kGroup6.caller);
        return;
    }
    if (Communication::GetBefehlStep() == 0) {
        // Selected with step 0 at the end of the initialisation: the query goes out now,
        // whatever the reply state says.
        setStep(kGroup6, 1);
        send(kGroup6);
        return;
    }
    run(kGroup6);
}

// Returns the value to store but does not write the counter; the caller assigns it. Until reset()
// the seed is handed out once.
int32_t setOnceAnzahlWSQ(int32_t initial) {
    if (IsSetAnzahl) return counter;
    IsSetAnzahl = true;
    return initial;
}

void reset() { IsSetAnzahl = false; }

void registerGroups() {
    Communication::registerGroup(4, Check_SignalQuality);
    Communication::registerGroup(6, Check_SignalQualityAgain);
}

}  // namespace Signalstrength
