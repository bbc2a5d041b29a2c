// The operator selections the main window starts, on a virtual clock over a real
// pseudo-terminal: the commands each device family gets, when the reply is evaluated, and
// how an unanswered selection ends.
#include "KlStateControlerSerial.h"
#include "ModemLinkFixture.h"
#include "PhoneKessinY124.h"
#include "PtyModem.h"
#include "SKLDev.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

// Calls the Fenster6Operations entry points directly, plays the modem's side of the line through
// PtyModem and compares the bytes the program sends. A test queues an answer, then calls advance,
// which hands it to the port and moves the time to the next point of interest, so an answer must
// be queued before the advance that should see it. Fenster6Operations, GlobalsAndUtils and App
// hold static state, which outlives a single run: a second selection in the same test therefore
// starts with a reset and an emptied modem buffer.
class SelectionRunsTest : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        mainWindow().Show();
        port().SetSerialPort(modem.descriptor());
        ASSERT_TRUE(port().Open());
    }
    // The modem's bytes reach the port before the time moves, so a timer that fires within these
    // ms already finds them.
    void advance(qint64 ms) {
        modem.deliver();
        clock.Advance(ms);
    }
    // Builds a popup row with its bracketed prefix, so the ID has to be found behind another pair
    // of square brackets.
    static QString network(const char* rest) { return QStringLiteral("[") + text(389) + QStringLiteral("] ") + rest; }
    rb::VirtualClock clock;
    PtyModem modem;
};

TEST_F(SelectionRunsTest, EachFamilyGetsItsFirstStepAndSelectionCommand) {
    const struct {
        const char* what;
        int32_t family;
        bool kessinY124;
        bool roamcrestMaxEmea;
        // A null row stands for the automatic selection; the loop then calls
        // setActiveNetworkToAutomatic instead of passing a row.
        const char* row;
        const char* first;
        const char* selection;  // empty: the automatic selection
    } cases[] = {
        {"plain phone", 0, false, false, "DE T-Mobile * [ID: 26201]", "AT", "AT+COPS=1,2,\"26201\";+cops?"},
        {"older Roamcrest card", 10, false, false, "DE T-Mobile * [ID: 26201]", "ATI3", "AT+COPS=4,2,\"26201\";+cops?"},
        {"Kessin Y124", 14, true, false, "DE T-Mobile * [ID: 26201]", "AT", "AT+COPS=4,2,\"26201\";+cops?"},
        {"Ostran 3G device", 20, false, false, "DE T-Mobile * [ID: 26201]", "ATI3", "AT+COPS=4,2,\"26201\";+cops?"},
        {"Roamcrest Max EMEA", 20, false, true, "DE T-Mobile * [ID: 26201]", "ATI3", "AT+COPS=1,2,\"26201\";+cops?"},
        {"three-digit network code", 0, false, false, "US AT&T * [ID: 310410]", "AT", "AT+COPS=1,2,\"310410\";+cops?"},
        {"operator the database lacks", 0, false, false, "26203", "AT", "AT+COPS=1,2,\"26203\";+cops?"},
        {"automatic, older Roamcrest card", 10, false, false, nullptr, "ATI3", "AT_OSBM?;+COPS=3,2;+cops=0;+cops?"},
        {"automatic, family 14", 14, false, false, nullptr, "AT", "AT+COPS=0;+COPS=3,2;+cops?"},
        {"automatic, any other", 0, false, false, nullptr, "AT", "AT+cops=0;+cops?"},
    };
    for (const auto& c : cases) {
        // Ends what the previous case left in progress; the take after it throws away bytes
        // already sent, so the next comparison sees this case alone.
        Fenster6Operations::reset();
        modem.take();
        G::ModemTyp = c.family;
        App::mPhone = c.kessinY124 ? std::make_shared<PhoneKessinY124>(klPhone()) : std::make_shared<klPhone>();
        App::mPhone->sklDev = std::make_shared<SKLDev>();
        // The device id counts beside the family: family 20 gets AT+COPS=4 with id 1, but
        // AT+COPS=1 with the EMEA id.
        App::mPhone->sklDev->DeviceId =
            c.roamcrestMaxEmea ? App::mPhone->sklDev->Value(QStringLiteral("DEVICE_OSTRAN_ROAMCREST_MAX_EMEA")) : 1;
        if (c.row)
            Fenster6Operations::setActiveNetwork(network(c.row));
        else
            Fenster6Operations::setActiveNetworkToAutomatic();
        EXPECT_EQ(modem.take(), std::string(c.first) + "\r") << c.what;
        // The answer repeats the command before the result, as a modem with its echo on does.
        modem.answer(std::string(c.first) + "\r\r\nOK\r\n");
        advance(1000);
        EXPECT_EQ(modem.take(), std::string(c.selection) + "\r") << c.what;
        EXPECT_TRUE(Fenster6Operations::mPopUpMenuRoamingInProgress) << c.what;
    }
}

TEST_F(SelectionRunsTest, AReplyIsReadAt31SecondsAndAnUnansweredSelectionEndsAt84) {
    G::ModemTyp = 0;
    Fenster6Operations::setActiveNetwork(network("DE T-Mobile * [ID: 26201]"));
    modem.answer("AT\r\r\nOK\r\n");
    advance(1000);
    // Nothing was taken since the start, so both commands come out together, in the order they
    // were sent.
    ASSERT_EQ(modem.take(), "AT\rAT+COPS=1,2,\"26201\";+cops?\r");
    modem.answer("AT+COPS=1,2,\"26201\";+cops?\r\r\n+COPS: 1,2,\"26201\",2\r\n\r\nOK\r\n");
    // 1,000 ms have passed already, so this stops at 30,999 ms, one short of the evaluation; the
    // run must still count as in progress although the answer came long before.
    advance(29999);
    EXPECT_TRUE(Fenster6Operations::mPopUpMenuRoamingInProgress);
    advance(1);
    EXPECT_EQ(clock.Now(), 31000);
    EXPECT_FALSE(Fenster6Operations::mPopUpMenuRoamingInProgress);
    EXPECT_FALSE(mainWindow().roomer->Visible());

    // No answer at all: the command again at 31 s and 61 s, then the clean-up at 84 s.
    Fenster6Operations::reset();
    modem.take();
    const qint64 start = clock.Now();
    Fenster6Operations::setActiveNetwork(network("DE T-Mobile * [ID: 26201]"));
    EXPECT_EQ(modem.take(), "AT\r");
    modem.answer("AT\r\r\nOK\r\n");
    int selections = 0;
    // Each pass moves 1 s and empties the buffer, so a command counts only if it is the sole
    // output of its second. The sends at 1, 31 and 61 s make three; the next would fall at 91 s,
    // after the end of the run.
    while (clock.Now() - start < 83000) {
        advance(1000);
        if (modem.take() == "AT+COPS=1,2,\"26201\";+cops?\r") ++selections;
    }
    EXPECT_EQ(selections, 3);
    EXPECT_TRUE(Fenster6Operations::mPopUpMenuRoamingInProgress);
    EXPECT_TRUE(mainWindow().roomer->Visible());
    advance(1000);
    EXPECT_FALSE(Fenster6Operations::mPopUpMenuRoamingInProgress);
    EXPECT_FALSE(mainWindow().roomer->Visible());
    EXPECT_FALSE(Fenster6Operations::mStateControlerDail->running());
    EXPECT_FALSE(port().mControlerActive);
}

TEST_F(SelectionRunsTest, ARowWithoutAnIdSendsNothing) {
    // An ID has five or six digits, as 26201 and 310410 above; four digits in brackets or seven
    // bare ones are refused.
    for (const char* row : {"somewhere", "DE T-Mobile * [ID: 2620]", "1234567"}) {
        Fenster6Operations::setActiveNetwork(network(row));
        EXPECT_EQ(modem.take(), "") << row;
        // The pointer itself must stay null: a refused row does not even create a controller.
        EXPECT_FALSE(Fenster6Operations::mStateControlerDail) << row;
    }
}

TEST_F(SelectionRunsTest, ScanRowsAppearOnlyAt190Seconds) {
    G::ModemTyp = 0;
    G::Force_OPS_Num = false;
    Fenster6Operations::getReachableNetworks();
    EXPECT_EQ(modem.take(), "AT+cops=0\r");
    EXPECT_EQ(mainWindow().popup->ListIndex(), 0);
    modem.answer("AT+cops=0\r\r\nOK\r\n");
    advance(80000);
    EXPECT_EQ(modem.take(), "AT+cops=?\r");
    // The card answers at once; the list is read one full step time later.
    modem.answer("AT+cops=?\r\r\n+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),,(0-4),(0-2)\r\n\r\nOK\r\n");
    // 80,000 + 109,999 = 189,999 ms, the last moment at which the rows must still lack the
    // network.
    advance(109999);
    EXPECT_FALSE(mainWindow().rows().join(QLatin1Char('\n')).contains(QStringLiteral("26201")));
    advance(1);
    EXPECT_EQ(clock.Now(), 190000);
    EXPECT_TRUE(mainWindow().rows().join(QLatin1Char('\n')).contains(QStringLiteral("26201")))
        << mainWindow().rows().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(mainWindow().roomer->Visible());
}

}  // namespace
