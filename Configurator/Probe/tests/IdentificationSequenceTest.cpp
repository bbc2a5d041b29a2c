// Probing over a pseudo-terminal answered by the test, on a virtual clock: the port
// choice and opening, the identification sequence with its tolerated errors, failures
// and hand-over, and the end of initialisation.
#include "ProbeModem.h"
#include "PtyFixture.h"
#include "PushButton.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

// Reply to ATI3+CGSN in one piece: the labelled identity lines, then the bare serial number that
// +CGSN adds, then the final OK. The same 15 digits stand in both places and are the IMEI expected
// on the phone object.
const char* const kHuaweiIdentity =
    "\r\nManufacturer: huawei\r\nModel: E220\r\nRevision: 11.117.09.04.00\r\nIMEI: 353456789012348\r\n"
    "+GCAP: +CGSM,+DS,+ES\r\n\r\n353456789012348\r\n\r\nOK\r\n";
// Revision, maker and model in the order in which AT+CGMR;+CGMI;+CGMM asks for them. The firmware
// label joins them in that same order with asterisks between them.
const char* const kHuaweiIds = "\r\n11.117.09.04.00\r\n\r\nhuawei\r\n\r\nE220\r\n\r\nOK\r\n";
const char* const kOk = "\r\nOK\r\n";

// Drives the probing from outside: probe() opens the line and starts command group 1, exchange()
// plays the modem, and timeOut() moves the virtual clock. The tests then read the outcome from the
// globals, the two labels and the messages collected by the responder. Group and step are visible
// through GetBefehl() and GetBefehlStep(): step 1 is the radio command, step 2 the identity, step
// 3 the maker query.
class IdentificationSequenceTest : public PtyFixture {
  protected:
    // The flags are written after reset(), so that the reset cannot undo them. The labels are
    // created under the names of the program's status and firmware texts and are read back through
    // the two pointers.
    void SetUp() override {
        PtyFixture::SetUp();
        ProbeModem::reset();
        status = new rb::StaticText(mainWindow(), {QStringLiteral("StaticTextModemstatus"), {0, 0, 300, 20}});
        firmware = new rb::StaticText(mainWindow(), {QStringLiteral("StaticTextFirmwareversion"), {0, 30, 300, 20}});
        G::CPIN = true;
        G::CSQ = true;
    }
    // Mirrors SetUp: the probing state is reset while the base fixture still stands, and the base
    // goes last.
    void TearDown() override {
        ProbeModem::reset();
        PtyFixture::TearDown();
    }
    // Probing starts on the one system port, the test's line.
    void probe(const QString& portName = QStringLiteral("HUAWEIMobile-Modem")) {
        // The list must be injected before probing, because Check_Ports() reads it at once. With a
        // single port the entry ends in 0/0 and stands in G::Port twice, once in front as the best
        // one. Check_ModemPorts() returns true only with the port open, so the assertion also
        // covers the opening.
        rb::SerialPortList::Inject({modem.descriptor(portName)});
        ASSERT_TRUE(ProbeModem::Check_ModemPorts());
    }
    // Answers each command in turn and checks what was sent.
    void exchange(const std::vector<std::pair<const char*, const char*>>& steps) {
        // Each command is taken before its answer goes out, since the answer makes the engine send
        // the next one. A failed ASSERT leaves only this helper, not the calling test, so the
        // checks after it still run and may report follow-up failures.
        for (const auto& [sent, answer] : steps) {
            ASSERT_EQ(modem.take(), sent);
            reply(answer);
        }
    }
    // Moves the virtual clock by 20 s, which is enough for the reply time-out to expire without
    // any real waiting.
    void timeOut() { clock.Advance(20000); }

    rb::StaticText* status = nullptr;
    rb::StaticText* firmware = nullptr;
};

// The full path without errors: classification, opening, four commands of group 1 and the
// hand-over. G::Status goes from 1 for a classified port to 2 for an open one and is 3 once the
// PIN query is out.
TEST_F(IdentificationSequenceTest, SupportedDeviceIsIdentifiedAndHandedToThePinGroup) {
    // Must be set before probing starts; the identification turns this text into the transfer
    // parameter index 17 that is checked at the end.
    G::ReadStatus2 = QStringLiteral("17");
    probe();
    EXPECT_EQ(G::SchnittstellenGeraet, 6);
    EXPECT_EQ(G::Port_Name, QStringLiteral("HUAWEIMobile-Modem"));
    EXPECT_EQ(G::Modem_Baud, QStringLiteral("115200"));
    // recordPort() writes the port name between two rules of equal signs with a carriage return on
    // each side, which is why the name is looked for together with both.
    EXPECT_TRUE(G::AT_History.contains(QStringLiteral("\rHUAWEIMobile-Modem\r")));
    exchange(
        {{"AT+CFUN=1\r", kOk}, {"ATI3+CGSN\r", kHuaweiIdentity}, {"AT+CGMR;+CGMI;+CGMM\r", kHuaweiIds}, {"AT\r", kOk}});
    // The query is taken but not answered, so the test stops at the first command of group 2.
    EXPECT_EQ(modem.take(), "AT+CPIN?\r");
    EXPECT_EQ(Communication::GetBefehl(), 2);
    EXPECT_EQ(G::Status, 3);
    EXPECT_EQ(G::BRAND, QStringLiteral("huawei"));
    EXPECT_EQ(G::MODEL, QStringLiteral("E220"));
    EXPECT_EQ(G::ModemTyp, 29);
    EXPECT_EQ(G::Modem_Name, QStringLiteral("HUAWEI E220 HSDPA USB MODEM"));
    EXPECT_EQ(App::mPhone->mStrImeiValue, QStringLiteral("353456789012348"));
    EXPECT_EQ(status->Text(), QStringLiteral("HUAWEI E220 HSDPA USB MODEM"));
    EXPECT_EQ(firmware->Text(), QStringLiteral("11.117.09.04.00 * huawei * E220"));
    EXPECT_EQ(G::UebertragungsparameterIndex, 17);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(IdentificationSequenceTest, LineThatComesWhileAStepWaitsIsReadAfterTheStepHasSent) {
    // An unsolicited report in the middle of the wait before the radio command.
    answerAfter(1000, "\r\n^RSSI:15\r\n");
    // The report is scheduled beforehand and is thus already pending when the step begins to wait.
    // The commands that follow must be the same as without it: the report may neither count as an
    // answer nor cause a command to be sent twice.
    probe();
    exchange(
        {{"AT+CFUN=1\r", kOk}, {"ATI3+CGSN\r", kHuaweiIdentity}, {"AT+CGMR;+CGMI;+CGMM\r", kHuaweiIds}, {"AT\r", kOk}});
    EXPECT_EQ(modem.take(), "AT+CPIN?\r");
    EXPECT_EQ(Communication::GetBefehl(), 2);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(IdentificationSequenceTest, PortNameIsTheThirdFieldOfTheEntryAlsoWhenTheDriverNameHits) {
    // "ser" in the driver name hits its row before the tag's own row does.
    rb::SerialPortDescriptor line = modem.descriptor(QStringLiteral("Bluetooth-Modem"));
    // Only the driver name changes, while the port name stays as the descriptor made it. The entry
    // then reads 04-BTP1, the driver name and the port name, and field 3 is the name whichever of
    // the two texts matched.
    line.InputDriverName = QStringLiteral("/dev/serial-bt0");
    rb::SerialPortList::Inject({line});
    ASSERT_TRUE(ProbeModem::Check_ModemPorts());
    EXPECT_TRUE(G::Port.value(0).startsWith(QStringLiteral("04-BTP1;/dev/serial-bt0;")));
    EXPECT_EQ(G::SchnittstellenGeraet, 9);
    // Check_Ports() has set IrDA to false just before, so a true value here can only have come
    // from the row that classified the port.
    EXPECT_TRUE(G::IrDA);
    EXPECT_EQ(G::Port_Name, QStringLiteral("Bluetooth-Modem"));
    EXPECT_EQ(modem.take(), "AT+CFUN=1\r");
}

TEST_F(IdentificationSequenceTest, ErrorToTheRadioCommandIsTolerated) {
    probe();
    exchange({{"AT+CFUN=1\r", "\r\nERROR\r\n"}});
    EXPECT_EQ(modem.take(), "ATI3+CGSN\r");
    // Step 2 with the identity query on the line means that the error was passed over and did not
    // restart the group.
    EXPECT_EQ(Communication::GetBefehlStep(), 2);
}

// The reply is the same both times, but only the first one switches CTS off and repeats the query.
// The second is accepted and leads to step 3, which for this maker sends ATI2+CGMI;+CGMM instead
// of the usual query.
TEST_F(IdentificationSequenceTest, MotorolaIdentityIsAskedAgainWithoutHardwareFlowControl) {
    probe();
    // Establishes the starting value, so that the false below is known to come from the reply and
    // not from the port's classification.
    EXPECT_TRUE(G::CTS);
    exchange({{"AT+CFUN=1\r", kOk}, {"ATI3+CGSN\r", "\r\nMotorola CE, Copyright 2000\r\n\r\nOK\r\n"}});
    EXPECT_FALSE(G::CTS);
    EXPECT_EQ(G::CountTries, 2);
    exchange({{"ATI3+CGSN\r", "\r\nMotorola CE, Copyright 2000\r\n\r\nOK\r\n"}});
    EXPECT_EQ(modem.take(), "ATI2+CGMI;+CGMM\r");
    EXPECT_EQ(Communication::GetBefehlStep(), 3);
}

// Neither the serial number nor the maker and model lead to a supported device, so the sequence
// ends after its third command and the final AT is never asked for.
TEST_F(IdentificationSequenceTest, UnsupportedDeviceIsReportedOnceAndEndsTheProgram) {
    probe();
    exchange({{"AT+CFUN=1\r", kOk},
              {"ATI3+CGSN\r", "\r\n351234567890124\r\n\r\nOK\r\n"},
              {"AT+CGMR;+CGMI;+CGMM\r", "\r\n1.0.0\r\n\r\nGeneric\r\n\r\nGSM Modem 3G\r\n\r\nOK\r\n"}});
    // No error code here: the message ends with its sentence, not with an empty label.
    EXPECT_EQ(responder.Messages(), (QStringList{QStringLiteral("The device could not be identified."),
                                                 QStringLiteral("The program will quit now.")}));
    EXPECT_TRUE(G::Quitting());
    // openPort() had raised this to 2; the refusal has to take it back to 0.
    EXPECT_EQ(G::Modem_found, 0);
}

// Differs from the unsupported device in its maker, which is known while the model is refused. The
// refusal has its own message, and the general one for unidentified devices must not follow it.
TEST_F(IdentificationSequenceTest, DeviceThatItsMakersCatalogueRefusesGetsTheOneMessageOfTheRefusal) {
    probe();
    exchange({{"AT+CFUN=1\r", kOk},
              {"ATI3+CGSN\r", "\r\n351234567890124\r\n\r\nOK\r\n"},
              {"AT+CGMR;+CGMI;+CGMM\r", "\r\nV 9.9\r\n\r\nNokia\r\n\r\nNokia 1100\r\n\r\nOK\r\n"}});
    EXPECT_EQ(responder.Messages(), QStringList{text(402)});
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(G::Modem_found, 0);
    // Runs the clock past the reply time-out to show that nothing is left waiting: no further
    // command goes out and the message count stays at one.
    timeOut();
    EXPECT_EQ(modem.take(), "");
    EXPECT_EQ(responder.Messages().size(), 1);
}

TEST_F(IdentificationSequenceTest, TimeOutsByStep) {
    // No answer to the radio command: two messages and the end.
    probe();
    ASSERT_EQ(modem.take(), "AT+CFUN=1\r");
    timeOut();
    EXPECT_EQ(responder.Messages(), (QStringList{text(38), text(35)}));
    // The code holds the command group and the negated step that was waiting. The radio command is
    // step 1 and gives 1,-1; the next two tests get 1,-2 for the identity and 1,-3 for the maker
    // query.
    EXPECT_EQ(G::ErrorCode, QStringLiteral("1,-1"));
    EXPECT_EQ(modem.take(), "");
}

// Unlike the other two time-outs, this one neither reports nor quits. The group stays at 1 and the
// step goes back to 1, but nothing is sent, so the sequence rests until it is started again.
TEST_F(IdentificationSequenceTest, TimeOutOfTheIdentityWaitsForANewStart) {
    probe();
    exchange({{"AT+CFUN=1\r", kOk}});
    ASSERT_EQ(modem.take(), "ATI3+CGSN\r");
    timeOut();
    EXPECT_EQ(G::ErrorCode, QStringLiteral("1,-2"));
    EXPECT_EQ(Communication::GetBefehl(), 1);
    EXPECT_EQ(Communication::GetBefehlStep(), 1);
    EXPECT_EQ(modem.take(), "");
    EXPECT_TRUE(responder.Messages().isEmpty());
}

// Here the group is left altogether, as the command number 0 shows, and message 11 comes with the
// end of the program.
TEST_F(IdentificationSequenceTest, TimeOutOfTheMakerQueryEndsAsAModemThatDoesNotAnswer) {
    probe();
    exchange({{"AT+CFUN=1\r", kOk}, {"ATI3+CGSN\r", kHuaweiIdentity}});
    ASSERT_EQ(modem.take(), "AT+CGMR;+CGMI;+CGMM\r");
    timeOut();
    EXPECT_EQ(G::ErrorCode, QStringLiteral("1,-3"));
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_TRUE(G::Quitting());
}

TEST_F(IdentificationSequenceTest, IdentityReplySplitByMoreThanTheReadWaitEndsAfterAFewRestarts) {
    probe();
    exchange({{"AT+CFUN=1\r", kOk}});
    int asked = 0;
    // The limit of 20 rounds only keeps the test finite if the restarts never stop. The expected
    // end comes much earlier, by the quit flag or by an empty line.
    for (int round = 0; round < 20 && !G::Quitting(); ++round) {
        const std::string sent = modem.take();
        if (sent.empty()) break;
        ASSERT_EQ(sent, "ATI3+CGSN\r");
        ++asked;
        // The first part fails the identity step, the second passes step 1 of the restart.
        reply("\r\nManufacturer: huawei\r\nModel: E220\r\n");
        reply("IMEI: 353456789012348\r\n\r\nOK\r\n");
    }
    // The first query and four repeats. The count must stay bounded, because each split reply
    // restarts the sequence in the same way and would otherwise do so forever.
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(modem.take(), "");
}

TEST_F(IdentificationSequenceTest, EmptyRepliesAreRetriedAFewTimesThenCountAsNoAnswer) {
    probe();
    exchange({{"AT+CFUN=1\r", kOk}});
    ASSERT_EQ(modem.take(), "ATI3+CGSN\r");
    int resent = 0;
    // The loop leaves as soon as the step is no longer 2, so a handler that gives up early or late
    // changes the number of repeats counted.
    for (int i = 0; i < 10 && Communication::GetBefehlStep() == 2; ++i) {
        // The empty reply is put straight into the engine's state and the handler is called by
        // hand, so no bytes cross the line and the clock does not move.
        G::Response = QStringLiteral("SERIALDATAEMPTY");
        Communication::EmpfString.clear();
        ProbeModem::Init_Modem();
        if (modem.take() == "ATI3+CGSN\r") ++resent;
    }
    // Three repeats after the original query; then the step falls back to 1 with the same code
    // 1,-2 that a real time-out of the identity leaves.
    EXPECT_EQ(resent, 3);
    EXPECT_EQ(G::ErrorCode, QStringLiteral("1,-2"));
    EXPECT_EQ(Communication::GetBefehlStep(), 1);
}

// The card's answer to its reset, or none.
class OstranControlPortTest : public IdentificationSequenceTest, public ::testing::WithParamInterface<const char*> {};

// The control port gets kind 6 like the Huawei modem port, yet the sequence is replaced by a
// single reset command. All three answers must lead to the same end: message 1011 once and nothing
// more sent.
TEST_P(OstranControlPortTest, IsResetAndTheProgramEndsWhateverTheCardAnswers) {
    // The reset goes out after 3 s; the answer comes in the 3-s wait that follows it.
    if (GetParam()) answerAfter(4500, GetParam());
    probe(QStringLiteral("RC HSDPA Control"));
    EXPECT_EQ(G::SchnittstellenGeraet, 6);
    EXPECT_EQ(modem.take(), "AT_OIFC=3,,,;_ORESET\r");
    EXPECT_EQ(responder.Messages(), QStringList{text(1011)});
    EXPECT_EQ(App::quit_immediately, -100);
    // Hands over whatever is still pending; the empty line checked next shows that it does not set
    // off another command.
    modem.deliver();
    EXPECT_EQ(modem.take(), "");
    // The reply time-out's dispatch ends the program.
    timeOut();
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(responder.Messages(), QStringList{text(1011)});
    EXPECT_EQ(modem.take(), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, OstranControlPortTest, ::testing::Values(nullptr, "\r\nOK\r\n", "\r\nERROR\r\n"),
                         [](const auto& info) -> std::string {
                             // The null test has to come first, since building a std::string from
                             // a null pointer is undefined. The raw answers cannot serve as names
                             // because test names may not contain control characters.
                             return !info.param                                               ? "None"
                                    : std::string(info.param).find("OK") != std::string::npos ? "Ok"
                                                                                              : "Error";
                         });

// Calls Check_ERROR() directly with a command and its reply. After the radio and identity commands
// the whole reply becomes OK, while after AT+CIMI only the word itself is replaced and the text
// around it stays. After AT+CGSN the error flag is raised in both error cases, but only type 4
// also gets its reply rewritten.
TEST_F(IdentificationSequenceTest, ErrorTolerance) {
    const struct {
        int modemTyp;
        const char* sent;
        const char* reply;
        const char* after;
        bool mError;
    } cases[] = {
        {29, "AT+CFUN=1\r", "\r\nERROR\r\n", "OK\r", false}, {29, "ATI3+CGSN\r", "\r\nERROR\r\n", "OK\r", false},
        {29, "AT+CIMI\r", "x ERROR y", "x OK\r y", false},   {29, "AT+CGSN\r", "\r\nERROR\r\n", "\r\nERROR\r\n", true},
        {4, "AT+CGSN\r", "\r\nERROR\r\n", "OK\r", true},     {29, "AT+CGSN\r", "\r\nOK\r\n", "\r\nOK\r\n", false},
    };
    for (const auto& c : cases) {
        G::ModemTyp = c.modemTyp;
        G::SendeString = QString::fromLatin1(c.sent);
        Communication::AntwortString = G::AOK;
        Communication::EmpfString = QString::fromLatin1(c.reply);
        // Cleared for each case, because the two AT+CGSN errors set it and the last case, a plain
        // OK, expects it to be false.
        G::M_ERROR = false;
        ProbeModem::Check_ERROR();
        EXPECT_EQ(Communication::EmpfString, QString::fromLatin1(c.after)) << c.sent << c.modemTyp;
        EXPECT_EQ(G::M_ERROR, c.mError) << c.sent << c.modemTyp;
    }
}

// Three ports give four entries: the best one is prepended and also keeps its own place in the
// list. The Huawei port is injected last so that its move to the front is visible.
TEST_F(IdentificationSequenceTest, PortListPutsTheBestPortFirstAndKeepsEveryEntry) {
    rb::SerialPortList::Inject({modem.descriptor(QStringLiteral("Bluetooth-Modem")),
                                modem.descriptor(QStringLiteral("usbserial0")),
                                modem.descriptor(QStringLiteral("HUAWEIMobile-Modem"))});
    ASSERT_TRUE(ProbeModem::Check_Ports());
    ASSERT_EQ(G::Port.size(), 4);
    EXPECT_TRUE(G::Port[0].startsWith(QStringLiteral("01-JADE;")));
    // Index 2 of the highest index 2. Both numbers count from zero, so the suffix is not a number
    // of ports.
    EXPECT_TRUE(G::Port[0].endsWith(QStringLiteral(";2/2")));
    EXPECT_TRUE(G::Port[1].startsWith(QStringLiteral("04-BTP1;")));
    EXPECT_EQ(G::Port[3], G::Port[0]);
    EXPECT_EQ(G::Port_activated, QStringLiteral("HUAWEIMobile-Modem"));
    // The argument is ignored: the number comes from the fourth field of the entry in front, 2/2,
    // up to the slash.
    EXPECT_EQ(ProbeModem::getPortAbs(QStringLiteral("anything")), 2);

    rb::SerialPortList::Inject({modem.descriptor(QStringLiteral("HUAWEIMobile-Pcui"))});
    EXPECT_FALSE(ProbeModem::Check_Ports());
    EXPECT_EQ(responder.Messages(), QStringList{text(12)});
    EXPECT_EQ(App::quit_immediately, -100);

    // No serial port at all: the same one message, and the program ends.
    rb::SerialPortList::Inject({});
    // With a count of zero the highest index is -1, the loop over the ports does not run and no
    // best port is found. That is the same path as for a list without a usable port.
    EXPECT_FALSE(ProbeModem::Check_Ports());
    // The responder keeps all messages of the test, so the second call adds one to the first.
    EXPECT_EQ(responder.Messages(), (QStringList{text(12), text(12)}));
    EXPECT_EQ(App::quit_immediately, -100);
    EXPECT_EQ(G::Port_max, -1);
}

// A port that does not open tells why: another program holds it, or it is not there.
TEST_F(IdentificationSequenceTest, APortThatDoesNotOpenTellsWhetherAnotherProgramHoldsIt) {
    // The fixture's own port has to let go of the line first, otherwise the second handle could
    // not take it. The flag is cleared along with it, since openPort() judges success by that
    // flag.
    port().Close();
    G::Port_Open = false;
    rb::Serial other;
    other.SetSerialPort(modem.descriptor());
    // While this handle is open, the modem port's own attempt ends with the error Busy, and
    // tellPortNotOpened() picks text 1030.
    ASSERT_TRUE(other.Open());
    rb::SerialPortList::Inject({modem.descriptor()});
    EXPECT_FALSE(ProbeModem::Check_ModemPorts());
    EXPECT_EQ(responder.Messages(), QStringList{text(1030)});
    other.Close();

    ProbeModem::reset();
    rb::SerialPortDescriptor gone = modem.descriptor();
    // All three names point to a device that does not exist, so the error is not Busy and the
    // general text 73 is chosen.
    gone.Path = gone.InputDriverName = gone.OutputDriverName = QStringLiteral("/dev/no-such-modem");
    rb::SerialPortList::Inject({gone});
    EXPECT_FALSE(ProbeModem::Check_ModemPorts());
    EXPECT_EQ(responder.Messages(), (QStringList{text(1030), text(73)}));
}

TEST_F(IdentificationSequenceTest, WithoutAutomaticInitialisationThePortIsOnlyOpened) {
    // Set before probing, because Check_ModemPorts() reads it right after opening. The group is
    // then never started, and the call still returns true with the port open and the line silent.
    G::EinstellungModemAutomatischInitialisieren = 0;
    probe();
    EXPECT_EQ(G::Modem_found, 2);
    EXPECT_EQ(G::Status, 2);
    EXPECT_EQ(modem.take(), "");
}

TEST_F(IdentificationSequenceTest, EndOfInitialisationLeavesTheEngineInTheSignalCheck) {
    auto* connect = new rb::PushButton(mainWindow(), {QStringLiteral("PushButtonConnectHigh"), {0, 60, 100, 20}});
    // Disabled first, so that the second half can show that the end of initialisation enables it.
    connect->SetEnabled(false);
    G::index_list = QStringLiteral("0;10;17");
    G::strOPS_ID = QStringLiteral("LEER");
    ProbeModem::Make_Init_fertig();
    EXPECT_EQ(G::Status, 99);
    EXPECT_EQ(Communication::GetBefehl(), 6);
    EXPECT_EQ(Communication::GetBefehlStep(), 0);
    EXPECT_EQ(G::REPEAT, 0);
    // "LEER" is no operator: nothing to connect to yet.
    EXPECT_FALSE(connect->Enabled());

    G::strOPS_ID = QStringLiteral("26202");
    // Given a running mode beforehand, so that ModeOff afterwards proves that the call has stopped
    // the timer. The second call starts from the state left by the first and must again end in
    // status 99.
    App::mDeadlockTimer->SetMode(rb::Timer::ModeMultiple);
    ProbeModem::Make_Init_fertig();
    EXPECT_EQ(G::Status, 99);
    EXPECT_TRUE(connect->Enabled());
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeOff);
}

}  // namespace
