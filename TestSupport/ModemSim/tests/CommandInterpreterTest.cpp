/*
 * Feeds AT command lines to a CommandInterpreter without a terminal and compares the reply lines
 * and outcome flags. A personality text is parsed, an interpreter is built on it, and Execute is
 * called line by line, so the state that one line leaves (echo, error format, SIM lock, operator)
 * shapes the next replies. Most tests go through Dialogue with the shared kModem text plus a few
 * added settings; the last one uses the shipped personalities instead. The order of the exchanges
 * in a dialogue therefore matters.
 */
#include "CommandInterpreter.h"
#include "Personality.h"

#include <gtest/gtest.h>

namespace {

using modemsim::CommandInterpreter;
using modemsim::Personality;
using Lines = std::vector<std::string>;

// Added settings are put after this text and a later single-valued key wins: `sim = SIM PIN` in a
// test replaces `sim = READY` here. The text must end in a newline, or the first added line would
// join the last reply pattern.
const char* kModem = R"(
echo = on
manufacturer = Maker
model = Model X
revision = 1.2.3
imei = 351234567890124
imsi = 262011234567890
ati = Maker|Model X
ati3 = Model X 3G
sim = READY
pin = 1234
puk = 12345678
pin-retries = 3
puk-retries = 2
csq = 18,99
cind = 0,3,1
creg = 0,1
operator = 26201,"T-Mobile D","TMO D",2,2
operator = 26202,"Vodafone.de","Vodafone",1
operator = 26203,"E-Plus","E-Plus",3
reply = ^SYSCFG=* -> OK
reply = ^SYSCFG? -> ^SYSCFG: 2,2,3FFFFFFF,1,2|OK
reply = $NWRAT=* -> ERROR
)";

// The reply holds the whole answer including the final OK or ERROR; an empty list means that the
// modem stays quiet.
struct Exchange {
    const char* line;
    Lines reply;
};

// Runs a dialogue against a fresh modem made from `text` (with `extra` lines added).
void Dialogue(const std::string& extra, const std::vector<Exchange>& exchanges) {
    const Personality p = Personality::Parse(std::string(kModem) + extra);
    CommandInterpreter modem(p);
    // One interpreter serves the whole dialogue, so state carries over from line to line. A
    // mismatch does not stop the loop, and the failing command is printed with it.
    for (const auto& e : exchanges) EXPECT_EQ(modem.Execute(e.line).lines, e.reply) << e.line;
}

// ATI5 has no text of its own in kModem and falls back to the plain ATI answer. S registers read
// back with three digits, so 90 becomes 090. A +CMEE value of 5 is refused, and a line without the
// AT prefix gets no answer, not even ERROR.
TEST(CommandInterpreter, AnswersIdentityQueries) {
    Dialogue("", {{"AT", {"OK"}},
                  {"ATI", {"Maker", "Model X", "OK"}},
                  {"ATI3", {"Model X 3G", "OK"}},
                  {"ATI5", {"Maker", "Model X", "OK"}},
                  {"AT+CGMI", {"Maker", "OK"}},
                  {"at+cgmm", {"Model X", "OK"}},
                  {"AT+CGMR;+GMI;+GMM;+GMR", {"1.2.3", "Maker", "Model X", "1.2.3", "OK"}},
                  {"ATI3+CGSN", {"Model X 3G", "351234567890124", "OK"}},
                  {"AT+CIMI", {"262011234567890", "OK"}},
                  {"AT+CSQ", {"+CSQ: 18,99", "OK"}},
                  {"AT+CIND?", {"+CIND: 0,3,1", "OK"}},
                  {"AT+CREG?", {"+CREG: 0,1", "OK"}},
                  {"ATS7?", {"050", "OK"}},
                  {"ATS7=90;S7?", {"090", "OK"}},
                  {"AT+CMEE?", {"+CMEE: 0", "OK"}},
                  {"AT+CMEE=5", {"ERROR"}},
                  {"AT+CREG=2;+CREG?", {"+CREG: 2,1", "OK"}},
                  {"AT+CREG=?", {"+CREG: (0-2)", "OK"}},
                  {"hello", {}}});
}

// The `reply` patterns of kModem decide the vendor commands, and one may itself answer ERROR, as
// $NWRAT does. Commands without a pattern, such as +ZSNT here, end in ERROR too.
TEST(CommandInterpreter, VendorPatternsAndUnknownCommands) {
    Dialogue("", {{"AT^SYSCFG=2,2,3FFFFFFF,1,2", {"OK"}},
                  {"AT^SYSCFG?", {"^SYSCFG: 2,2,3FFFFFFF,1,2", "OK"}},
                  {"AT$NWRAT=1,2", {"ERROR"}},
                  {"AT+ZSNT=0,0,0", {"ERROR"}},
                  {"AT!SELRAT?", {"ERROR"}},
                  {"ATY", {"ERROR"}},
                  // An error ends the line: the commands after it do not run.
                  {"AT+CGMI;+XYZ;+CGMM", {"Maker", "ERROR"}}});
}

TEST(CommandInterpreter, PinPukAndRetryCounts) {
    // There are 3 PIN tries: "0000" leaves 2, which +CPINR shows as 2,3 (left, total), and the
    // next two wrong PINs lock the SIM to its PUK. Then even the right PIN gets error 12. The PUK
    // with a new PIN unlocks the SIM and makes "9999" the PIN. The operator shows up in +COPS?
    // after the unlock, without a command to register.
    Dialogue("sim = SIM PIN\ncmee = 1\n", {{"AT+CPIN?", {"+CPIN: SIM PIN", "OK"}},
                                           {"AT+CIMI", {"+CME ERROR: 11"}},
                                           {"AT+COPS?", {"+COPS: 0", "OK"}},
                                           {"AT+CPIN=\"0000\"", {"+CME ERROR: 16"}},
                                           {"AT+CPINR", {"+CPINR: SIM PIN,2,3", "+CPINR: SIM PUK,2,2", "OK"}},
                                           {"AT+CPIN=\"1111\"", {"+CME ERROR: 16"}},
                                           {"AT+CPIN=\"2222\"", {"+CME ERROR: 16"}},
                                           {"AT+CPIN?", {"+CPIN: SIM PUK", "OK"}},
                                           {"AT+CPIN=\"1234\"", {"+CME ERROR: 12"}},
                                           {"AT+CPIN=\"12345678\",\"9999\"", {"OK"}},
                                           {"AT+CPIN?", {"+CPIN: READY", "OK"}},
                                           {"AT+CPIN=\"9999\"", {"+CME ERROR: 3"}},
                                           {"AT+COPS?", {"+COPS: 0,0,\"T-Mobile D\",2", "OK"}}});
    Dialogue("sim = SIM PIN\ncmee = 2\n", {{"AT+CPIN=\"1234\"", {"OK"}}, {"AT+CPIN?", {"+CPIN: READY", "OK"}}});
    // With puk-retries = 2, two wrong PUKs use up the tries, so the right PUK fails afterwards as
    // well. The errors are a bare ERROR until +CMEE=2 turns them into text.
    Dialogue("sim = SIM PUK\n", {{"AT+CPIN=\"1\",\"1234\"", {"ERROR"}},
                                 {"AT+CPIN=\"2\",\"1234\"", {"ERROR"}},
                                 {"AT+CPIN?", {"ERROR"}},
                                 {"AT+CMEE=2", {"OK"}},
                                 {"AT+CPIN=\"12345678\",\"1234\"", {"+CME ERROR: SIM failure"}}});
    Dialogue("sim = NOT INSERTED\ncmee = 1\n", {{"AT+CPIN?", {"+CME ERROR: 10"}}});
}

// The steps build on each other. Mode 3 changes just the name format, so the manual choice of
// 26202 stays and is now shown by its long name. 26203 has status 3 (forbidden) and is refused.
// Mode 4 tries the named operator and falls back to automatic: "99999" is unknown, so the modem
// reports mode 0 on 26201, while "Vodafone.de" is found and reported as mode 1. Mode 2 leaves the
// network, which also turns +CREG to 0. The trailing number appears for 26201 alone, as the others
// have no fifth field.
TEST(CommandInterpreter, OperatorScanAndSelectionTakeEffect) {
    Dialogue("", {{"AT+COPS=?",
                   {"+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),(1,\"Vodafone.de\",\"Vodafone\",\"26202\"),"
                    "(3,\"E-Plus\",\"E-Plus\",\"26203\"),,(0-4),(0-2)",
                    "OK"}},
                  {"AT+COPS=1,2,\"26202\";+cops?", {"+COPS: 1,2,\"26202\"", "OK"}},
                  {"AT+COPS=3,0;+COPS?", {"+COPS: 1,0,\"Vodafone.de\"", "OK"}},
                  {"AT+COPS=1,2,\"26203\"", {"ERROR"}},
                  {"AT+COPS=1,1,\"TMO D\";+COPS?", {"+COPS: 1,1,\"TMO D\",2", "OK"}},
                  {"AT+COPS=4,2,\"99999\";+COPS?", {"+COPS: 0,2,\"26201\",2", "OK"}},
                  {"AT+COPS=4,0,\"Vodafone.de\";+COPS?", {"+COPS: 1,0,\"Vodafone.de\"", "OK"}},
                  {"AT+COPS=0;+COPS?", {"+COPS: 0,0,\"T-Mobile D\",2", "OK"}},
                  {"AT+COPS=2;+COPS?;+CREG?", {"+COPS: 2", "+CREG: 0,0", "OK"}},
                  {"AT+COPS=7", {"ERROR"}}});
}

TEST(CommandInterpreter, EchoDialAndHangUp) {
    // A command that starts with an `echo-commands` entry is echoed even after ATE0, and ATZ
    // brings back the general echo setting of the personality.
    const Personality p = Personality::Parse(std::string(kModem) + "echo-commands = +CPIN=\nscan-delay = 900\n");
    CommandInterpreter modem(p);
    EXPECT_TRUE(modem.Echoes("AT"));
    modem.Execute("ATE0");
    EXPECT_FALSE(modem.Echoes("AT"));
    EXPECT_TRUE(modem.Echoes("AT+CPIN=\"1234\""));
    modem.Execute("ATZ");
    EXPECT_TRUE(modem.Echoes("AT"));

    // The scan time comes back in the outcome, so this test can check it without timing anything.
    EXPECT_EQ(modem.Execute("AT+COPS=?").extraDelayMs, 900);
    // Dial strings with *99 open a data call, with or without the T and whatever context number
    // follows. The voice number below ends in NO CARRIER and must leave `connect` false, as that
    // flag marks a data call.
    for (const char* dial : {"ATD*99#", "ATD*99***1#", "ATDT*99***12#"}) {
        const auto outcome = modem.Execute(dial);
        EXPECT_EQ(outcome.lines, Lines{"CONNECT"}) << dial;
        EXPECT_TRUE(outcome.connect) << dial;
    }
    const auto voice = modem.Execute("ATD0301234567;");
    EXPECT_EQ(voice.lines, Lines{"NO CARRIER"});
    EXPECT_FALSE(voice.connect);
    const auto hangUp = modem.Execute("ATH");
    EXPECT_EQ(hangUp.lines, Lines{"OK"});
    EXPECT_TRUE(hangUp.hangUp);
}

// Without a `gps` setting the command is unknown. A write needs three numbers, and a refused write
// leaves the old values in place: after `2,x,0` and `2` the modem still reports 2,2,0. With
// `gps-fix = on`, mode 2 reads back as 3 while mode 1 reads back unchanged.
TEST(CommandInterpreter, TheGpsReceiverKeepsItsModeAndReportsItsFix) {
    Dialogue("", {{"AT*E2GPSCTL?", {"ERROR"}}, {"AT*E2GPSCTL=2,2,0", {"ERROR"}}});
    Dialogue("gps = 1,5,0\n", {{"AT*E2GPSCTL?", {"*E2GPSCTL: 1,5,0", "OK"}},
                               {"AT*E2GPSCTL=2,2,0", {"OK"}},
                               {"AT*E2GPSCTL?", {"*E2GPSCTL: 2,2,0", "OK"}},
                               {"AT*E2GPSCTL=2,x,0", {"ERROR"}},
                               {"AT*E2GPSCTL=2", {"ERROR"}},
                               {"AT*E2GPSCTL?", {"*E2GPSCTL: 2,2,0", "OK"}}});
    Dialogue("gps = 1,5,0\ngps-fix = on\n", {{"AT*E2GPSCTL?", {"*E2GPSCTL: 1,5,0", "OK"}},
                                             {"AT*E2GPSCTL=2,2,0", {"OK"}},
                                             {"at*e2gpsctl?", {"*E2GPSCTL: 3,2,0", "OK"}},
                                             {"AT*E2GPSCTL=1,1,0;*E2GPSCTL?", {"*E2GPSCTL: 1,1,0", "OK"}}});
}

TEST(CommandInterpreter, ShippedPersonalitiesAnswerTheirOwnCommands) {
    struct Case {
        const char* personality;
        const char* line;
        Lines reply;
    };
    // Each case pairs a command with the kind of modem that should know it; `generic` must refuse
    // the ^SYSCFG that `huawei` accepts. kessin-cind reports its signal through +CIND and answers
    // +CSQ with ERROR.
    const Case cases[] = {
        {"huawei", "AT^SYSCFG=2,2,3FFFFFFF,1,2", {"OK"}},
        {"huawei", "AT^SYSCFG?", {"^SYSCFG: 2,2,3FFFFFFF,1,2", "OK"}},
        {"huawei", "AT+CPIN?", {"+CPIN: SIM PIN", "OK"}},
        {"sierra", "AT!selrat=1", {"OK"}},
        {"sierra", "AT+CREG?", {"+CREG: 0,5", "OK"}},
        {"novatel", "AT$NWRAT=1,2", {"OK"}},
        {"zte", "AT+ZSNT=0,0,0", {"OK"}},
        {"ostran", "AT_OPSYS=3,2", {"OK"}},
        {"ostran", "AT_OSBM?;+COPS=3,2;+cops=0;+cops?", {"_OSBM: 0", "+COPS: 0,2,\"26201\",2", "OK"}},
        {"kessin-cind", "AT+CIND?", {"+CIND: 0,3,1,0,0,0,0,0", "OK"}},
        {"kessin-cind", "AT+CSQ", {"ERROR"}},
        {"generic", "AT^SYSCFG=2,2,3FFFFFFF,1,2", {"ERROR"}},
        {"generic", "AT+CGDCONT=1,\"IP\",\"internet\"", {"OK"}},
        {"pin-echo", "AT+CPIN=\"1234\"", {"OK"}},
    };
    // Each case gets a new interpreter, so the cases can be reordered, and the PIN entered for one
    // cannot unlock another.
    for (const auto& c : cases) {
        const Personality p = Personality::Load(Personality::Find(c.personality));
        CommandInterpreter modem(p);
        EXPECT_EQ(modem.Execute(c.line).lines, c.reply) << c.personality << " " << c.line;
    }
}

}  // namespace
