// The SIM PIN handling of command group 2 and its dialog, on a virtual clock over a real
// pseudo-terminal.
#include "Enter_Pin.h"
#include "NamedCases.h"
#include "PinFixture.h"
#include "appPreferences.h"

#include <QFontMetrics>

namespace {

using namedcases::PrintTo;

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

using PinHandlingTest = PinFixture;

// Get_PIN takes the state from EmpfString and leaves it in PIN_String. The echo and the "+CPIN: "
// prefix are dropped, and the final OK counts even without its line end. An error reply becomes
// "ERROR". Without a final OK the state is empty, so a lone "+CPIN: READY" does not pass as ready.
TEST(PinStateTest, LastLineBeforeTheFinalOk) {
    struct Case {
        const char* reply;
        const char* state;
    } cases[] = {
        {"AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", "SIM PIN"},
        {"\r\n+CPIN: READY\r\n\r\nOK\r\n", "READY"},
        {"+CPIN: PH-NETSUB PIN\r\nOK", "PH-NETSUB PIN"},
        {"\r\n+CME ERROR: 10\r\n", "ERROR"},
        {"\r\n+CPIN: READY\r\n", ""},
        {"OK\r\n", ""},
        {"", ""},
    };
    G::CPIN = true;
    for (const auto& c : cases) {
        Communication::EmpfString = QString::fromLatin1(c.reply);
        Enter_Pin::Get_PIN();
        EXPECT_EQ(G::PIN_String, QString::fromLatin1(c.state)) << c.reply;
    }
    // With CPIN off the reply is not judged: the last case left EmpfString empty, which gave "" a
    // moment ago and now gives READY.
    G::CPIN = false;
    Enter_Pin::Get_PIN();
    EXPECT_EQ(G::PIN_String, QStringLiteral("READY"));
    // This test has no fixture, so it puts the globals back itself; otherwise its PIN state would
    // reach the tests that run after it.
    G::reset();
}

// The start-up goes on with the transmission mode: the init command of mode 0 for the
// fixture's device.
const char* const kInitCommand = "ATE1X1+CBST=7\r";

// States that need no PIN from the user go on without a dialog. PIN2 and PUK2 are treated like
// READY and lead to group 3, while the network lock skips to group 4.
TEST_F(PinHandlingTest, StatesThatHandOn) {
    struct Case {
        const char* state;
        int group;         // the group handed on to
        const char* next;  // what it sends
    } cases[] = {
        {"READY", 3, kInitCommand},
        {"SIM PIN2", 3, kInitCommand},
        {"SIM PUK2", 3, kInitCommand},
        {"PH-NETSUB PIN", 4, "AT+CSQ\r"},
    };
    for (const auto& c : cases) {
        // The hand-on raises Status from 3 to 4, so it has to be set back before the next state is
        // tried.
        G::Status = 3;
        startGroup(2);
        EXPECT_EQ(modem.take(), "AT+CPIN?\r") << c.state;
        reply(std::string("\r\n+CPIN: ") + c.state + "\r\n\r\nOK\r\n");
        EXPECT_EQ(G::PIN_Count, -1) << c.state;
        EXPECT_EQ(G::Status, 4) << c.state;
        EXPECT_EQ(Communication::GetBefehl(), c.group) << c.state;
        // Reading the next command also empties the line; left there, it would stand in front of
        // the "AT+CPIN?" that the next round expects.
        EXPECT_EQ(modem.take(), c.next) << c.state;
    }
    // A check outside the start-up pass leaves the engine idle.
    G::Status = 50;
    startGroup(2);
    modem.take();
    reply("\r\n+CPIN: READY\r\n\r\nOK\r\n");
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

// Follows one PIN through the whole exchange: the query is answered with SIM PIN, the entered PIN
// goes out in quotes, and only the OK to it stores the PIN in PinNr and starts group 3.
TEST_F(PinHandlingTest, EnteredPinIsSentMaskedEverywhere) {
    enterPin(QStringLiteral("2468"));
    startGroup(2);
    modem.take();
    reply("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    // One "SIM PIN" answer has raised the count from 0 to 1. The failure cases below start from
    // such counts to play an earlier entry.
    EXPECT_EQ(G::PIN_Count, 1);
    EXPECT_EQ(modem.take(), "AT+CPIN=\"2468\"\r");
    EXPECT_EQ(G::Timeout, 9000);
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeSingle);
    // Echo and OK arrive in one piece here, so a single reception sees the final OK. The next test
    // sends them apart.
    reply("AT+CPIN=\"2468\"\r\r\nOK\r\n");
    EXPECT_EQ(G::PinNr, QStringLiteral("2468"));
    EXPECT_EQ(mainWindow().blind->Text(), QString());  // cleared by the hand-on
    EXPECT_EQ(modem.take(), kInitCommand);
}

// In family 16 the echo comes first and alone. It must not be taken for the answer to the PIN
// command, or the start-up would go on before the SIM has accepted the PIN.
TEST_F(PinHandlingTest, EchoingFamilySetsThePinEchoAside) {
    G::ModemTyp = 16;
    enterPin(QStringLiteral("1357"));
    startGroup(2);
    modem.take();
    reply("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    EXPECT_EQ(modem.take(), "AT+CPIN=\"1357\"\r");
    reply("AT+CPIN=\"1357\"\r");
    // Still group 2: the echo was set aside and the engine goes on waiting. The OK that follows
    // moves it to group 3.
    EXPECT_EQ(Communication::GetBefehl(), 2);
    EXPECT_FALSE(mainWindow().blind->Text().contains(QStringLiteral("1357")));
    reply("\r\nOK\r\n");
    EXPECT_EQ(Communication::GetBefehl(), 3);
}

// One way for the PIN handling to fail. The last two members have defaults, so most rows leave
// them out; a new member without a default has to go before them, and the rows are filled in by
// position.
struct PinFailure {
    const char* name;
    const char* stateReply;
    const char* pinReply;  // after a PIN was entered, or none
    // Numbers of the expected messages, in the order in which they are shown; the test turns them
    // into texts of the loaded language.
    QList<int> texts;
    // The stored PIN expected at the end: "LEER" when the failure is laid on the PIN, empty when
    // it is laid on the SIM.
    const char* pinNr;
    int pinCount = 0;  // "SIM PIN" answers earlier in the run; -1: the SIM was usable
    int family = 0;
};

class PinFailureTest : public PinHandlingTest, public ::testing::WithParamInterface<PinFailure> {};

TEST_P(PinFailureTest, EndsTheProgramWithItsTexts) {
    const PinFailure& c = GetParam();
    // The count must stand before the query, because it helps to decide whom an error blames. With
    // 1, "+CME ERROR: 16" gives message 64 and "LEER"; at 0, error 10 gives message 57 and leaves
    // PinNr alone. An error that names the SIM, such as 13, gives 57 even with a count of 2.
    G::PIN_Count = c.pinCount;
    G::ModemTyp = c.family;
    // Rows without a pinReply expect no dialog, so no PIN is prepared and no second reply is sent.
    if (c.pinReply) enterPin(QStringLiteral("1111"));
    startGroup(2);
    modem.take();
    reply(c.stateReply);
    if (c.pinReply) reply(c.pinReply);
    QStringList expected;
    for (int n : c.texts) expected << text(n);
    EXPECT_EQ(responder.Messages(), expected);
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(G::PinNr, QString::fromLatin1(c.pinNr));
}

// Message 35 comes last in each row, and the one before it tells the cause: 55 for a SIM that
// wants its PUK, 64 where the PIN is blamed, 57 for the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinFailureTest,
    ::testing::Values(
        PinFailure{"BlockedSim", "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n", nullptr, {55, 35}, ""},
        PinFailure{"FaultySim", "\r\n+CPIN: SIM FAULT\r\n\r\nOK\r\n", nullptr, {57, 35}, ""},
        // No SIM, or one the phone cannot use: the SIM is named, the stored PIN kept.
        PinFailure{"NoSimOnTheFirstQuery", "\r\n+CME ERROR: 10\r\n", nullptr, {57, 35}, ""},
        PinFailure{"PlainErrorOnTheFirstQuery", "\r\nERROR\r\n", nullptr, {57, 35}, ""},
        PinFailure{"OtherErrorOnTheFirstQuery", "\r\n+CME ERROR: 100\r\n", nullptr, {57, 35}, ""},
        PinFailure{"SimFailureByNumber", "\r\n+CME ERROR: 13\r\n", nullptr, {57, 35}, "", 2},
        PinFailure{"WrongSimByText", "\r\n+CME ERROR: SIM wrong\r\n", nullptr, {57, 35}, "", 2},
        PinFailure{"SimRemovedAfterItWasUsable", "\r\n+cme error: sim not inserted\r\n", nullptr, {57, 35}, "", -1},
        PinFailure{"NoSimOnAFamilyThatTurnsErrorsIntoOk", "\r\n+CME ERROR: 10\r\n", nullptr, {57, 35}, "", 0, 4},
        // A PIN was taken earlier in the run: the query's error stays the PIN's.
        PinFailure{"ErrorAfterAnEarlierPin", "\r\n+CME ERROR: 16\r\n", nullptr, {64, 35}, "LEER", 1},
        PinFailure{"PinRejected", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", "\r\n+CME ERROR: 16\r\n", {64, 35}, "LEER"}),
    namedcases::byName);

TEST_F(PinHandlingTest, CancelledDialogEndsTheProgram) {
    // Has to be installed before the reply, since that reply opens the modal dialog and the test
    // cannot go on until something closes it. The cast is unchecked and holds only while Eingabe
    // is the window shown.
    responder.OnModal([](rb::Window& w) { static_cast<Eingabe&>(w).ButtonAbbruch->Push(); });
    startGroup(2);
    modem.take();
    reply("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    EXPECT_EQ(responder.Messages(), QStringList{QStringLiteral("The PIN entry was cancelled.")});
    EXPECT_TRUE(G::Quitting());
}

TEST_F(PinHandlingTest, PinPromptFitsItsLabelInEveryLanguage) {
    for (const char* language : {"English", "German"}) {
        ASSERT_TRUE(App::mResourceManager->Load(QString::fromLatin1(language)));
        QString shown;
        int needed = 0;
        int width = 0;
        responder.OnModal([&](rb::Window& w) {
            auto& dialog = static_cast<Eingabe&>(w);
            shown = dialog.Text1->Text();
            // Measured in the label's own font, while the dialog still exists; its values are
            // copied out because the checks run after it has closed.
            needed = QFontMetrics(dialog.Text1->Widget().font()).horizontalAdvance(shown);
            width = dialog.Text1->Width();
            dialog.ButtonAbbruch->Push();
        });
        Enter_Pin::askUserForPin(0);
        // Also proves that the handler ran: without it, needed and width would both stay 0 and the
        // width check below would pass.
        EXPECT_EQ(shown, text(53)) << language;
        EXPECT_LE(needed, width) << language << ": " << shown.toStdString();
    }
}

// With automatic sending switched on, the dialog opens even though the SIM is READY. Cancelling it
// here does not quit, unlike the cancel after SIM PIN: the start-up goes on with group 3.
TEST_F(PinHandlingTest, AutomaticPinOnAReadySimStillAsksOnce) {
    App::appPreferences = std::make_shared<appPreferences>();
    App::appPreferences->SendPinAutomatically = true;
    responder.OnModal([](rb::Window& w) { static_cast<Eingabe&>(w).ButtonAbbruch->Push(); });
    startGroup(2);
    modem.take();
    reply("\r\n+CPIN: READY\r\n\r\nOK\r\n");
    EXPECT_EQ(responder.ModalWindows(), QStringList{QStringLiteral("Eingabe")});
    EXPECT_EQ(Communication::GetBefehl(), 3);
    EXPECT_FALSE(G::Quitting());
}

TEST_F(PinHandlingTest, DialogTakesOnlyPinsAndHandsItsResultBack) {
    Eingabe& dialog = Eingabe::Get();
    EXPECT_EQ(dialog.EditField1->FieldKind(), rb::EditField::Kind::Masked);
    EXPECT_EQ(dialog.ButtonAbbruch->Caption(), text(612));
    EXPECT_EQ(dialog.ButtonOK->Width(), 73);
    // The width grows with the translated caption by 12 * 0.52 = 6.24 for a character, plus 35,
    // and is cut to a whole number: 9 characters give 91.16, so 91.
    EXPECT_EQ(dialog.ButtonAbbruch->Width(), static_cast<int>(text(612).size() * 12 * 0.52 + 35));
    EXPECT_EQ(dialog.EditField1->Top(), 13 + 23 + 10);
    EXPECT_EQ(dialog.ButtonOK->Top(), dialog.EditField1->Top() + 22 + 20);
    // The typing of ten digits further down relies on this limit: only the first eight stay.
    dialog.EditField1->SetLimitText(8);
    struct Case {
        const char* typed;
        bool okEnabled;
    } cases[] = {{"12", false}, {"1234", true}, {"12345678", true}, {"12a4", false}, {"12\"4", false}, {"", false}};
    // OK opens for four and for eight digits but not for two. A letter or a quote closes it; a
    // quote would also end the quoted string in the AT+CPIN command early.
    for (const auto& c : cases) {
        dialog.EditField1->SetText(QString());
        dialog.EditField1->Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.ButtonOK->Enabled(), c.okEnabled) << c.typed;
    }
    dialog.EditField1->SetText(QString());
    dialog.EditField1->Type(QStringLiteral("1234567890"));
    EXPECT_EQ(dialog.EditField1->Text(), QStringLiteral("12345678"));
    // OK hands the PIN back by two ways, PIN_Store and EmpfString, and names the button in
    // Response.
    dialog.ButtonOK->Push();
    EXPECT_EQ(G::Response, QStringLiteral("Eingabe OK"));
    EXPECT_EQ(G::PIN_Store, QStringLiteral("12345678"));
    EXPECT_EQ(Communication::EmpfString, QStringLiteral("12345678"));
    EXPECT_TRUE(dialog.Closed());

    // A fresh dialog after the close; cancel keeps the stored PIN.
    Eingabe& second = Eingabe::Get();
    EXPECT_EQ(second.EditField1->Text(), QString());
    second.EditField1->Type(QStringLiteral("9999"));
    second.ButtonAbbruch->Push();
    EXPECT_EQ(G::Response, QStringLiteral("Eingabe Abbruch"));
    EXPECT_EQ(G::PIN_Store, QStringLiteral("12345678"));
    // Cancel empties EmpfString, although PIN_Store still holds the PIN from the first dialog.
    EXPECT_EQ(Communication::EmpfString, QString());
}

}  // namespace
