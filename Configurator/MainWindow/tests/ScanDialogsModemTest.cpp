// The operator scan's and selection's dialogs over the modem simulator on the real serial
// port (program time scaled down): the please-wait window while the modem searches, the
// try-again question when no operators come back, and the question after a selection the
// modem refused.
#include "EventWait.h"
#include "FensterTimedPleaseWait.h"
#include "FensterTrySetOpsOrAutomaticOrCancel.h"
#include "PushButton.h"
#include "SimulatedCardFixture.h"
#include "WindowTryAgainOrAbort.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"

namespace {

namespace G = GlobalsAndUtils;
using modemlinktest::kCardWaitMs;
using Commands = std::vector<std::string>;

// Card script for the simulator, in which a vertical bar separates the lines of a reply. The scan
// answer has range lists but no entries. The selection gets an OK, yet the query that follows
// reports mode 0 on 26201, so the refusal shows only in that second answer. The rules are written
// in upper case and still answer the scan, which is sent in lower case.
const char* const kNoOperators =
    "echo = on\ndelay = 5\nmanufacturer = Generic\nmodel = GSM Modem 3G\nrevision = 1.0.0\n"
    "imei = 351234567890124\nimsi = 262011234567890\ncsq = 18,99\ncreg = 0,1\nscan-delay = 20\n"
    "reply = +COPS=? -> +COPS: ,,(0,1,2,3,4),(0,1,2)|OK\n"
    // A manual selection is taken, but the modem stays in automatic mode on another network.
    "reply = +COPS=1* -> OK\nreply = +COPS? -> +COPS: 0,2,\"26201\",2|OK\n";

class ScanDialogsModemTest : public SimulatedCardFixture {
  protected:
    void SetUp() override {
        SimulatedCardFixture::SetUp();
        start(kNoOperators);
        App::ConnectionInfo = std::make_shared<klConnectionInfo>();
        App::ConnectionInfo->SimCardIMI = QStringLiteral("262011234567890");
        App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
    }
};

// Both answers are queued up front and used in order, the first to try again and the second to
// close. Every scan sends two commands, so four in total prove exactly one repetition.
TEST_F(ScanDialogsModemTest, AScanWithoutOperatorsAsksAndTryingAgainScansOnce) {
    QStringList seen;
    // First question: try again, with the caller's captions.
    responder.OnModal([&](rb::Window& w) {
        auto& q = dynamic_cast<WindowTryAgainOrAbort&>(w);
        seen << q.PushButtonTryAgain->Caption() << q.StaticTextTryAgainOrAbortMessage->Text();
        q.PushButtonTryAgain->Push();
    });
    // Second question: the close box, which counts as abort.
    responder.OnModal([](rb::Window& w) {
        // Events are run inside the answer so that the close is handled, and taken as an abort,
        // before the test goes on.
        w.close();
        QCoreApplication::processEvents();
    });
    window().getReachableNetworks();
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    // Checked before any event loop runs: the waiting window must already be up when the call
    // returns, with its reason text in place.
    EXPECT_TRUE(wait.Visible());
    EXPECT_EQ(wait.StaticTextReason->Text(), text(370) + QStringLiteral("300 ") + text(369));
    EXPECT_EQ(wait.PushButtonCancel->Caption(), text(319));
    EXPECT_EQ(wait.ProgressBar1->Maximum(), 1505);
    // Waiting for the second question alone would be too early, as the run that asked it may not
    // have ended yet; idle() alone could not tell which scan had finished.
    ASSERT_TRUE(processEventsUntil([this] { return responder.ModalWindows().size() == 2 && idle(); }, kCardWaitMs));
    EXPECT_EQ(seen, (QStringList{text(396), text(394)}));
    EXPECT_EQ(received(), (Commands{"AT+cops=0", "AT+cops=?", "AT+cops=0", "AT+cops=?"}));
    EXPECT_FALSE(wait.Visible());
}

TEST_F(ScanDialogsModemTest, AbortAsksNoFurtherScan) {
    responder.OnModal([](rb::Window& w) { dynamic_cast<WindowTryAgainOrAbort&>(w).PushButtonAbort->Push(); });
    window().getReachableNetworks();
    ASSERT_TRUE(processEventsUntil([this] { return responder.ModalWindows().size() == 1 && idle(); }, kCardWaitMs));
    // The two commands of the single scan are all that reached the modem, so aborting sent nothing
    // more.
    EXPECT_EQ(received(), (Commands{"AT+cops=0", "AT+cops=?"}));
    EXPECT_FALSE(FensterTimedPleaseWait::Get().Visible());
}

TEST_F(ScanDialogsModemTest, ARefusedSelectionAsksAutomaticClearsTheRoamingPreference) {
    struct Case {
        const char* answer;
        bool roamingPrefAfter;
    } cases[] = {{"automatic", false}, {"close box", true}};
    const QString row = QStringLiteral("[") + text(389) + QStringLiteral("] DE Vodafone.de * [ID: 26202]");
    for (const auto& c : cases) {
        // Set again for each case, because the automatic answer before it has just cleared the
        // preference.
        control<rb::CheckBox>("CheckBoxRoamingPref").SetValue(true);
        const QString answer = QString::fromLatin1(c.answer);
        responder.OnModal([answer](rb::Window& w) {
            auto& q = dynamic_cast<FensterTrySetOpsOrAutomaticOrCancel&>(w);
            if (answer == QLatin1String("automatic"))
                q.PushButtonSetAutoOps->Push();
            else {
                w.close();
                QCoreApplication::processEvents();
            }
        });
        // The responder keeps the windows of earlier cases, so the wait below looks for one more
        // than the count so far.
        const auto asked = responder.ModalWindows().size();
        // The pending mark is renewed for each case, because the reply is checked against the
        // network it names.
        App::ConnectionInfo->manualSelectedNetwork = QStringLiteral("<StateToSet>26202");
        window().setActiveNetwork(row);
        FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
        EXPECT_TRUE(wait.Visible());
        EXPECT_EQ(wait.StaticTextReason->Text(), text(371) + QStringLiteral("100 ") + text(369));
        ASSERT_TRUE(
            processEventsUntil([&] { return responder.ModalWindows().size() == asked + 1 && idle(); }, kCardWaitMs));
        EXPECT_EQ(responder.ModalWindows().last(), QStringLiteral("FensterTrySetOpsOrAutomaticOrCancel"));
        EXPECT_EQ(control<rb::CheckBox>("CheckBoxRoamingPref").Value(), c.roamingPrefAfter) << c.answer;
        EXPECT_FALSE(FensterTimedPleaseWait::Get().Visible());
    }
    const std::string selection = "AT+COPS=1,2,\"26202\";+cops?";
    // Two selections give four commands, each a plain AT followed by the selection. Choosing
    // automatic only clears the preference here; it sends no command of its own.
    EXPECT_EQ(received(), (Commands{"AT", selection, "AT", selection}));
}

}  // namespace
