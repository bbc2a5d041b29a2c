// Command group 5 on the real main window: the IMSI query, the operator query of each
// device, error replies, no service, the band choice, the closing actions.
#include "CheckFixture.h"

#include "EditField.h"
#include "PushButton.h"
#include "StaticText.h"

namespace {

using namespace servicechecktest;

// An IMSI answer as a modem frames it: the number on a line of its own, then the closing OK. Its
// first five digits, 26201, are what the evaluation takes as the SIM's network.
const QString kImsiReply = QStringLiteral("\r\n262011234567890\r\n\r\nOK\r\n");
// Sets the numeric format first and then asks for operator, registration and IMSI in one command,
// so a single reply carries all three.
const QString kCombined = QStringLiteral("AT+COPS=3,2;+COPS?;+creg?;+cimi\r");

// The tests put the engine on a step by hand and hand it a reply, so no step depends on an earlier
// one having been waited for. Where the handler goes next is read back with GetBefehlStep().
class CheckSequenceTest : public CheckFixture {
  protected:
    // What the step sends now, with the previous command forgotten.
    static QString sentAfter(int32_t step, const QString& response, const QString& reply = {}) {
        // Both values outlive a step. Cleared first, an empty result means that this step sent
        // nothing, and a Timeout other than 0 was set by this step; otherwise the previous command
        // would pass for a new one.
        G::SendeString.clear();
        G::Timeout = 0;
        enter(step, response, reply);
        return G::SendeString;
    }
};

// Step 1, given an IMSI reply, stores the number, chooses the operator query from the phone's
// flags, family, name and modem id, and goes on to step 2.
TEST_F(CheckSequenceTest, EachDeviceGetsItsOperatorQuery) {
    struct Case {
        const char* what;
        bool cops, manual, numeric, roaming;
        int32_t family;
        const char* name;
        int32_t modemId;
        QString command;
        int32_t timeout;
    };
    const QString roamcrest = QStringLiteral("AT_OSBM?;+COPS=3,2;+COPS?;+creg?;+cimi\r");
    // The rows also fix which property wins. Two cards of family 10 get different commands because
    // their names differ: "OSTRAN Roamcrest" gets the band query in front, "Ostran Roamcrest Edge"
    // does not. Modem id 1503 in family 29 waits 50000, while family 29 alone waits 15000, so the
    // id is looked at before the family. Family 10 without roaming falls back to the short numeric
    // query with 5000.
    const Case cases[] = {
        {"no operator query, manual", false, true, true, true, 10, "X", 0, QStringLiteral("AT+CGMM\r"), 5000},
        {"Roamcrest card", true, false, true, true, 10, "OSTRAN Roamcrest", 0, roamcrest, 15000},
        {"Roamcrest 3G card", true, false, true, true, 20, "Marvessa Tidelink Card 3G", 0, kCombined, 15000},
        {"Roamcrest Edge card", true, false, true, true, 10, "Ostran Roamcrest Edge", 0, kCombined, 15000},
        {"Braiden card", true, false, true, true, 20, "braiden", 0, kCombined, 15000},
        {"Kessin phone", true, false, true, true, 13, "K", 0,
         QStringLiteral("AT*EBSE=4+COPS=3,2;+COPS?;+creg?;+cimi\r"), 15000},
        {"family 17", true, false, true, true, 17, "X", 0, kCombined, 15000},
        {"device 1503 before its family", true, false, true, true, 29, "X", 1503, kCombined, 50000},
        {"family 29", true, false, true, true, 29, "X", 0, kCombined, 15000},
        {"family 30", true, false, true, true, 30, "X", 0, kCombined, 15000},
        {"family 14", true, false, true, true, 14, "X", 0, kCombined, 15000},
        {"roaming on another family", true, false, true, true, 1, "X", 0, QStringLiteral("AT+COPS=3,2;+COPS?\r"), 5000},
        {"numeric only", true, false, true, false, 10, "X", 0, QStringLiteral("AT+COPS=3,2;+COPS?\r"), 5000},
        {"neither", true, true, false, false, 10, "X", 0, QStringLiteral("AT+COPS?\r"), 5000},
    };
    // Every input of the choice is set again for each row, so no row inherits a flag from the one
    // before and rows can be added or moved freely.
    for (const Case& c : cases) {
        App::mPhone->mCOPS = c.cops;
        App::mPhone->mModemID = c.modemId;
        G::OPS_Manually = c.manual;
        G::Force_OPS_Num = c.numeric;
        G::Roaming = c.roaming;
        G::ModemTyp = c.family;
        G::Modem_Name = QString::fromLatin1(c.name);
        EXPECT_EQ(sentAfter(1, QStringLiteral("SERIALDATA"), kImsiReply), c.command) << c.what;
        EXPECT_EQ(G::Timeout, c.timeout) << c.what;
        EXPECT_EQ(Communication::AntwortString, G::AOK) << c.what;
        EXPECT_EQ(Communication::GetBefehlStep(), 2) << c.what;
    }
    // The number is kept without the line ends and the OK around it. All rows send the same reply,
    // so one look after the loop is enough.
    EXPECT_EQ(App::mPhone->mStrCimiValue, QStringLiteral("262011234567890"));
    EXPECT_EQ(control<rb::StaticText>("StaticTextConnectionSettingsData").Text(), text(42));
}

// A phone that names its network is asked once for the network's number; that number
// abroad, or else the SIM's network, ends the check; so do an error and silence.
TEST_F(CheckSequenceTest, NameAnswerAsksOnceForTheNetworksNumber) {
    // Format 0 in the answer means a long name, so the evaluation gets "Vodafone.de" where it
    // needs a number such as 26202.
    const QString name = QStringLiteral("AT+COPS?\r\r\n+COPS: 0,0,\"Vodafone.de\",2\r\n\r\nOK\r\n");
    const QString query = QStringLiteral("AT+COPS=3,2;+COPS?\r");
    struct Case {
        const char* what;
        const char* imsi;
        const char* response;
        const char* reply;
        const char* opsid;
    } cases[] = {
        {"at home: the SIM's network", "262021234567893", "SERIALDATA",
         "AT+COPS=3,2;+COPS?\r\r\n+COPS: 0,2,\"26202\",2\r\n\r\nOK\r\n", "26202"},
        {"abroad: the registered network", "232011234567890", "SERIALDATA", "\r\n+COPS: 0,2,\"26201\"\r\nOK\r\n",
         "26201"},
        {"format refused: the SIM's network", "262021234567893", "SERIALDATA", "\r\nERROR\r\n", "26202"},
        {"a name again: the SIM's network", "232011234567890", "SERIALDATA", "\r\n+COPS: 0,0,\"T-Mobile D\"\r\nOK\r\n",
         "23201"},
        {"no answer: the SIM's network", "262021234567893", "TIMEOUT", "", "26202"},
    };
    // Automatic initialisation is off because the closing actions would otherwise move Status to
    // 99, and the steps below read Status as a count of evaluations.
    G::EinstellungModemAutomatischInitialisieren = 0;
    G::COPS = true;
    G::Roaming = false;
    G::OPS_Manually = false;
    for (const Case& c : cases) {
        // One evaluation raises Status by one, so 5 means that the name has only led to the second
        // question and 6 that the answer to it was judged.
        G::Status = 5;
        App::mPhone->mStrCimiValue = QString::fromLatin1(c.imsi);
        EXPECT_EQ(sentAfter(2, QStringLiteral("SERIALDATA"), name), query) << c.what;
        EXPECT_EQ(G::Timeout, 5000) << c.what;
        EXPECT_EQ(Communication::GetBefehlStep(), 3) << c.what;
        EXPECT_EQ(G::Status, 5) << c.what;  // nothing evaluated yet
        EXPECT_TRUE(control<rb::ChasingArrows>("ChasingArrows1", 3).Visible()) << c.what;
        // A reply set aside repeats the step, which waits on.
        EXPECT_EQ(sentAfter(3, QStringLiteral("SERIALDATAEMPTY"), name), QString()) << c.what;
        // The second answer is final whatever it holds. With the SIM 23201 and the answer 26201
        // the country codes 232 and 262 differ, so the registered network is taken; with an error,
        // another name or silence the first five digits of the IMSI are used.
        EXPECT_EQ(sentAfter(3, QString::fromLatin1(c.response), QString::fromLatin1(c.reply)), QString()) << c.what;
        EXPECT_EQ(GSMNetworks::GetOPS_ID(), QString::fromLatin1(c.opsid)) << c.what;
        EXPECT_EQ(G::Status, 6) << c.what;
        EXPECT_EQ(Communication::GetBefehlStep(), 4) << c.what;
        EXPECT_FALSE(control<rb::ChasingArrows>("ChasingArrows1", 3).Visible()) << c.what;
        // Later replies send nothing and judge nothing.
        EXPECT_EQ(sentAfter(4, QStringLiteral("SERIALDATA"), QStringLiteral("\r\n+COPS: 0,2,\"26203\"\r\nOK\r\n")),
                  QString())
            << c.what;
        // The late reply names 26203, a network no row expects, so an evaluation at step 4 would
        // show up here.
        EXPECT_EQ(GSMNetworks::GetOPS_ID(), QString::fromLatin1(c.opsid)) << c.what;
    }
    // A phone that gives its number for the name is not asked.
    G::Status = 5;
    // Without an IMSI the SIM cannot supply the operator, so the 26201 found below can only come
    // from the digits in the reply's name field.
    App::mPhone->mStrCimiValue.clear();
    EXPECT_EQ(sentAfter(2, QStringLiteral("SERIALDATA"), QStringLiteral("\r\n+COPS: 0,0,\"26201\"\r\nOK\r\n")),
              QString());
    EXPECT_EQ(GSMNetworks::GetOPS_ID(), QStringLiteral("26201"));
    EXPECT_TRUE(responder.Messages().isEmpty());
}

// A negative step is a holding state: after an error reply to step n the engine stays at -n, sends
// nothing and lets the next reply decide. ErrorCode then holds group and step, such as "5,-2".
TEST_F(CheckSequenceTest, FreshStartAsksForTheImsiAndErrorRepliesHoldTheStep) {
    EXPECT_EQ(sentAfter(1, QString()), QStringLiteral("AT+cimi\r"));
    EXPECT_EQ(G::Timeout, 60000);
    EXPECT_TRUE(control<rb::ChasingArrows>("ChasingArrows1", 3).Visible());

    // An error reply to the IMSI query: nothing is sent until the next reply, which counts
    // as the IMSI answer.
    EXPECT_EQ(sentAfter(1, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nERROR\r\n")), QString());
    EXPECT_EQ(Communication::GetBefehlStep(), -1);
    EXPECT_EQ(G::ErrorCode, QStringLiteral("5,-1"));
    // The handler is called directly here because enter() would set group and step again, and this
    // part has to go on from the -1 the error reply left behind.
    G::Response = QStringLiteral("SERIALDATA");
    Communication::EmpfString = kImsiReply;
    G::SendeString.clear();
    Communication::Message_Handler();
    EXPECT_EQ(G::SendeString, QStringLiteral("AT+COPS?\r"));

    // The operator query: an error reply holds it at -2; a second one sends it again, an
    // "OK" instead goes to -1 with nothing sent.
    struct Case {
        const char* second;
        int32_t step;
        QString sent;
    } cases[] = {{"\r\nERROR\r\n", 2, QStringLiteral("AT+COPS?\r")}, {"\r\nOK\r\n", -1, QString()}};
    // Both rows start from the same held step, and only the second reply differs. sentAfter()
    // names -2 explicitly, which is the step the engine is already on.
    for (const Case& c : cases) {
        EXPECT_EQ(sentAfter(2, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nERROR\r\n")), QString());
        EXPECT_EQ(Communication::GetBefehlStep(), -2);
        EXPECT_EQ(G::ErrorCode, QStringLiteral("5,-2"));
        EXPECT_EQ(sentAfter(-2, QStringLiteral("SERIALDATA"), QString::fromLatin1(c.second)), c.sent) << c.second;
        EXPECT_EQ(Communication::GetBefehlStep(), c.step) << c.second;
    }
    EXPECT_TRUE(responder.Messages().isEmpty());
}

// With a reply at hand, step 1 does not ask for the IMSI. A bare OK is good enough to go on to the
// operator query, while an answer without an OK counts as an error and holds the step at -1.
TEST_F(CheckSequenceTest, StartWithAnOldReplyJudgesItAsTheImsiAnswer) {
    EXPECT_EQ(sentAfter(1, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nOK\r\n")), QStringLiteral("AT+COPS?\r"));
    EXPECT_EQ(sentAfter(1, QStringLiteral("SERIALDATA"), QStringLiteral("\r\n+CSQ: 12,99\r\n")), QString());
    EXPECT_EQ(Communication::GetBefehlStep(), -1);
}

// The group ends at once, seen by GetBefehl() going back to 0, but only after the IMSI has been
// taken from the reply.
TEST_F(CheckSequenceTest, InterfaceKindFiveEndsWithoutOperatorQuery) {
    G::SchnittstellenGeraet = 5;
    EXPECT_EQ(sentAfter(1, QStringLiteral("SERIALDATA"), kImsiReply), QString());
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_EQ(App::mPhone->mStrCimiValue, QStringLiteral("262011234567890"));
}

// "LEER" as a reply stands for no service. Families 14, 15 and 20 get the manual-selection tick
// even at 45% signal; family 1 gets it only at signal "0". Family 10 is left out because it opens
// the band window, which has its own test.
TEST_F(CheckSequenceTest, NoServiceAnswerByFamilyAndSignal) {
    // Only the tick is looked at here: the box's own reaction is the main window's.
    Fenster6::Get().setProperty("CheckBoxOPS_Manually_Initialized", false);
    struct Case {
        int32_t family;
        const char* signal;
        bool ticked;
    } cases[] = {{15, "45%", true}, {14, "45%", true}, {20, "45%", true}, {1, "0", true}, {1, "45%", false}};
    for (const Case& c : cases) {
        control<rb::CheckBox>("CheckBoxOPS_Manually").SetValue(false);
        G::CSQ = true;
        G::ModemTyp = c.family;
        G::SignalQuality = QString::fromLatin1(c.signal);
        // The command is put in place by hand and enter() is used instead of sentAfter(), which
        // would clear it. The step repeats the command it finds here, so the value must survive
        // until the handler runs.
        G::SendeString = QStringLiteral("AT+COPS?\r");
        enter(2, QStringLiteral("SERIALDATA"), QStringLiteral("LEER"));
        EXPECT_EQ(control<rb::CheckBox>("CheckBoxOPS_Manually").Value(), c.ticked) << c.family << " " << c.signal;
        EXPECT_EQ(Communication::GetBefehlStep(), 2) << c.family;
        EXPECT_EQ(G::SendeString, QStringLiteral("AT+COPS?\r")) << c.family;  // the query again
    }
    // Without signal query (and not a Y124) "LEER" is an error reply.
    G::CSQ = false;
    // The same reply now takes the error path of the operator query and holds the step at -2.
    G::SendeString = QStringLiteral("AT+COPS?\r");
    enter(2, QStringLiteral("SERIALDATA"), QStringLiteral("LEER"));
    EXPECT_EQ(Communication::GetBefehlStep(), -2);
    EXPECT_TRUE(responder.ModalWindows().isEmpty());
}

TEST_F(CheckSequenceTest, RoamcrestCardWithSignalButNoServiceQuitsForItsBand) {
    G::CSQ = true;
    G::ModemTyp = 10;
    G::SignalQuality = QStringLiteral("45%");
    G::SendeString = QStringLiteral("AT_OSBM?;+COPS=3,2;+COPS?;+creg?;+cimi\r");
    // The answer has to be registered before the step runs, because the window opens inside the
    // handler and enter() returns only after it is closed.
    responder.OnModal([](rb::Window& w) { w.Find<rb::PushButton>(QStringLiteral("ButtonRC9001800"))->Push(); });
    enter(2, QStringLiteral("SERIALDATA"), QStringLiteral("LEER"));
    EXPECT_EQ(responder.ModalWindows(), QStringList{QStringLiteral("FensterRCBand")});
    EXPECT_EQ(G::SendeString, QStringLiteral("AT_OSBM=4\r"));
    EXPECT_EQ(responder.Messages(), QStringList{text(162)});
    // The quit comes while the check runs, so the window's close makes it one without saving.
    EXPECT_LT(App::quit_immediately, 0);
    EXPECT_TRUE(G::Quitting());
}

// The card reports band setting 5. Choosing the button that stands for 5 sends it again and the
// check goes on; choosing the other sends 4, tells the user and quits.
TEST_F(CheckSequenceTest, BandChoiceAtLaunchGoesOnWithTheCardsBandAndQuitsForTheOther) {
    struct Case {
        const char* button;
        bool quits;
    } cases[] = {{"ButtonRC1900900", false}, {"ButtonRC9001800", true}};
    for (const Case& c : cases) {
        // A quit of an earlier row would otherwise still count in the next one, so the quit state
        // and the start-time key flag are set afresh each time.
        G::resetQuit();
        App::quit_immediately = 0;
        App::bCommandKeyPressedAtStartTime = true;
        G::ModemTyp = 10;
        G::OSBM_RC = QStringLiteral("5");
        const QString button = QString::fromLatin1(c.button);
        responder.OnModal([button](rb::Window& w) { w.Find<rb::PushButton>(button)->Push(); });
        // The responder collects messages over the whole test, so each row counts from the number
        // present before its step.
        const qsizetype messages = responder.Messages().size();
        enter(2, QStringLiteral("SERIALDATA"), QStringLiteral("\r\n_OSBM: 5\r\n+COPS: 0,2,\"26201\"\r\nOK\r\n"));
        EXPECT_EQ(G::SendeString, QStringLiteral("AT_OSBM=") + (c.quits ? QStringLiteral("4") : QStringLiteral("5")) +
                                      QStringLiteral("\r"));
        EXPECT_EQ(G::Quitting(), c.quits) << c.button;
        EXPECT_EQ(responder.Messages().size() - messages, c.quits ? 1 : 0) << c.button;
        // What follows applies only to a check that goes on; after a quit there is no next step to
        // look at.
        if (c.quits) continue;
        // The card's answer to the band command moves the check on to the operator query.
        EXPECT_EQ(Communication::GetBefehlStep(), -1);
        // The flag is used up by the choice. Left set, it would ask for the band again on the next
        // operator answer.
        EXPECT_FALSE(App::bCommandKeyPressedAtStartTime);
        EXPECT_EQ(sentAfter(-1, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nOK\r\n")),
                  QStringLiteral("AT+COPS?\r"));
    }
    EXPECT_EQ(responder.ModalWindows().size(), 2);
}

// The timeouts are counted across calls: the first four send the query again, the fifth ends the
// group with one message. As sentAfter() clears the command each time, every repeat seen here was
// newly sent.
TEST_F(CheckSequenceTest, SilentModemEndsTheCheckOnceAtTheTimeOutLimit) {
    for (int i = 1; i < 5; ++i) EXPECT_EQ(sentAfter(2, QStringLiteral("TIMEOUT")), QStringLiteral("AT+COPS?\r")) << i;
    EXPECT_EQ(sentAfter(2, QStringLiteral("TIMEOUT")), QString());
    EXPECT_EQ(G::ErrorCode, QStringLiteral("5,-2"));
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_EQ(responder.Messages(), QStringList{G::texteWithCode(41, QStringLiteral("5,-2"))});
    EXPECT_FALSE(control<rb::ChasingArrows>("ChasingArrows1", 3).Visible());
}

// Steps 4 and 5 both run the closing actions, so the box is brought into line again with each
// later reply and not just once.
TEST_F(CheckSequenceTest, ClosingActionsWithAndWithoutAutomaticInitialisation) {
    // Without it the roaming box follows the preference on every pass, made "false" when missing.
    G::Status = 6;
    G::EinstellungModemAutomatischInitialisieren = 0;
    control<rb::CheckBox>("CheckBoxRoamingPref").SetValue(true);
    enter(4, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nOK\r\n"));
    // The box was ticked beforehand, so its change to unticked shows that the missing preference
    // was created as "false" and then applied.
    EXPECT_EQ(App::Preferences->getValue(QStringLiteral("DisclosureTriangleRoaming")), QStringLiteral("false"));
    EXPECT_FALSE(control<rb::CheckBox>("CheckBoxRoamingPref").Value());
    App::Preferences->changeItem(QStringLiteral("DisclosureTriangleRoaming"), QStringLiteral("true"));
    enter(5, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nOK\r\n"));
    EXPECT_TRUE(control<rb::CheckBox>("CheckBoxRoamingPref").Value());
    EXPECT_EQ(G::Status, 6);
    EXPECT_EQ(control<rb::EditField>("staticTextImei").Text(), QStringLiteral("000000000000"));

    // A roaming SIM leaves the box alone.
    App::ConnectionInfo = std::make_shared<klConnectionInfo>();
    // Registration state 5 means registered while roaming. The preference is set to "false" while
    // the box is still ticked, so a box that stays ticked shows that the preference was passed
    // over.
    App::ConnectionInfo->creg = QStringLiteral("+CREG: 0,5");
    App::Preferences->changeItem(QStringLiteral("DisclosureTriangleRoaming"), QStringLiteral("false"));
    enter(5, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nOK\r\n"));
    EXPECT_TRUE(control<rb::CheckBox>("CheckBoxRoamingPref").Value());

    // With it the initialisation ends once.
    G::EinstellungModemAutomatischInitialisieren = 1;
    // The switch to automatic initialisation marks the modem as initialised and moves Status from
    // 6 to 99.
    enter(5, QStringLiteral("SERIALDATA"), QStringLiteral("\r\nOK\r\n"));
    EXPECT_EQ(G::ModemInitialisiert, 1);
    EXPECT_EQ(G::Status, 99);
    EXPECT_FALSE(G::Quitting());
}

}  // namespace
