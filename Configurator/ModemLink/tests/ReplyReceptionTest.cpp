// The legacy reply reception: error judging, the device families' fix-ups and the waited-out
// no-signal and no-service replies, on a virtual clock over a real pseudo-terminal.
#include "PtyFixture.h"
#include "ReceiveStrFilterKessin.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class ReplyReceptionTest : public PtyFixture {
  protected:
    void SetUp() override { PtyFixture::SetUp(); }
    // One reply as the reception sees it after `command` was sent; the engine is idle, so
    // the dispatch at the end runs no handler.
    void receive(const char* command, const std::string& text) {
        // SendeString tells the reception which command the reply belongs to. All of this must be
        // set before reply(), which runs the reception before it returns. Clearing Response and
        // EmpfString makes sure that what the test reads afterwards comes from this reply.
        G::SendeString = QString::fromLatin1(command);
        Communication::AntwortString = G::AOK;
        Communication::EmpfString.clear();
        G::Response.clear();
        reply(text);
    }
};

// The same text is judged by family: "+CSQ: 12,99" without an OK passes for type 2 and is set
// aside for type 13. A reply set aside leaves EmpfString empty and reports SERIALDATAEMPTY; a
// tolerated error is replaced by "OK\r", so the handlers see a success.
TEST_F(ReplyReceptionTest, RepliesByFamily) {
    struct Case {
        const char* name;
        int type;
        const char* command;
        std::string reply;
        const char* empf;
        const char* response;
        int opsCount;
    } cases[] = {
        {"any reply passes outside the checked families", 2, "AT+CSQ\r", "+CSQ: 12,99\r\n", "+CSQ: 12,99\r\n",
         "SERIALDATA", 0},
        {"incomplete reply set aside", 13, "AT+CSQ\r", "+CSQ: 12,99\r\n", "", "SERIALDATAEMPTY", 0},
        {"error reply handed on", 13, "AT+CSQ\r", "\r\nERROR\r\n", "\r\nERROR\r\n", "SERIALDATA", 0},
        {"no signal counted", 13, "AT+CSQ\r", "+CSQ: 99,99\r\nOK\r\n", "", "SERIALDATAEMPTY", 1},
        {"no service counted", 20, "AT+COPS?\r", "+COPS: 0\r\nOK\r\n", "", "SERIALDATAEMPTY", 1},
        {"limited service counted", 15, "AT+COPS?\r", "limited service\r\nOK\r\n", "", "SERIALDATAEMPTY", 1},
        {"STC lines removed", 10, "AT\r", "+STC: 81\r\nOK\r\n+STC: 25", "\r\nOK\r\n", "SERIALDATA", 0},
        {"tolerated error of the power-on", 2, "AT+CFUN=1\r", "ERROR\r\n", "OK\r", "SERIALDATA", 0},
        {"Sierra band command error made OK", 17, "AT!UARTOnly\r", "ERROR\r\n", "OK\r", "SERIALDATA", 0},
        {"Huawei SYSCFG error made OK", 29, "AT^SYSCFG=2,2\r", "ERROR\r\n", "OK\r", "SERIALDATA", 0},
        {"indicator not ready", 14, "AT+CSQ\r", "+CIND: 5,0\r\nOK\r\n", "", "SERIALDATAEMPTY", 0},
        {"equipment error on the operator query", 14, "AT+COPS?\r", "+CME ERROR: 30\r\n", "", "", 0},
    };
    for (const auto& c : cases) {
        // Counters and flags would otherwise pass from case to case, and OPS_Count could not be
        // compared with 0 or 1. Port_Open is set by hand after the reset because the fixture's
        // port stays open throughout, and the family comes last so that the start settings cannot
        // replace it.
        G::reset();
        DialupNetwork::Make_Shortcuts();
        G::Make_Startsettings();
        G::SER = 2;
        G::Port_Open = true;
        G::ModemTyp = c.type;
        receive(c.command, c.reply);
        EXPECT_EQ(Communication::EmpfString, QString::fromStdString(c.empf)) << c.name;
        EXPECT_EQ(G::Response, QString::fromLatin1(c.response)) << c.name;
        EXPECT_EQ(G::OPS_Count, c.opsCount) << c.name;
    }
    // The last case switched to manual operator selection.
    EXPECT_TRUE(G::OPS_Manually);
    // Relies on the operator query's case staying last in the table, since a further case would
    // begin with a reset.
    EXPECT_TRUE(mainWindow().opsManually->Value());
}

// The count runs on between the calls, as receive() does not touch it. The sixth reply without
// signal is no longer held back: it goes on as "LEER" with SERIALDATA, so the engine gets an
// answer instead of waiting for a signal without end.
TEST_F(ReplyReceptionTest, NoSignalIsSetAsideFiveTimesThenHandedOnAsLeer) {
    G::ModemTyp = 13;
    for (int i = 1; i <= 5; ++i) {
        receive("AT+CSQ\r", "+CSQ: 99,99\r\nOK\r\n");
        EXPECT_EQ(G::Response, QStringLiteral("SERIALDATAEMPTY")) << i;
    }
    receive("AT+CSQ\r", "+CSQ: 99,99\r\nOK\r\n");
    EXPECT_EQ(Communication::EmpfString, QStringLiteral("LEER"));
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATA"));
}

TEST_F(ReplyReceptionTest, BandOfARoamcrestCardAndTheWaitForAnOperator) {
    G::ModemTyp = 10;
    // A marker value: the first reply has no _OSBM line and must leave it alone, and the second
    // must replace it with "4".
    G::OSBM_RC = QStringLiteral("x");
    receive("AT+COPS?\r", "+COPS: 0,0,\"A\"\r\nOK\r\n");
    EXPECT_EQ(G::OSBM_RC, QStringLiteral("x"));
    receive("AT_OSBM?;+COPS?\r", "_OSBM: 4\r\n+COPS: 0,0,\"A\"\r\nOK\r\n");
    EXPECT_EQ(G::OSBM_RC, QStringLiteral("4"));

    // A ZTE device without an operator yet: 20 s, then set aside.
    G::ModemTyp = 30;
    const qint64 before = clock.Now();
    receive("AT+COPS?\r", "+COPS: 2\r\nOK\r\n");
    // The 20 seconds pass on the virtual clock, inside receive().
    EXPECT_EQ(clock.Now() - before, 20000);
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATAEMPTY"));
    receive("AT+COPS?\r", "+COPS: 0,0,\"A\"\r\nOK\r\n");
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATA"));
    // The reply with an operator does not put the count back to 0.
    EXPECT_EQ(G::OPS_Count, 2);
}

// A reply counts as ended by an OK or an error line with its line end. The last row lacks only the
// final "\r\n" after OK and still waits the full 2000 ms, since more could follow.
TEST_F(ReplyReceptionTest, EndedReplyIsReadAtOnceAndAnUnfinishedOneAfterItsTwoSeconds) {
    G::ModemTyp = 2;
    const struct {
        const char* reply;
        qint64 waitedMs;
    } cases[] = {{"+CSQ: 12,99\r\n\r\nOK\r\n", 0},
                 {"\r\n+CME ERROR: 10\r\n", 0},
                 {"\r\nERROR\r\n", 0},
                 {"+CSQ: 12,99\r\n", 2000},
                 {"+CSQ: 12,99\r\n\r\nOK", 2000}};
    for (const auto& c : cases) {
        const qint64 before = clock.Now();
        receive("AT+CSQ\r", c.reply);
        EXPECT_EQ(clock.Now() - before, c.waitedMs) << c.reply;
        // The whole reply was read, in one go.
        if (!QString::fromLatin1(c.reply).contains(QStringLiteral("ERROR")))
            EXPECT_EQ(Communication::EmpfString, QString::fromLatin1(c.reply)) << c.reply;
    }
}

// The rest of a reply that comes during the wait ends it then, not at the next part of the wait.
TEST_F(ReplyReceptionTest, AReplyEndedDuringTheWaitIsReadWhenItsEndComes) {
    G::ModemTyp = 2;
    // The times all lie inside the 2000 ms wait, from close to its start to close to its end.
    for (const qint64 endAfter : {30, 100, 260, 1900}) {
        const qint64 before = clock.Now();
        // Must be set up before receive(), which does not return until the wait is over; the timer
        // then fires in the middle of it.
        answerAfter(endAfter, "\r\nOK\r\n");
        receive("AT+CSQ\r", "+CSQ: 12,99\r\n");
        EXPECT_EQ(clock.Now() - before, endAfter);
        // Both parts arrive as one reply, in the order sent.
        EXPECT_EQ(Communication::EmpfString, QStringLiteral("+CSQ: 12,99\r\n\r\nOK\r\n")) << endAfter;
    }
}

TEST_F(ReplyReceptionTest, EmptyReadsAreRetriedThenReportedEmpty) {
    G::ModemTyp = 2;
    G::SendeString = QStringLiteral("AT\r");
    const qint64 before = clock.Now();
    // Called directly, since a line without bytes would not raise the event. The waits between the
    // reads add up to 6000 ms before the reply is reported as empty.
    port().Event_DataAvailable();  // an event without data
    EXPECT_EQ(clock.Now() - before, 2000 + 1000 + 1000 + 2000);
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATAEMPTY"));
}

TEST_F(ReplyReceptionTest, EchoOfThePinCommandIsSetAsideAndThePinNeverShown) {
    G::ModemTyp = 16;
    G::SendeString = QStringLiteral("AT+CPIN=\"1234\"\r");
    // Waiting for the command itself means that its echo is expected next. The test does not use
    // receive() because that would set AntwortString to AOK. Once the echo has come, the reception
    // switches to AOK itself, and the OK sent below is then handed on.
    Communication::AntwortString = G::SendeString;
    modem.answer("AT+CPIN=\"1234\"\r");
    modem.deliver();
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATAEMPTY"));
    EXPECT_EQ(Communication::AntwortString, G::AOK);
    EXPECT_FALSE(mainWindow().blind->Text().contains(QStringLiteral("1234")));
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATA"));
}

// The filter takes out the *EMWI text but leaves its line end, hence the leading "\r\n" in the
// result.
TEST_F(ReplyReceptionTest, KessinFilterCleansTheReplyBeforeTheChecks) {
    G::ModemTyp = 14;
    G::recvStrFilter = std::make_shared<ReceiveStrFilterKessin>();
    receive("AT+CSQ\r", "*EMWI: 1,1\r\n+CSQ: 12,99\r\nOK\r\n");
    EXPECT_EQ(Communication::EmpfString, QStringLiteral("\r\n+CSQ: 12,99\r\nOK\r\n"));
}

TEST_F(ReplyReceptionTest, DataWhileStateMachineOwnsThePortStaysBuffered) {
    mainWindow().Show();
    // From here the state machine reads the port, so the legacy reception must neither take the
    // data nor set Response.
    port().klStatedSerialInit();
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(G::Response, QString());
    // deliver() has already waited for the line to be empty, so these bytes come from the port's
    // own buffer, complete and unread.
    EXPECT_EQ(port().ReadAll(), QStringLiteral("\r\nOK\r\n"));
}

TEST_F(ReplyReceptionTest, PortThatGoesWithItsWindowDuringTheReadWaitIsLeftAlone) {
    // The user's quit is taken during the wait before the reply is read; it closes the
    // hidden window and the port with it.
    rb::Timer closing;
    closing.SetAction([this] {
        delete settingsWindow;
        // Cleared so that nothing deletes the window a second time through this pointer.
        settingsWindow = nullptr;
    });
    // 1000 ms falls inside the 2000 ms wait, which happens because the reply sent below has no
    // final OK. With an ended reply the read would be over before the window goes.
    closing.SetPeriod(1000);
    closing.SetMode(rb::Timer::ModeSingle);
    receive("AT+CSQ\r", "\r\n+CSQ: 12,99\r\n");
    EXPECT_EQ(Fenster1::Current(), nullptr);
    // Still empty from receive(): after the wait the reception must notice that its port is gone
    // and not read from it.
    EXPECT_TRUE(Communication::EmpfString.isEmpty());
}

}  // namespace
