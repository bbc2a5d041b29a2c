// The AT step state machine on a virtual clock over a real pseudo-terminal: what is sent
// when, how replies complete steps, re-sends, the overall stop and the port hand-back.
#include "KlStateATcommand.h"
#include "KlStateControlerSerial.h"
#include "ModemLinkFixture.h"
#include "Preferences.h"
#include "PtyModem.h"

#include <QTemporaryDir>

namespace {

using namespace modemlinktest;

// Builds runs of KlStateATcommand steps, lets KlStateControlerSerial drive them over the port and
// checks what the modem receives and which hooks are called. A run is initialised with its steps
// and an overall limit in seconds, given its hooks and then started; a finished reply sends the
// next step, while a tick without one sends the same step again. RecordingHook serves as both
// result and time-out hook, so a test can tell a run that succeeded from one that was given up.
// The port's mControlerActive flag shows whether a run still holds the port.
struct RecordingHook : StateResultHook, StateControlerTimeoutHook {
    void handleStateResult(const QString& reply) override { results << reply; }
    void handleTimeOut() override { ++timeouts; }
    QStringList results;
    int timeouts = 0;
};

class StateMachineTest : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        mainWindow().Show();
        port().SetSerialPort(modem.descriptor());
        ASSERT_TRUE(port().Open());
        port().klStatedSerialInit();
    }
    // Only a step made with withHook reports its reply to the shared hook; the others complete
    // silently.
    std::shared_ptr<KlStateATcommand> step(int seconds, const char* command, bool withHook = false) {
        auto s = std::make_shared<KlStateATcommand>(port(), seconds, QString::fromLatin1(command));
        if (withHook) s->setResultHook(hook);
        return s;
    }
    // Runs the clock in steps so the port's events are delivered between them.
    void advance(qint64 ms) {
        modem.deliver();
        clock.Advance(ms);
    }
    // Members are destroyed in reverse order, so the controller and its timers go first, while the
    // clock, the modem and the hook still exist.
    rb::VirtualClock clock;
    PtyModem modem;
    std::shared_ptr<RecordingHook> hook = std::make_shared<RecordingHook>();
    KlStateControlerSerial controller;
};

TEST_F(StateMachineTest, EachEndedReplyMovesTheRunOnAtOnceAndTheLastHandsThePortBack) {
    controller.initKlStateControlerSerial({step(80, "AT+cops=0"), step(110, "AT+cops=?", true)}, 300);
    controller.setTimeOutHook(hook);
    // The port is claimed by the initialisation, before start is called.
    EXPECT_TRUE(port().mControlerActive);
    controller.start();
    EXPECT_EQ(modem.take(), "AT+cops=0\r");
    // The echo alone ends nothing; the final "OK" sends the next step.
    modem.answer("AT+cops=0\r");
    modem.deliver();
    EXPECT_EQ(modem.take(), "");
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(modem.take(), "AT+cops=?\r");
    modem.answer("\r\n+COPS: (2,\"A\",\"A\",\"26201\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
    modem.deliver();
    ASSERT_EQ(hook->results.size(), 1);
    EXPECT_TRUE(hook->results[0].contains(QStringLiteral("26201")));
    // No time has passed: both steps were completed by the arrival of their replies, not by a
    // timer.
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_FALSE(controller.running());
    EXPECT_FALSE(port().mControlerActive);
    // This goes past both step times and the 300 s limit, so a timer left running would show up as
    // a time-out, a second result or another command.
    advance(300000);
    EXPECT_EQ(hook->timeouts, 0);
    EXPECT_EQ(hook->results.size(), 1);
    EXPECT_EQ(modem.take(), "");
}

TEST_F(StateMachineTest, UnfinishedReplyIsSentAgainAtEveryTickAndTheHookGetsEveryReply) {
    controller.initKlStateControlerSerial({step(30, "AT+COPS=1,2,\"26202\";+cops?", true)}, 300);
    controller.start();
    EXPECT_EQ(modem.take(), "AT+COPS=1,2,\"26202\";+cops?\r");
    modem.answer("AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 0\r\n");
    // The reply has text but no final result line, so the step waits out its 30 s and is sent
    // again at exactly 30,000 ms.
    advance(29999);
    EXPECT_EQ(modem.take(), "");
    advance(1);
    EXPECT_EQ(modem.take(), "AT+COPS=1,2,\"26202\";+cops?\r");
    // An echo holding "ok" and an operator named "Rokko" complete nothing.
    modem.answer("AT+cops=ok\r\n+COPS: 1,0,\"Rokko\"\r\n");
    advance(30000);
    EXPECT_EQ(modem.take(), "AT+COPS=1,2,\"26202\";+cops?\r");
    // A final "OK" split over two reads is still found, as its second part arrives.
    modem.answer("\r\nO");
    modem.deliver();
    EXPECT_TRUE(hook->results.isEmpty());
    modem.answer("K\r\n");
    modem.deliver();
    ASSERT_EQ(hook->results.size(), 1);
    // The text of the earlier, unfinished replies is kept across the re-sends and handed over
    // together with the last one.
    EXPECT_TRUE(hook->results[0].contains(QStringLiteral("+COPS: 0")));
    EXPECT_TRUE(hook->results[0].contains(QStringLiteral("Rokko")));
    // The second re-send was at 60,000 ms and the final OK completed the step at that same moment,
    // without waiting for the tick at 90,000 ms.
    EXPECT_EQ(clock.Now(), 60000);
    advance(60000);
    EXPECT_EQ(modem.take(), "");
}

TEST_F(StateMachineTest, ReplyEndedByAnErrorEndsTheRunAtOnceAsItsTimeOutWould) {
    const struct {
        const char* reply;
    } cases[] = {{"\r\nERROR\r\n"}, {"\r\n+CME ERROR: 30\r\n"}, {"\r\n+cme error: no network service\r\n"}};
    for (const auto& c : cases) {
        KlStateControlerSerial run;
        // A fresh hook for each case starts the count at 0; the fixture's hook, attached to the
        // second step, must stay empty throughout.
        auto timeouts = std::make_shared<RecordingHook>();
        run.initKlStateControlerSerial({step(80, "AT+cops=0"), step(110, "AT+cops=?", true)}, 300);
        run.setTimeOutHook(timeouts);
        port().klStatedSerialInit();
        run.start();
        modem.answer("AT+cops=0\r\r\nOK\r\n");
        modem.deliver();
        EXPECT_EQ(modem.take(), "AT+cops=0\rAT+cops=?\r") << c.reply;
        // Half an error line ends nothing yet.
        const std::string reply = c.reply;
        // The first six characters include the leading CR LF, so the port has seen only "ERRO" or
        // "+CME" (in either case) so far.
        modem.answer(reply.substr(0, 6));
        modem.deliver();
        EXPECT_EQ(timeouts->timeouts, 0) << c.reply;
        modem.answer(reply.substr(6));
        modem.deliver();
        // An error reports through the time-out hook, not the result hook, though the step still
        // had its 110 s to run.
        EXPECT_EQ(timeouts->timeouts, 1) << c.reply;
        EXPECT_TRUE(hook->results.isEmpty()) << c.reply;
        EXPECT_FALSE(run.running()) << c.reply;
        EXPECT_FALSE(port().mControlerActive) << c.reply;
        advance(300000);
        EXPECT_EQ(modem.take(), "") << c.reply;
        EXPECT_EQ(timeouts->timeouts, 1) << c.reply;
    }
}

TEST_F(StateMachineTest, OverallTimeOutStopsOnceFromInitialisationAndClearsThePortFlag) {
    controller.initKlStateControlerSerial({step(80, "AT+cops=0"), step(110, "AT+cops=?", true)}, 100);
    controller.setTimeOutHook(hook);
    advance(10000);  // the overall time-out counts from initialisation
    controller.start();
    EXPECT_EQ(modem.take(), "AT+cops=0\r");
    // At 90 s the first step's 80 s are over and it is sent again; 10 s later the overall 100 s
    // end the run, although the repeated step has 70 s left.
    advance(80000);
    EXPECT_EQ(modem.take(), "AT+cops=0\r");
    advance(10000);
    EXPECT_EQ(hook->timeouts, 1);
    EXPECT_FALSE(port().mControlerActive);
    EXPECT_FALSE(controller.running());
    // Stopping a run that has already ended must not call the time-out hook a second time.
    controller.stopNow();
    EXPECT_EQ(hook->timeouts, 1);
    advance(200000);
    EXPECT_EQ(modem.take(), "");
}

// The card pulled out while a scan waits: the user is told at once, and the run ends
// without sending again and without its retry question.
TEST_F(StateMachineTest, AModemThatVanishesDuringAScanIsToldAtOnceAndTheRunEndsQuietly) {
    controller.initKlStateControlerSerial({step(80, "AT+cops=0"), step(110, "AT+cops=?", true)}, 300);
    controller.setTimeOutHook(hook);
    controller.start();
    EXPECT_EQ(modem.take(), "AT+cops=0\r");
    modem.answer("AT+cops=0\r\r\nOK\r\n");
    advance(80000);
    EXPECT_EQ(modem.take(), "AT+cops=?\r");
    const qint64 before = clock.Now();
    modem.hangUp();
    // Loss of the line is noticed through real events, so this waits for the message; the check
    // below allows at most 5 s of program time for it.
    EXPECT_TRUE(PtyModem::runUntil([this] { return !responder.Messages().isEmpty(); }));
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_LE(clock.Now() - before, 5000);
    // Together with the 80 s before, this passes the 300 s limit, where a run still alive would
    // have called the time-out hook.
    clock.Advance(300000);
    EXPECT_FALSE(controller.running());
    EXPECT_EQ(hook->timeouts, 0);
    EXPECT_TRUE(hook->results.isEmpty());
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
}

TEST_F(StateMachineTest, GoalAlreadyWaitingCompletesTheFirstStepWithoutSendingIt) {
    rb::StaticText display(mainWindow(), {QStringLiteral("Display"), {0, 0, 100, 20}});
    controller.initKlStateControlerSerial({step(1, "AT"), step(30, "AT+cops=0;+cops?", true)}, 84);
    controller.setStateDisplayHook(&display);
    // The OK is delivered before start, so the AT step finds its goal met and the first command on
    // the line is already the second step's.
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    controller.start();
    EXPECT_EQ(modem.take(), "AT+cops=0;+cops?\r");
    EXPECT_EQ(display.Text(), QStringLiteral("Stateindex 0"));
    modem.answer("\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n");
    advance(30000);
    // The closing text is appended straight behind the index, with no separator.
    EXPECT_EQ(display.Text(), QStringLiteral("Stateindex 0States abgeschlossen\r"));
    EXPECT_EQ(hook->results.size(), 1);
}

TEST_F(StateMachineTest, EdgeRuns) {
    // An empty run is over at its first tick.
    controller.initKlStateControlerSerial({}, 84);
    controller.start();
    advance(1000);
    EXPECT_FALSE(controller.running());

    // An overall time-out of 0 is refused and told to the developer.
    KlStateControlerSerial zero;
    zero.initKlStateControlerSerial({step(1, "AT")}, 0);
    EXPECT_TRUE(responder.Messages().contains(
        QStringLiteral("StateControler.Statecontroler  has a parammeter stoptimeoutsec = 0; This makes no sense!")));

    // Steps on an infrared port take four times as long.
    rb::SerialPortDescriptor irda = modem.descriptor(QStringLiteral("IrDA-IrCOMMch-b"));
    port().SetSerialPort(irda);
    KlStateControlerSerial infrared;
    auto slow = step(10, "AT");
    // The port's name decides the factor, so the descriptor is set beforehand. The 10 s step
    // becomes 40 s, which the action timer takes as its period, and the 20 s limit becomes 80 s.
    infrared.klStateControlerSerialtemp({slow}, 20);
    EXPECT_EQ(slow->mTimeout, 40000);
    EXPECT_EQ(infrared.mStopTimer->Period(), 80000);
    EXPECT_EQ(infrared.mActionTimer->Period(), 40000);
}

TEST_F(StateMachineTest, ReadsGoToTheTerminalFieldOnlyWithTheTerminalLogSetAndThePinIsMasked) {
    QTemporaryDir dir;
    App::Preferences =
        std::make_shared<Preferences>(QStringLiteral("Tessaline.ini"), rb::ClassicPath::FromPOSIX(dir.path(), true));
    auto quiet = step(1, "AT");
    quiet->setReplyHook(mainWindow().terminal);
    // The preference is read when the hook is set: without it the field is dropped, and adding the
    // preference later concerns only steps hooked up after that.
    EXPECT_EQ(quiet->mrefEditDebugFieldReply, nullptr);
    App::Preferences->add(QStringLiteral("EnableTerminalLog"), QStringLiteral("TRUE"), false);
    auto echoing = step(1, "AT");
    echoing->setReplyHook(mainWindow().terminal);
    modem.answer("AT+CPIN=\"1234\"\r\r\nOK\r\n");
    modem.deliver();
    // checkgoal is called directly, without a controller; it finds the final OK and writes the
    // text it read to the field.
    EXPECT_TRUE(echoing->checkgoal());
    // A lone CR and a CR LF pair each become one line feed, so "\r\r\n" gives two.
    EXPECT_EQ(mainWindow().terminal->Text(), QStringLiteral("\nAT+CPIN=\"****\"\n\nOK\n"));
}

}  // namespace
