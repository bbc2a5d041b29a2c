// The operator selections the main window starts, on a virtual clock over a real
// pseudo-terminal: the commands each device family gets, that a reply is evaluated as it
// ends, and how an unanswered or refused run ends.
#include "../../ModemLink/tests/PtyModem.h"
#include "Clock.h"
#include "FensterTimedPleaseWait.h"
#include "NetworkJobsFixture.h"
#include "PhoneKessinY124.h"
#include "PushButton.h"
#include "SKLDev.h"
#include "WindowTryAgainOrAbort.h"
#include "klConnectionInfo.h"

#include <QAbstractItemView>

namespace {

namespace G = GlobalsAndUtils;

// Each test plays the card by hand: take() reads what the program sent, answer() writes the reply,
// and deliver() or advance() lets the program act on it.
class SelectionRunsTest : public NetworkJobsFixture {
  protected:
    void SetUp() override {
        NetworkJobsFixture::SetUp();
        port().SetSerialPort(modem.descriptor());
        ASSERT_TRUE(port().Open());
    }
    // Replies already written are handed over before the time moves, so they are evaluated at the
    // old time and not after a timer that falls due within the step.
    void advance(qint64 ms) {
        modem.deliver();
        clock.Advance(ms);
    }
    static QString network(const char* rest) { return NetworkJobsFixture::network(QString::fromLatin1(rest)); }
    rb::VirtualClock clock;
    modemlinktest::PtyModem modem;
};

TEST_F(SelectionRunsTest, EachFamilyGetsItsFirstStepAndSelectionCommand) {
    const struct {
        const char* what;
        int32_t family;
        bool kessinY124;
        bool roamcrestMaxEmea;
        // Null asks for the automatic selection instead of a picked row.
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
    // The selection command of a case is never answered, so its run is still open when the next
    // case begins. It is cancelled and its output dropped first, otherwise both would show up in
    // the next comparison.
    for (const auto& c : cases) {
        window().mStateControlerDail.cancel();
        modem.take();
        G::ModemTyp = c.family;
        App::mPhone = c.kessinY124 ? std::make_shared<PhoneKessinY124>(klPhone()) : std::make_shared<klPhone>();
        App::mPhone->sklDev = std::make_shared<SKLDev>();
        // The device id matters besides the family: both family 20 rows begin with ATI3, but the
        // one with the id looked up here expects COPS=1 and the one with id 1 expects COPS=4.
        App::mPhone->sklDev->DeviceId =
            c.roamcrestMaxEmea ? App::mPhone->sklDev->Value(QStringLiteral("DEVICE_OSTRAN_ROAMCREST_MAX_EMEA")) : 1;
        if (c.row)
            window().setActiveNetwork(network(c.row));
        else
            window().setActiveNetworkToAutomatic();
        EXPECT_EQ(modem.take(), std::string(c.first) + "\r") << c.what;
        // The reply begins with the echo of the command, as a card with echo on sends it; the
        // selection command may follow only after this OK.
        modem.answer(std::string(c.first) + "\r\r\nOK\r\n");
        advance(1000);
        EXPECT_EQ(modem.take(), std::string(c.selection) + "\r") << c.what;
        EXPECT_TRUE(window().mPopUpMenuRoamingInProgress) << c.what;
    }
}

TEST_F(SelectionRunsTest, APickedRowIsSelectedAsItsReplyEndsAndAnUnansweredSelectionEndsAt84) {
    G::ModemTyp = 0;
    App::ConnectionInfo = std::make_shared<klConnectionInfo>();
    const QString picked = network("DE T-Mobile * [ID: 26201]");
    // The flag is held while rows and index are prepared, so that these changes do not count as a
    // pick. The single AT read below shows that only the change to index 2 started a run.
    window().mPopUpMenuRoamingInProgress = true;
    setRows({text(399), network("DE Vodafone.de * [ID: 26202]"), picked, text(390)});
    popup().SetListIndex(-1);
    window().mPopUpMenuRoamingInProgress = false;
    popup().SetListIndex(2);  // the user's pick
    EXPECT_EQ(modem.take(), "AT\r");
    modem.answer("AT\r\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(modem.take(), "AT+COPS=1,2,\"26201\";+cops?\r");
    // The answer before its final result code ends nothing.
    modem.answer("AT+COPS=1,2,\"26201\";+cops?\r\r\n+COPS: 1,2,\"26201\",2\r\n");
    modem.deliver();
    EXPECT_TRUE(roomerShown());
    EXPECT_EQ(rows().first(), text(371) + QStringLiteral("100 ") + text(369));
    // The prefix marks a network that is requested but not yet confirmed; it is gone once the
    // final OK has been evaluated.
    EXPECT_EQ(App::ConnectionInfo->manualSelectedNetwork, QStringLiteral("<StateToSet>26201"));
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    // No virtual time has passed, so the reply itself ended the run and not a timer.
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_FALSE(roomerShown());
    EXPECT_EQ(App::ConnectionInfo->manualSelectedNetwork, QStringLiteral("26201"));
    EXPECT_EQ(rows(), (QStringList{network("DE Vodafone.de * [ID: 26202]"), picked, text(390), text(395)}));
    EXPECT_EQ(popup().Text(), picked);
    EXPECT_FALSE(window().mPopUpMenuRoamingInProgress);
    EXPECT_EQ(modem.take(), "");

    // No answer at all: the command again at 31 s and 61 s, then the clean-up at 84 s.
    advance(1000);
    modem.take();
    // The clock already stands at 1000 here, so the times of the second run are measured from its
    // own start.
    const qint64 start = clock.Now();
    window().setActiveNetwork(network("DE T-Mobile * [ID: 26201]"));
    EXPECT_EQ(modem.take(), "AT\r");
    modem.answer("AT\r\r\nOK\r\n");
    std::string sent;
    // Steps of one second let each repeat fall due and be collected in turn. The first of the
    // three commands is in the sum too, because the OK to AT is delivered only inside the first
    // advance().
    while (clock.Now() - start < 83000) {
        advance(1000);
        sent += modem.take();
    }
    const std::string selection = "AT+COPS=1,2,\"26201\";+cops?\r";
    EXPECT_EQ(sent, selection + selection + selection);
    EXPECT_TRUE(window().mPopUpMenuRoamingInProgress);
    EXPECT_TRUE(roomerShown());
    EXPECT_TRUE(rows().join(QLatin1Char('\n')).contains(text(371)));
    // The loop stopped at exactly 83000 with the run still open; this one step reaches 84000 and
    // must bring the whole clean-up.
    advance(1000);
    EXPECT_EQ(clock.Now() - start, 84000);
    EXPECT_FALSE(window().mPopUpMenuRoamingInProgress);
    EXPECT_FALSE(roomerShown());
    EXPECT_FALSE(rows().join(QLatin1Char('\n')).contains(text(371)));
    EXPECT_FALSE(FensterTimedPleaseWait::Get().Visible());
    EXPECT_FALSE(window().latestRun()->running());
    EXPECT_FALSE(port().mControlerActive);
}

TEST_F(SelectionRunsTest, ARowWithoutAnIdSendsNothing) {
    // The rows hold no digits, four digits and seven digits. The ids accepted in the tests above
    // have five or six, such as 26203 and 310410.
    for (const char* row : {"somewhere", "DE T-Mobile * [ID: 2620]", "1234567"}) {
        window().setActiveNetwork(network(row));
        EXPECT_EQ(modem.take(), "") << row;
        EXPECT_FALSE(window().latestRun()) << row;
        EXPECT_TRUE(rows().isEmpty()) << row;
    }
}

TEST_F(SelectionRunsTest, ScanRowsAppearAsTheListEndsAndThePopupOpensOnThem) {
    G::ModemTyp = 0;
    G::Force_OPS_Num = false;
    // As the network service check leaves it.
    popup().SetVisible(true);
    window().getReachableNetworks();
    EXPECT_EQ(modem.take(), "AT+cops=0\r");
    EXPECT_EQ(popup().ListIndex(), 0);
    modem.answer("AT+cops=0\r\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(modem.take(), "AT+cops=?\r");
    // The card answers at once; the list is read when it has ended.
    modem.answer("AT+cops=?\r\r\n+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),,(0-4),(0-2)\r\n");
    modem.deliver();
    // The list line has arrived, but without its final result code nothing of it may reach the
    // rows and the popup stays closed.
    EXPECT_FALSE(rows().join(QLatin1Char('\n')).contains(QStringLiteral("26201")));
    EXPECT_FALSE(popup().view()->isVisible());
    modem.answer("\r\nOK\r\n");
    modem.deliver();
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_TRUE(rows().join(QLatin1Char('\n')).contains(QStringLiteral("26201")))
        << rows().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(roomerShown());
    EXPECT_TRUE(popup().view()->isVisible());
    popup().hidePopup();
    // Five further minutes show that no timer of the finished scan is left to send a command.
    advance(300000);
    EXPECT_EQ(modem.take(), "");
}

TEST_F(SelectionRunsTest, ScanAnsweredByAnErrorAsksAtOnceWhetherToTryAgain) {
    G::ModemTyp = 0;
    G::Force_OPS_Num = false;
    // The handler has to be in place before the error is delivered, because the window opens while
    // deliver() runs. The cast to a reference throws if another window comes up.
    responder.OnModal([](rb::Window& w) { dynamic_cast<WindowTryAgainOrAbort&>(w).PushButtonAbort->Push(); });
    window().getReachableNetworks();
    modem.answer("AT+cops=0\r\r\nOK\r\n");
    modem.deliver();
    modem.answer("AT+cops=?\r\r\n+CME ERROR: 30\r\n");
    modem.deliver();
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_EQ(responder.ModalWindows(), QStringList{QStringLiteral("WindowTryAgainOrAbort")});
    // Both commands are read in one go, which also proves that nothing was sent after the abort.
    EXPECT_EQ(modem.take(), "AT+cops=0\rAT+cops=?\r");
    EXPECT_FALSE(rows().join(QLatin1Char('\n')).contains(text(370)));
    EXPECT_FALSE(roomerShown());
    advance(300000);
    EXPECT_EQ(modem.take(), "");
}

}  // namespace
