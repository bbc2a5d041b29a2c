// Command group 3 over a line the test answers, on the virtual clock, with the real main
// window: the start-up mode, the init command and its time-outs, the caption, the way on
// after the modem accepted, a refused mode, and the editions' speed buttons.
#include "BearerCaptions.h"
#include "Communication.h"
#include "DialupNetwork.h"
#include "Editions.h"
#include "Fenster6.h"
#include "Preferences.h"
#include "PtyFixture.h"
#include "RadioButton.h"
#include "appPreferences.h"

#include <QTemporaryDir>
#include <vector>

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

// Plays the modem's side of command group 3 and checks what the program sends, shows and records.
// A test sets the globals that describe the phone, start() begins the group and returns the init
// command, and answer() feeds in a reply and returns what was sent because of it. The outcome is
// then read from the same globals, the engine's group and step, and the controls of the main
// window. Tests that loop over cases share one fixture, so they put back the state a case would
// otherwise inherit.
const char* const kOk = "\r\nOK\r\n";
const char* const kError = "\r\nERROR\r\n";

class TransmissionParametersTest : public PtyFixture {
  protected:
    void SetUp() override {
        PtyFixture::SetUp();
        DialupNetwork::reset();
        Fenster6::provideAccessor();
        // A failed assertion here ends SetUp, and the test body is then skipped.
        ASSERT_TRUE(specific.isValid());
        G::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
        // A packet-data phone in the middle of its start-up: PIN done, signal next. Its init
        // command is one whose ERROR the modem link does not forgive.
        G::ModemTyp = 14;
        G::Modem_Name = QStringLiteral("Test Phone");
        G::ModemInitString = QStringLiteral("V1");
        G::GSM_Typ = QStringLiteral("GPRS");
        // Offered modes, each closed by a semicolon. Modes 0 and 17 are enough for most tests; the
        // others set their own list.
        G::index_list = QStringLiteral("0;17;");
        G::CSQ = true;
        G::FirstRun = 1;
        G::Status = 4;
        G::REPEAT = 0;
    }
    void TearDown() override {
        DialupNetwork::reset();
        PtyFixture::TearDown();
    }

    static Fenster6& window() { return Fenster6::Get(); }
    template <class T>
    static T& control(const char* name, int index = -1) {
        // An ASSERT cannot be used in a function that returns a value, so a missing control throws
        // with its name, which fails the test instead of dereferencing null.
        T* c = window().Find<T>(QString::fromLatin1(name), index);
        if (!c) throw std::runtime_error(name);
        return *c;
    }
    static rb::RadioButton& speedButton(int mode) { return control<rb::RadioButton>("ButtonUebertragungsart1", mode); }

    // Group 3 started as its callers start it; the init command it sent.
    std::string start() {
        // Taking the bytes at once empties the line, so a later take() returns only what was sent
        // after this command.
        startGroup(3);
        return modem.take();
    }
    // The modem's answer, and what the program sent after it.
    std::string answer(const char* text) {
        reply(text);
        return modem.take();
    }

    QTemporaryDir specific;
};

// A saved mode counts only when it matches a whole entry of the list; in the other cases here, the
// empty setting included, mode 17 is chosen.
TEST_F(TransmissionParametersTest, StartUpModeIsTheSavedOneOnlyWhenTheDeviceOffersIt) {
    const struct {
        const char* saved;
        const char* speeds;
        int mode;
    } cases[] = {
        {"", "0;4;10;17;18;19;20;", 17},
        {"18", "0;4;10;17;18;19;20;", 18},
        {"5", "17;18;19;20;", 17},
        {"0", "0;10;17;", 0},
        // The digit 1 is part of 17, but mode 1 is not offered.
        {"1", "17;18;19;20;", 17},
        {"7", "17;18;", 17},
        // "20" starts at character 17 of the list, and 20 is offered.
        {"20", "0;4;10;17;18;19;20;", 20},
        {"2", "0;4;10;17;18;19;20;", 17},
        {"99", "0;17;", 17},
        {"-1", "0;17;", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved) + " in " + c.speeds);
        G::ReadStatus2 = QString::fromLatin1(c.saved);
        G::index_list = QString::fromLatin1(c.speeds);
        // No case expects mode 6, so a start that left the index alone would fail.
        G::UebertragungsparameterIndex = 6;
        G::REPEAT = 0;
        // Both buttons are cleared so that a set button 17 can only come from this case. For saved
        // mode 18 it has to stay off.
        speedButton(0).SetValue(false);
        speedButton(17).SetValue(false);
        EXPECT_FALSE(start().empty());
        EXPECT_EQ(G::UebertragungsparameterIndex, c.mode);
        EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, c.mode);
        EXPECT_EQ(speedButton(17).Value(), c.mode == 17);
    }
}

TEST_F(TransmissionParametersTest, RepeatedPassesOfTheFirstRunKeepTheModeChosen) {
    G::ReadStatus2 = QStringLiteral("0");
    ASSERT_FALSE(start().empty());
    ASSERT_EQ(G::UebertragungsparameterIndex, 0);
    // Mode 17 is offered too, so a repeated pass that read the setting again would switch to it.
    // The index staying 0 shows that it does not.
    G::ReadStatus2 = QStringLiteral("17");
    clock.Advance(G::Timeout);
    EXPECT_FALSE(modem.take().empty());
    EXPECT_EQ(G::UebertragungsparameterIndex, 0);
}

TEST_F(TransmissionParametersTest, AcceptedCommandShowsTheCaptionAndTheStartUpGoesOnWithTheSignal) {
    const std::string sent = start();
    EXPECT_EQ(sent, G::SendeString.toStdString());
    EXPECT_EQ(sent, "ATV1\r");
    // Program time in milliseconds. With the 1-s wait before the next send it gives the 13000
    // between sends expected of the silent modem of this family.
    EXPECT_EQ(G::Timeout, 12000);
    EXPECT_EQ(Communication::AntwortString, QStringLiteral("OK\r"));
    // Kept from before the answer, so the control is compared with the caption prepared when the
    // command was sent.
    const QString caption = G::Anzeige;
    ASSERT_FALSE(caption.isEmpty());
    // Shown by hand, so that finding it hidden afterwards is an effect of the answer.
    control<rb::ChasingArrows>("ChasingArrows1", 1).SetVisible(true);

    EXPECT_EQ(answer(kOk), "AT+CSQ\r");
    EXPECT_EQ(control<rb::StaticText>("StaticTextProtokoll").Text(), caption);
    EXPECT_FALSE(control<rb::ChasingArrows>("ChasingArrows1", 1).Visible());
    EXPECT_TRUE(control<rb::ChasingArrows>("ChasingArrows1", 2).Visible());
    EXPECT_EQ(G::REPEAT, 99);
    EXPECT_EQ(Communication::GetBefehl(), 4);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

// The first case meets all the conditions and each later one breaks a single condition, which
// proves that one alone is enough to hold the signal query back.
TEST_F(TransmissionParametersTest, AfterTheStartUpTheSignalFollowsOnlyWhileNothingChanged) {
    const struct {
        const char* name;
        int previousMode;
        const char* operatorStored;
        const char* customCid;
        int initialised;
        bool signal;
    } cases[] = {
        {"unchanged", 17, "26202", "", 0, true},       {"other mode", 0, "26202", "", 0, false},
        {"other operator", 17, "26201", "", 0, false}, {"custom settings", 17, "26202", "3", 0, false},
        {"initialised", 17, "26202", "", 1, false},
    };
    G::FirstRun = 0;
    G::Status = 99;
    G::strOPS_ID = QStringLiteral("26202");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G::UebertragungsparameterIndex = 17;
        G::UebertragungsparameterIndex_Store = c.previousMode;
        G::OPS_ID_Store = QString::fromLatin1(c.operatorStored);
        G::VPN_CID = QString::fromLatin1(c.customCid);
        G::ModemInitialisiert = c.initialised;
        ASSERT_EQ(start(), "ATV1\r");
        // Without the signal query nothing at all is sent, and the engine goes back to group 0.
        EXPECT_EQ(answer(kOk), c.signal ? "AT+CSQ\r" : "");
        EXPECT_EQ(Communication::GetBefehl(), c.signal ? 4 : 0);
        // The case with the signal leaves group 4 waiting for an answer, so the engine is made
        // idle before the next start.
        Communication::SetBefehl(0, QStringLiteral("test"));
    }
}

TEST_F(TransmissionParametersTest, RefusedCommandIsReportedAndModeZeroRecorded) {
    G::UebertragungsparameterIndex = 17;
    ASSERT_EQ(start(), "ATV1\r");
    EXPECT_EQ(answer(kError), "");
    // The code is the group followed by the step: group 3, refused step -1.
    EXPECT_EQ(G::ErrorCode, QStringLiteral("3,-1"));
    EXPECT_EQ(responder.Messages(), QStringList{text(388) + QStringLiteral("3,-1")});
    EXPECT_TRUE(speedButton(0).Value());
    EXPECT_FALSE(speedButton(17).Value());
    // The button's action only records the mode: the engine is still in group 3.
    EXPECT_EQ(G::UebertragungsparameterIndex, 0);
    // Recording the new mode moves the old one here: 17 goes to the store and 0 becomes current.
    EXPECT_EQ(G::UebertragungsparameterIndex_Store, 17);
    EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, 0);
    EXPECT_EQ(Communication::GetBefehl(), 3);
    EXPECT_EQ(Communication::GetBefehlStep(), -1);
}

TEST_F(TransmissionParametersTest, RepliesThatReachTheRefusedStepAreJudgedAgainstIt) {
    // A reply without "OK" makes the step 1 again: the command of the mode now current
    // (mode 0) goes out.
    ASSERT_EQ(start(), "ATV1\r");
    ASSERT_EQ(answer(kError), "");
    // This reply contains the word ERROR but no OK, and so sends the refused step back to 1.
    const std::string again = answer("\r\n+CME ERROR: 3\r\n");
    EXPECT_FALSE(again.empty());
    EXPECT_EQ(again, G::SendeString.toStdString());
    EXPECT_EQ(G::UebertragungsparameterIndex, 0);
    EXPECT_EQ(G::ErrorCode, QStringLiteral("3,1"));
    EXPECT_EQ(Communication::GetBefehlStep(), 1);

    // "OK" raises the refused step to 0.
    G::REPEAT = 0;
    ASSERT_EQ(start(), "ATV1\r");
    ASSERT_EQ(answer(kError), "");
    EXPECT_EQ(answer(kOk), "");
    EXPECT_EQ(Communication::GetBefehlStep(), 0);
    // The late OK brings a different message from the refusal's, yet the code in it still names
    // step -1.
    EXPECT_EQ(responder.Messages().last(), text(75) + QStringLiteral("3,-1"));
}

TEST_F(TransmissionParametersTest, ModemWithoutUsableAnswersGetsAFewSendsThenTheRefusal) {
    const struct {
        const char* name;
        int modemTyp;
        const char* reply;  // what the modem says to each send, or nothing
        qint64 apart;       // program time between two sends
        const char* limit;  // the setting StepTimeoutLimit, or none
        size_t sends;
    } cases[] = {
        {"silent", 14, nullptr, 13000, nullptr, 5},
        {"silent family 10", 10, nullptr, 10000, nullptr, 5},
        // A family whose replies without "OK" or "ERROR" count as nothing read.
        {"unsolicited lines only", 20, "\r\n^BOOT:1\r\n", 4000, nullptr, 5},
        {"silent with a setting of 2", 14, nullptr, 13000, "2", 2},
    };
    // The settings file belongs to the temporary folder. A limit added to it stays for the cases
    // that follow, so the case that sets one must come last.
    App::Preferences = std::make_shared<Preferences>(QStringLiteral("Tessaline.ini"), G::Ordner_Specific);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.limit) App::Preferences->add(QStringLiteral("StepTimeoutLimit"), QString::fromLatin1(c.limit), false);
        G::ModemTyp = c.modemTyp;
        G::REPEAT = 0;
        std::vector<qint64> sends;
        std::string first = start();
        ASSERT_FALSE(first.empty());
        sends.push_back(clock.Now());
        // The loop ends when the step leaves 1. The bound of ten rounds turns an endless
        // repetition into a failed count instead of a hang.
        for (int round = 0; round < 10 && Communication::GetBefehlStep() == 1; ++round) {
            if (c.reply)
                reply(c.reply);
            else
                clock.Advance(clock.NextDueIn());
            const std::string again = modem.take();
            // A timer can run out without a send; the time it took still counts in the gap to the
            // next one.
            if (again.empty()) continue;
            EXPECT_EQ(again, first);
            sends.push_back(clock.Now());
        }
        // The first send is included: a count of 5 is one send and four repeats, so the silent
        // modem of family 14 gets its last one 4 * 13000 = 52000 ms after the first. With the
        // limit of 2 there is a single repeat.
        ASSERT_EQ(sends.size(), c.sends);
        for (size_t i = 1; i < sends.size(); ++i) EXPECT_EQ(sends[i] - sends[i - 1], c.apart) << i;
        EXPECT_EQ(G::ErrorCode, QStringLiteral("3,-1"));
        EXPECT_EQ(responder.Messages().last(), text(388) + QStringLiteral("3,-1"));
        EXPECT_TRUE(speedButton(0).Value());
        Communication::SetBefehl(0, QStringLiteral("test"));
    }
}

TEST_F(TransmissionParametersTest, PresetEdition6605ShowsTheCaptionBeforeItsParenthesis) {
    App::appPreferences = std::make_shared<appPreferences>();
    App::appPreferences->SetPresetEdition(6605);
    G::Anzeige = QStringLiteral("GPRS (max. 4+2)");
    speedButton(17).SetCaption(QStringLiteral("GPRS (max. 4+2)"));
    DialupNetwork::setProtokoll(G::Anzeige, G::index_list);
    // The cut falls right before the parenthesis, so the space in front of it stays.
    EXPECT_EQ(control<rb::StaticText>("StaticTextProtokoll").Text(), QStringLiteral("GPRS "));
    EXPECT_EQ(G::Anzeige, QStringLiteral("GPRS "));
    EXPECT_EQ(speedButton(17).Caption(), QStringLiteral("GPRS "));

    App::appPreferences->SetPresetEdition(0);
    // The first call shortened the global itself, so the full caption has to be set again before
    // edition 0 can show that it leaves it whole.
    G::Anzeige = QStringLiteral("GPRS (max. 4+2)");
    DialupNetwork::setProtokoll(G::Anzeige, G::index_list);
    EXPECT_EQ(control<rb::StaticText>("StaticTextProtokoll").Text(), QStringLiteral("GPRS (max. 4+2)"));
}

TEST_F(TransmissionParametersTest, AfterStartUpTheEditionDecidesWhichSpeedButtonsCanShow) {
    const struct {
        int edition;
        std::vector<int> allowed;
    } cases[] = {{6606, {0, 17}}, {0, {0, 5, 6, 17, 18, 19}}};
    // The start-up is over, which is the state in which the edition limits the buttons.
    G::FirstRun = 0;
    App::appPreferences = std::make_shared<appPreferences>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        App::appPreferences->SetPresetEdition(c.edition);
        for (int mode : {0, 5, 6, 17, 18, 19}) {
            // All six begin visible and enabled, so a hidden or disabled one is the work of the
            // call.
            speedButton(mode).SetVisible(true);
            speedButton(mode).SetEnabled(true);
        }
        // Every button's mode is offered (mode 19 by bit 20).
        DialupNetwork::setProtokoll(G::Anzeige, QStringLiteral("0;5;6;17;18;20;"));
        for (int mode : {0, 5, 6, 17, 18, 19}) {
            // Since the list offers all six modes, only the edition can make a difference: 6606
            // keeps 0 and 17 and loses 5, 6, 18 and 19, while edition 0 keeps them all.
            const bool allowed = std::find(c.allowed.begin(), c.allowed.end(), mode) != c.allowed.end();
            EXPECT_EQ(speedButton(mode).Visible(), allowed) << mode;
            EXPECT_EQ(speedButton(mode).Enabled(), allowed) << mode;
        }
    }
}

TEST_F(TransmissionParametersTest, V250FormsOfTheIdentityQueries) {
    // The start-up constants carry a C, as in +CGMI. This call replaces the four of them with the
    // forms without it.
    DialupNetwork::Make_xDMA();
    EXPECT_EQ(G::GMI, QStringLiteral("+GMI"));
    EXPECT_EQ(G::GMM, QStringLiteral("+GMM"));
    EXPECT_EQ(G::GMR, QStringLiteral("+GMR"));
    EXPECT_EQ(G::GSN, QStringLiteral("+GSN"));
}

}  // namespace
