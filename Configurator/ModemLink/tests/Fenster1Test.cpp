// The hidden modem settings window: its named controls, its reply time-out, and buttons
// that act only while the window is shown.
#include "PtyFixture.h"
#include "PushButton.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class Fenster1Test : public PtyFixture {};

TEST_F(Fenster1Test, PortsAndTimersAsTheWindowMakesThem) {
    EXPECT_EQ(settingsWindow->Title(), QStringLiteral("HSCSD Settings"));
    EXPECT_EQ(settingsWindow->Width(), 480);
    auto* first = Fenster1::Serial1(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Baud(), rb::Serial::Baud38400);
    EXPECT_TRUE(first->XON());
    EXPECT_TRUE(first->CTS());
    EXPECT_FALSE(first->mControlerActive);
    EXPECT_EQ(Fenster1::Timer1()->Period(), 15000);
    EXPECT_EQ(Fenster1::Timer1()->Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(Fenster1::TimerWrapMessageHandler()->Period(), 50000);
    for (const char* name : {"Timer1", "TimerWrapMessageHandler", "StatusAnzeige", "StaticTextModemName",
                             "PopupMenuProtokoll", "Label_OSversion_long", "ButtonPINNUMMER"})
        EXPECT_NE(settingsWindow->FindControl(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(Fenster1::Serial1(3), nullptr);
}

TEST_F(Fenster1Test, ButtonsActOnlyWhileTheWindowIsShown) {
    G::CSQ = true;
    auto* signal = settingsWindow->Find<rb::PushButton>(QStringLiteral("Label_Signalqualitaet"));
    settingsWindow->Hide();
    signal->Push();
    EXPECT_EQ(modem.take(), "");
    settingsWindow->Show();
    signal->Push();
    EXPECT_EQ(modem.take(), "AT+CSQ\r");
    EXPECT_EQ(Communication::GetBefehl(), 4);

    // A reply time-out reaches the current step as "TIMEOUT".
    clock.Advance(G::Timeout);
    EXPECT_EQ(modem.take(), "AT+CSQ\r");
    EXPECT_EQ(Fenster1::Timer1()->Mode(), rb::Timer::ModeSingle);  // armed again for the re-sent query

    G::OPS_Manually_Info = QStringLiteral("1,26201");
    settingsWindow->Find<rb::PushButton>(QStringLiteral("ButtonOptionen"))->Push();
    EXPECT_TRUE(mainWindow().opsManually->Value());
}

}  // namespace
