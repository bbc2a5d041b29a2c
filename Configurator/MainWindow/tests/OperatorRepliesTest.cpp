// The reply hooks of the operator scan and of the manual and automatic selection, and the
// popup rows, state and dialogs they leave.
#include "Clock.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "FensterTimedPleaseWait.h"
#include "FensterTrySetOpsOrAutomaticOrCancel.h"
#include "KlStateATcommand.h"
#include "KlStateControlerSerial.h"
#include "NetworkJobsFixture.h"
#include "NetworkOperator.h"
#include "PushButton.h"
#include "WindowTryAgainOrAbort.h"
#include "klConnectionInfo.h"

#include <QFileInfo>
#include "klConnectionInfoStorage.h"
#include "klCopsReplyHandler.h"
#include "klCopsSetReplyHandler.h"
#include "klCopsSetTimeoutHandler.h"
#include "klCopsTimeoutHandler.h"

namespace {

// Feeds modem replies straight into the reply handlers, without any serial traffic, and compares
// the popup before and after. The static helpers hide the base fixture's functions of the same
// names, so they call those with a qualified name.
class OperatorRepliesTest : public NetworkJobsFixture {
  protected:
    static QString network(const char* id) { return NetworkJobsFixture::network(QString::fromLatin1(id)); }
    // The row a running scan keeps in the popup. The handlers are expected to take it out again
    // when the scan ends.
    static QString searching() { return text(370) + QStringLiteral("300 ") + text(369); }
    static void rows(const QStringList& list) { setRows(list); }
    static QStringList rows() { return NetworkJobsFixture::rows(); }
    static rb::CheckBox& roamingPref() { return control<rb::CheckBox>("CheckBoxRoamingPref"); }
    // The user's answer to the scan's try-again question; its message is kept.
    void answerScan(bool again) {
        // The answer has to be queued before the handler is called, because the question opens
        // inside that call. Answers are used up in the order queued, one for each modal window.
        responder.OnModal([this, again](rb::Window& w) {
            // Casting to a reference throws if some other window opens, so a wrong dialog cannot
            // pass for the expected one.
            auto& question = dynamic_cast<WindowTryAgainOrAbort&>(w);
            asked << question.StaticTextTryAgainOrAbortMessage->Text();
            (again ? question.PushButtonTryAgain : question.PushButtonAbort)->Push();
        });
    }
    // The user's answer to the failed selection's question.
    void answerSelection(rb::PushButton* FensterTrySetOpsOrAutomaticOrCancel::*button) {
        // The button comes as a pointer to member because the window it belongs to does not exist
        // yet when the answer is queued.
        responder.OnModal([button](rb::Window& w) {
            auto& question = dynamic_cast<FensterTrySetOpsOrAutomaticOrCancel&>(w);
            (question.*button)->Push();
        });
    }
    QStringList asked;
    // Brings up the waiting window and the busy indicator as a real scan would, so that a later
    // check for hidden ones proves that the handler hid them.
    void scanAnswer(const QString& reply) {
        FensterTimedPleaseWait::Get().Show();
        control<rb::Control>("ChasingArrowsRoomer").SetVisible(true);
        klCopsReplyHandler().handleStateResult(reply);
    }
    rb::VirtualClock clock;
};

// Only entries in state 1 (available) or 2 (current) become rows: 26203 in state 3 and 26204 in
// state 0 are dropped. 26202 comes twice with different access technologies and is listed once.
// The id holding a semicolon, the empty entry and the two range lists give no rows. The searching
// row and row 374 disappear, while the unrelated X stays.
TEST_F(OperatorRepliesTest, ScanListsTheUsableNetworksInReverseOrderBetweenTheFixedRows) {
    rows({searching(), QStringLiteral("X"), text(374)});
    scanAnswer(
        QStringLiteral("AT+cops=?\r\r\n+COPS: (2,\"A\",\"A\",\"26201\",2),(1,\"B\",\"B\",\"26202\",2),"
                       "(1,\"B\",\"B\",\"26202\",0),(3,\"C\",\"C\",\"26203\",0),(0,\"D\",\"D\",\"26204\"),"
                       "(1,\"Bad\",\"Bad\",\"262;1\"),,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n"));
    EXPECT_EQ(rows(), (QStringList{text(399), QStringLiteral("X"), network("26202"), network("26201"), text(390)}));
    EXPECT_EQ(popup().ListIndex(), 1);  // row 0 was selected before 399 went on top
    EXPECT_FALSE(roomerShown());
    EXPECT_FALSE(FensterTimedPleaseWait::Get().Visible());
    EXPECT_FALSE(window().mPopUpMenuRoamingInProgress);

    // A second scan adds only what is new and keeps the rows it no longer sees.
    rows({searching(), text(399), QStringLiteral("X"), network("26202"), network("26201"), text(390)});
    // Row 399 is already there and is not added twice. The new 310410 lands at index 1, directly
    // below it.
    scanAnswer(QStringLiteral("+COPS: (1,\"E\",\"E\",\"310410\")\r\nOK\r\n"));
    EXPECT_EQ(rows(), (QStringList{text(399), network("310410"), QStringLiteral("X"), network("26202"),
                                   network("26201"), text(390)}));
}

TEST_F(OperatorRepliesTest, KnownOperatorsAreShownWithCountryAndName) {
    // The database is read from the built application bundle, as the temporary Specific folder of
    // the fixture starts out empty.
    const QString shipped = QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific");
    ASSERT_TRUE(QFileInfo::exists(shipped + QStringLiteral("/sklDB.db"))) << "the operator database is not built";
    GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
    // A false result means that the database was opened.
    ASSERT_FALSE(GlobalDBProperties::openOperatorDatabase(shipped));
    const OperatorPtr vodafone = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26202"));
    ASSERT_TRUE(vodafone);
    // The expected text is put together from the database record itself, so a changed country or
    // operator name in the database does not break the test.
    const QString shown = vodafone->country()->countryNameShort() + QStringLiteral(" ") + vodafone->name() +
                          QStringLiteral(" * [ID: 26202]");
    rows({searching()});
    scanAnswer(QStringLiteral(
        "+COPS: (2,\"Vodafone.de\",\"Vodafone\",\"26202\"),(1,\"X\",\"X\",\"99999\"),,(0-4),(0-2)\r\nOK"));
    // Into an empty popup the rows go in answer order; an unknown id shows bare.
    EXPECT_EQ(rows(), (QStringList{text(399), QStringLiteral("[") + text(389) + QStringLiteral("] ") + shown,
                                   network("99999"), text(375), text(390)}));
    // The selection handler has to produce the same text as the list rows, otherwise a confirmed
    // network would not match its row in the popup.
    EXPECT_EQ(klCopsSetReplyHandler().getPrettyOps(QStringLiteral("26202")),
              vodafone->getStringRepresentationForListBox());
}

TEST_F(OperatorRepliesTest, ScanWithANetworkOnTopGetsTheAutomaticRow) {
    // With a network as the first row, 375 is added before 390. In the first test X was on top and
    // 375 did not appear. Row 374 is dropped in both cases.
    rows({network("26201"), text(374)});
    scanAnswer(QStringLiteral("+COPS: (2,\"O2\",\"O2 - de\",\"26207\"),,(0-4),(0-2)\r\nOK"));
    EXPECT_EQ(rows(), (QStringList{text(399), network("26201"), network("26207"), text(375), text(390)}));
}

// Runs 7 answer shapes after 2 last commands on 8 modem families, 112 combinations in all, and
// expects the same rows from each. A parser branch for one family or one shape therefore cannot
// lose a network unnoticed.
TEST_F(OperatorRepliesTest, EveryAnswerShapeGivesAllItsNetworksOnEveryFamily) {
    // Each shape lists the current network 26201 and the available 26202 and 26203.
    const struct {
        const char* name;
        const char* reply;
    } shapes[] = {
        {"one line with the trailing lists",
         "AT+COPS=?\r\r\n+COPS: (2,\"A\",\"A\",\"26201\",2),(1,\"B\",\"B\",\"26202\",2),(1,\"C\",\"C\",\"26203\",0),,"
         "(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n"},
        {"one line without the trailing lists",
         "\r\n+COPS: "
         "(2,\"A\",\"A\",\"26201\",2),(1,\"B\",\"B\",\"26202\",2),(1,\"C\",\"C\",\"26203\",0)\r\n\r\nOK\r\n"},
        {"one entry per line with its prefix",
         "AT+COPS=?\r+COPS: (2,\"A\",\"A\",\"26201\")\r\n+COPS: (1,\"B\",\"B\",\"26202\")\r\n+COPS: "
         "(1,\"C\",\"C\",\"26203\")\r\n\r\nOK\r\n"},
        {"one entry per line, prefix without blank",
         "+COPS:(2,\"A\",\"A\",\"26201\",2)\r\n+COPS:(1,\"B\",\"B\",\"26202\",2)\r\n+COPS:(1,\"C\",\"C\",\"26203\",2)"
         "\r\nOK\r\n"},
        {"entries continued on the next line",
         "+COPS: "
         "(2,\"A\",\"A\",\"26201\",2),(1,\"B\",\"B\",\"26202\",2),\r\n(1,\"C\",\"C\",\"26203\",0),,(0-4),(0-2)"
         "\r\n\r\nOK\r\n"},
        {"an entry split over two lines",
         "+COPS: (2,\"A\",\"A\",\"26201\",2),(1,\"B\",\"B\",\r\n\"26202\",2),(1,\"C, with "
         "comma\",\"C\",\"26203\",0),,(0-4),(0-2)\r\nOK"},
        {"unsolicited lines before the answer",
         "^RSSI:15\r\n+COPS: "
         "(2,\"A\",\"A\",\"26201\",2),(1,\"B\",\"B\",\"26202\",2),(1,\"C\",\"C\",\"26203\",0),,(0-4),(0-2)\r\nOK"},
    };
    // A family is set up through the modem type, the device id, the modem name or a mix of them;
    // zero and the empty name leave that mark unset. All three are written on each pass, so
    // nothing carries over from the family before.
    const struct {
        const char* name;
        int modemType;
        int deviceId;
        const char* modemName;
    } families[] = {
        {"generic", 0, 0, ""},
        {"Huawei", 29, 0, "HUAWEI E620"},
        {"Sierra", 17, 0, "Sierra Wireless AC881"},
        {"Kessin phones", 6, 0, ""},
        {"Kessin Y123", 13, 0, ""},
        {"Novatel Merlin", 15, 0, ""},
        {"Kessin Y127", 0, 1801, ""},
        {"Roamcrest EDGE", 0, 1901, "Ostran Roamcrest EDGE"},
    };
    // The order fits each network going in at index 1 before 399 is put on top: X, 26201 becomes
    // X, 26202, 26201 and then X, 26203, 26202, 26201. The answer order is thus reversed below X.
    const QStringList expected{text(399),        QStringLiteral("X"), network("26203"),
                               network("26202"), network("26201"),    text(390)};
    for (const auto& f : families) {
        // The reply has to be understood whatever command was sent last, so the scan command is
        // tried as well as a plain AT.
        for (const char* lastCommand : {"AT+COPS=?", "AT"}) {
            for (const auto& shape : shapes) {
                GlobalsAndUtils::ModemTyp = f.modemType;
                GlobalsAndUtils::Modem_Name = QString::fromLatin1(f.modemName);
                GlobalsAndUtils::SendeString = QString::fromLatin1(lastCommand);
                App::mPhone->mModemID = f.deviceId;
                // Starting again from X alone matters, since networks already in the popup would
                // not be added a second time and the expected order would no longer hold.
                rows({QStringLiteral("X")});
                scanAnswer(QString::fromLatin1(shape.reply));
                EXPECT_EQ(rows(), expected) << f.name << ", " << shape.name << ", after " << lastCommand;
            }
        }
    }
}

// An answer holding only the range lists counts as no result. After an abort the searching row is
// gone, X remains, and neither 399 nor 390 is added as they would be after a successful scan.
TEST_F(OperatorRepliesTest, ScanWithoutEntriesAsksToTryAgain) {
    rows({searching(), QStringLiteral("X")});
    answerScan(false);
    scanAnswer(QStringLiteral("+COPS: ,,(0,1,2,3,4),(0,1,2)\r\nOK\r\n"));
    EXPECT_EQ(responder.ModalWindows(), QStringList{QStringLiteral("WindowTryAgainOrAbort")});
    EXPECT_EQ(asked, QStringList{text(394)});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("X")});
    EXPECT_FALSE(roomerShown());

    // Trying again starts a new scan that keeps its busy indicator and waiting window.
    rows({searching(), QStringLiteral("X")});
    // This reply lacks even the range lists and must lead to the same question. The new scan is
    // only started, not answered, so the test ends while it is still running.
    answerScan(true);
    scanAnswer(QStringLiteral("+COPS: \r\nOK\r\n"));
    EXPECT_TRUE(roomerShown());
    EXPECT_TRUE(FensterTimedPleaseWait::Get().Visible());
    ASSERT_TRUE(window().latestRun());
    EXPECT_TRUE(window().latestRun()->running());
}

TEST_F(OperatorRepliesTest, ScanTimeOutRemovesTheSearchingRowsAndAsks) {
    // Searching rows stand at both ends of the popup to show that all of them are removed, not
    // just the first one found.
    rows({searching(), QStringLiteral("X"), searching()});
    control<rb::Control>("ChasingArrowsRoomer").SetVisible(true);
    answerScan(false);
    klCopsTimeoutHandler().handleTimeOut();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("X")});
    EXPECT_FALSE(roomerShown());
    EXPECT_EQ(responder.ModalWindows(), QStringList{QStringLiteral("WindowTryAgainOrAbort")});
}

// Adds what a selection needs on top of the scan tests: a connection record with a SIM identity
// and an empty store for confirmed selections.
class SelectionRepliesTest : public OperatorRepliesTest {
  protected:
    void SetUp() override {
        OperatorRepliesTest::SetUp();
        App::ConnectionInfo = std::make_shared<klConnectionInfo>();
        App::ConnectionInfo->SimCardIMI = QStringLiteral("262011234567890");
        App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
    }
    // The prefix StateToSet marks a network that was asked for but is not yet confirmed. Success
    // leaves the bare id, so after a reply the field tells whether the selection was accepted. The
    // popup starts with the reason row of a running selection, followed by 399 and the networks.
    void select(const char* id, const QString& reply) {
        App::ConnectionInfo->manualSelectedNetwork = QStringLiteral("<StateToSet>") + QString::fromLatin1(id);
        rows({text(371) + QStringLiteral("100 ") + text(369), text(399), network("26201"), network("26202"),
              network("310410"), text(390)});
        klCopsSetReplyHandler().handleStateResult(reply);
    }
};

TEST_F(SelectionRepliesTest, ManualSelectionConfirmedWithAndWithoutEcho) {
    struct Case {
        const char* id;
        const char* reply;
    } cases[] = {
        {"26202", "AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 1,2,\"26202\",2\r\n\r\nOK\r\n"},
        {"310410", "\r\n+COPS: 1,2,\"310410\",7\r\n\r\nOK\r\n"},
    };
    for (const auto& c : cases) {
        // Both cases use the same SIM, so the store is emptied first; the size of 1 then belongs
        // to the confirmation just handled.
        App::ConnectionInfos->Connections.clear();
        select(c.id, QString::fromLatin1(c.reply));
        EXPECT_EQ(App::ConnectionInfo->manualSelectedNetwork, QString::fromLatin1(c.id));
        EXPECT_EQ(App::ConnectionInfos->Connections.size(), 1);
        // The reason row and 399 are gone, the networks keep their order, and 395 is added at the
        // end.
        EXPECT_EQ(rows(), (QStringList{network("26201"), network("26202"), network("310410"), text(390), text(395)}));
        EXPECT_EQ(popup().Text(), network(c.id)) << c.id;
        EXPECT_TRUE(responder.ModalWindows().empty());
    }
}

// The echoed command already contains mode 1 and the wanted id 26202. Only the values after the
// answer's own prefix may decide, or both replies would pass as confirmed.
TEST_F(SelectionRepliesTest, ManualSelectionTheModemDidNotTakeIsAFailure) {
    // Set once for both cases, so their order matters: cancelling leaves the preference on, then
    // choosing automatic clears it. The other way round, the cancel case would find it already
    // off.
    roamingPref().SetValue(true);
    struct Case {
        const char* reply;
        rb::PushButton* FensterTrySetOpsOrAutomaticOrCancel::*answer;
        bool roamingPrefAfter;
    } cases[] = {
        // The echo names manual mode, the answer says automatic.
        {"AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n",
         &FensterTrySetOpsOrAutomaticOrCancel::PushButtonCancel, true},
        // Manual mode, but on another network.
        {"AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 1,2,\"26201\"\r\n\r\nOK\r\n",
         &FensterTrySetOpsOrAutomaticOrCancel::PushButtonSetAutoOps, false},
    };
    for (const auto& c : cases) {
        answerSelection(c.answer);
        select("26202", QString::fromLatin1(c.reply));
        // A failed selection keeps its pending mark and stores nothing, so the wanted network is
        // still known if the user tries again.
        EXPECT_EQ(App::ConnectionInfo->manualSelectedNetwork, QStringLiteral("<StateToSet>26202"));
        EXPECT_TRUE(App::ConnectionInfos->Connections.isEmpty());
        EXPECT_EQ(rows().size(), 6);  // unchanged, the reason row included
        EXPECT_EQ(roamingPref().Value(), c.roamingPrefAfter);
        EXPECT_FALSE(window().mPopUpMenuRoamingInProgress);
    }
    EXPECT_EQ(responder.ModalWindows().size(), 2);
}

// The popup row carries country and name, but the repeated command needs only the id, here 26202
// from the part in square brackets at its end.
TEST_F(SelectionRepliesTest, TryingAgainSendsTheSelectionOfTheSameRowOnceMore) {
    const QString row = QStringLiteral("[") + text(389) + QStringLiteral("] DE Vodafone.de * [ID: 26202]");
    App::ConnectionInfo->manualSelectedNetwork = QStringLiteral("<StateToSet>26202");
    rows({network("26201"), row});
    answerSelection(&FensterTrySetOpsOrAutomaticOrCancel::PushButtonSetOpsAgain);
    klCopsSetReplyHandler().handleStateResult(
        QStringLiteral("AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 0,2,\"26201\"\r\nOK\r\n"));
    const KlStateControlerSerial* run = window().latestRun();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->running());
    EXPECT_EQ(run->mStates.back()->getSerial(), Fenster1::Serial1(2));
    // The selection command is the last state of the run, behind the plain AT that opens it. The
    // cast is unchecked and relies on that last state being an AT command.
    EXPECT_EQ(static_cast<KlStateATcommand&>(*run->mStates.back()).mAtCommand,
              QStringLiteral("AT+COPS=1,2,\"26202\";+cops?"));
    EXPECT_TRUE(roomerShown());
    EXPECT_TRUE(FensterTimedPleaseWait::Get().Visible());
    EXPECT_TRUE(window().mPopUpMenuRoamingInProgress);
}

// Without a record there is no wanted network to compare with, so the popup follows the network
// named in the reply. The handler must cope with the null pointer on this path.
TEST_F(SelectionRepliesTest, ManualSelectionWithoutAConnectionRecordStillUpdatesThePopup) {
    App::ConnectionInfo.reset();
    rows({network("26201"), network("26202")});
    klCopsSetReplyHandler().handleStateResult(
        QStringLiteral("AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 1,2,\"26202\"\r\nOK\r\n"));
    EXPECT_EQ(popup().Text(), network("26202"));
}

// The network reported by the modem goes on top as a bare id, without the bracketed text 389 that
// scanned rows have, and is selected. Row 375, which offers automatic selection, is taken out
// because that mode is now in force.
TEST_F(SelectionRepliesTest, AutomaticSelectionPutsTheChosenNetworkOnTop) {
    rows({network("26201"), text(375), text(390)});
    FensterTimedPleaseWait::Get().Show();
    klCopsSetReplyHandler().handleStateResult(
        QStringLiteral("AT+cops=0;+cops?\r\r\n+COPS: 0,2,\"310410\",2\r\n\r\nOK\r\n"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("310410"), network("26201"), text(390)}));
    EXPECT_EQ(popup().ListIndex(), 0);
    EXPECT_FALSE(FensterTimedPleaseWait::Get().Visible());

    // Only the echo, no operator answer: nothing but the clean-up.
    rows({network("26201"), text(375)});
    // Mode 0 without an operator field names no network to show, so even row 375 stays. No reset
    // is pending either, so the application does not quit.
    klCopsSetReplyHandler().handleStateResult(QStringLiteral("AT+cops=0;+cops?\r\r\n+COPS: 0\r\nOK\r\n"));
    EXPECT_EQ(rows(), (QStringList{network("26201"), text(375)}));
    EXPECT_FALSE(application->Quitting());
}

// With the reset flag set, an automatic selection reply is the last step: message 162 is shown,
// the application starts to quit and the flag is cleared, so that a later reply does not trigger
// it again.
TEST_F(SelectionRepliesTest, PendingRoamcrestResetEndsWithTheAutomaticSelection) {
    App::bResetRoamcrestPending = true;
    rows({network("26201")});
    klCopsSetReplyHandler().handleStateResult(QStringLiteral("+COPS: 0,2,\"26201\"\r\nOK\r\n"));
    EXPECT_EQ(responder.Messages(), QStringList{text(162)});
    EXPECT_TRUE(application->Quitting());
    EXPECT_FALSE(App::bResetRoamcrestPending);
}

TEST_F(SelectionRepliesTest, UnansweredSelectionIsCleanedUpByItsTimeOut) {
    rows({text(371) + QStringLiteral("100 ") + text(369), network("26201")});
    // No selection was started here, so the flag and the indicator are set by hand; otherwise the
    // checks below would hold without the handler doing anything.
    window().mPopUpMenuRoamingInProgress = true;
    control<rb::Control>("ChasingArrowsRoomer").SetVisible(true);
    klCopsSetTimeoutHandler().handleTimeOut();
    EXPECT_EQ(rows(), QStringList{network("26201")});
    EXPECT_FALSE(window().mPopUpMenuRoamingInProgress);
    EXPECT_FALSE(roomerShown());
}

}  // namespace
