// The legacy command engine with its port, reply time-out and watchdog, on a virtual clock
// over a real pseudo-terminal.
#include "Enter_Pin.h"
#include "PtyFixture.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class LegacyEngineTest : public PtyFixture {
  protected:
    void SetUp() override {
        PtyFixture::SetUp();
        G::CPIN = true;
        G::Timeout = 4000;
    }
    void send(const QString& command) {
        G::SendeString = command;
        Communication::AntwortString = G::AOK;
        Communication::Send_ToModem();
    }
};

TEST_F(LegacyEngineTest, SendWaitsOneSecondStripsTheFirstDetachAndWaitsLongerForAScan) {
    struct Case {
        const char* command;
        const char* written;
        qint64 takes;
    } cases[] = {
        {"AT+CGATT=0\r", "AT\r", 1000},
        {"AT+cgatt=0;+CGATT=0\r", "AT;+CGATT=0\r", 1000},
        {"AT+COPS=?\r", "AT+COPS=?\r", 6000},
    };
    for (const auto& c : cases) {
        const qint64 before = clock.Now();
        send(QString::fromLatin1(c.command));
        EXPECT_EQ(clock.Now() - before, c.takes) << c.command;
        EXPECT_EQ(modem.take(), c.written) << c.command;
        EXPECT_EQ(G::SendeString, QString::fromLatin1(c.command));
    }
    // A network list the modem has ended half a second after the command went out ends the
    // longer wait; one still coming (no final result code yet) gets the whole 5 s. The
    // command goes out from a step, as the engine sends it.
    Communication::registerGroup(9, [this] {
        if (Communication::GetBefehlStep() != 1) return;
        Communication::SetBefehlStep(2, QStringLiteral("test"));
        send(QStringLiteral("AT+COPS=?\r"));
    });
    for (const auto& [answer, takes] :
         {std::pair<std::string, qint64>{"\r\n+COPS: (2,\"A\",\"A\",\"26201\")\r\nOK\r\n", 1500},
          {"\r\n+COPS: (2,\"A\",\"A\",\"26201\")\r\n", 6000}}) {
        rb::Timer modemAnswers;
        modemAnswers.SetAction([this, answer = answer] { modem.answerNow(answer); });
        modemAnswers.SetPeriod(1500);
        modemAnswers.SetMode(rb::Timer::ModeSingle);
        const qint64 before = clock.Now();
        Communication::SetBefehl(9, QStringLiteral("test"));
        Communication::SetBefehlStep(1, QStringLiteral("test"));
        G::Response.clear();
        Communication::Message_Handler();
        EXPECT_EQ(clock.Now() - before, takes) << answer;
        EXPECT_EQ(modem.take(), "AT+COPS=?\r");
        Communication::SetBefehl(0, QStringLiteral("test"));
        port().ReadAll();
    }
    G::Serial_Active = false;
    send(QStringLiteral("AT\r"));
    EXPECT_EQ(modem.take(), "");
    EXPECT_EQ(Communication::EmpfString, QStringLiteral("OK"));
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATA"));
}

TEST_F(LegacyEngineTest, SilentModemGetsThePinQueryAgainAtEveryTimeOutUpToTheLimit) {
    startGroup(2);
    EXPECT_EQ(modem.take(), "AT+CPIN?\r");
    for (int resend = 1; resend <= 4; ++resend) {
        clock.Advance(4000);
        EXPECT_EQ(modem.take(), "AT+CPIN?\r") << resend;
        EXPECT_EQ(Communication::GetBefehl(), 2);
    }
    // The fifth time-out in a row gives up as for an unanswered query.
    clock.Advance(4000);
    EXPECT_EQ(modem.take(), "");
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_EQ(responder.Messages(), QStringList{text(61)});
    // The idle engine has no watchdog running: nothing ends the program later.
    clock.Advance(600000);
    EXPECT_FALSE(G::Quitting());
}

TEST_F(LegacyEngineTest, ReplyStopsTheTimeOutAndReachesTheStepHandler) {
    startGroup(2);
    EXPECT_EQ(modem.take(), "AT+CPIN?\r");
    modem.answer("AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(G::PIN_String, QStringLiteral("READY"));
    EXPECT_EQ(G::PIN_Count, -1);
    EXPECT_EQ(Fenster1::Timer1()->Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(mainWindow().blind->Text(), QStringLiteral("AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n"));
}

// On a busy machine the program may come to the reply only when its time-out is due: the
// reply that came in time is read, not taken for silence and asked for again.
TEST_F(LegacyEngineTest, AReplyThatCameBeforeTheTimeOutIsReadWhenTheTimeOutComesFirst) {
    startGroup(2);
    EXPECT_EQ(modem.take(), "AT+CPIN?\r");
    modem.answerNow("AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n");
    clock.Advance(4000);
    modem.deliver();
    EXPECT_EQ(G::PIN_String, QStringLiteral("READY"));
    EXPECT_EQ(G::PIN_Count, -1);
    EXPECT_EQ(modem.take(), "");
}

TEST_F(LegacyEngineTest, LineThatComesWhileACommandWaitsToGoOutIsReadWithItsReply) {
    // An unsolicited report in the 1-s wait before the PIN query is written.
    answerAfter(500, "\r\n^RSSI:15\r\n");
    startGroup(2);
    EXPECT_EQ(modem.take(), "AT+CPIN?\r");
    EXPECT_EQ(Communication::GetBefehlStep(), 1);
    reply("AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n");
    EXPECT_EQ(G::PIN_String, QStringLiteral("READY"));
    EXPECT_EQ(G::PIN_Count, -1);
    EXPECT_EQ(modem.take(), "");
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(LegacyEngineTest, WatchdogEndsAStalledDialogue) {
    G::CPIN = false;
    Communication::SetBefehl(4, QStringLiteral("test"));
    Communication::SetBefehlStep(7, QStringLiteral("test"));  // a step that waits for nothing
    Communication::Message_Handler();
    mainWindow().arrows[3]->SetVisible(true);
    clock.Advance(49999);
    EXPECT_FALSE(G::Quitting());
    clock.Advance(1);
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_FALSE(mainWindow().arrows[3]->Visible());
}

TEST_F(LegacyEngineTest, GroupFiveSetsTheLongWatchdogAndAnIdleDispatchStopsIt) {
    startGroup(5);
    EXPECT_EQ(App::mDeadlockTimer->Period(), 300000);
    EXPECT_TRUE(mainWindow().arrows[3]->Visible());
    EXPECT_EQ(Communication::GetBefehl(), 5);
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeSingle);
    Communication::SetBefehl(0, QStringLiteral("test"));
    Communication::Message_Handler();
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeOff);
}

TEST_F(LegacyEngineTest, GroupWithoutARegisteredHandlerDispatchesNothing) {
    // Probing registers group 1; this program has no probing.
    startGroup(1);
    EXPECT_EQ(modem.take(), "");
    EXPECT_EQ(Communication::GetBefehl(), 1);
    EXPECT_FALSE(G::Quitting());
}

TEST_F(LegacyEngineTest, QuittingMakesTheNextDispatchEndTheProgramAndTheReceptionIgnoreData) {
    startGroup(2);
    modem.take();
    App::quit_immediately = -100;
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    EXPECT_TRUE(Communication::EmpfString.isEmpty());
    EXPECT_FALSE(G::Quitting());
    clock.Advance(2999);
    EXPECT_FALSE(G::Quitting());
    clock.Advance(1);  // the pending reply time-out dispatches
    EXPECT_TRUE(G::Quitting());
    EXPECT_TRUE(application->Quitting());
}

TEST_F(LegacyEngineTest, PortUtilities) {
    // Speed codes by baud text; an unknown text keeps the code but applies flow control.
    Communication::F_Config_SerialPort(QStringLiteral("57600"));
    EXPECT_EQ(G::Speed, 13);
    EXPECT_EQ(port().Baud(), 13);
    G::XOn = true;
    G::CTS = true;
    G::DTR = false;
    Communication::F_Config_SerialPort(QStringLiteral("460800"));
    EXPECT_EQ(port().Baud(), 13);
    EXPECT_TRUE(port().XON());
    EXPECT_TRUE(port().CTS());
    EXPECT_FALSE(port().DTR());

    // The flow-control retry: settings, then CTS off and applied, then only counting.
    G::CountTries = 0;
    Communication::F_Tries();
    EXPECT_EQ(G::SER, 2);
    EXPECT_EQ(G::Modem_Baud, QStringLiteral("115200"));
    EXPECT_TRUE(G::CTS);
    Communication::F_Tries();
    EXPECT_FALSE(G::CTS);
    EXPECT_EQ(port().Baud(), 14);
    EXPECT_FALSE(port().CTS());
    Communication::F_Tries();
    EXPECT_EQ(G::CountTries, 3);
}

TEST_F(LegacyEngineTest, PortThatCannotOpenTakesThreeTriesAndStaysClosed) {
    port().Close();
    G::Port_Open = false;
    rb::SerialPortDescriptor gone;
    gone.Path = QStringLiteral("/nonexistent/tty");
    port().SetSerialPort(gone);
    struct Case {
        bool accelerator;
        qint64 takes;
    } cases[] = {{false, 6000}, {true, 3000}};
    for (const auto& c : cases) {
        GlobalDBProperties::acceleratorEnabled = c.accelerator;
        const qint64 before = clock.Now();
        EXPECT_TRUE(Communication::F_Port_On());
        EXPECT_EQ(clock.Now() - before, c.takes);
        EXPECT_FALSE(G::Port_Open);
    }
    App::quit_immediately = -100;
    EXPECT_FALSE(Communication::F_Port_On());
    // A command for the closed port is not written, and the time-out still comes.
    App::quit_immediately = 0;
    startGroup(2);
    EXPECT_EQ(modem.take(), "");
    EXPECT_EQ(Fenster1::Timer1()->Mode(), rb::Timer::ModeSingle);
}

}  // namespace
