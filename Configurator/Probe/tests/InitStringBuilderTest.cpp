/*
 * Checks how build() puts an init command together from a device's family, mode, operator and
 * link. The usual order is AT, the device's own init commands, the middle part and the bearer
 * tail, then the line end; the profile's script form leaves the line end out and writes special
 * characters as codes. A shared function supplies typical inputs, and each test changes the few
 * fields it is about. Most tests need only these inputs, but the escaping and the device's bearer
 * command also read program globals, so the tests that set those reset them before they end.
 */
#include "App.h"
#include "DialupNetwork.h"
#include "GlobalsAndUtils.h"
#include "InitStringBuilder.h"
#include "PhoneKessinY124.h"
#include "ProbeModem.h"
#include "klPhone.h"

#include <gtest/gtest.h>

namespace {

using InitStringBuilder::build;
using InitStringBuilder::Inputs;

const QString kCR = QStringLiteral("\r");
const QString kLF = QStringLiteral("\n");

// A device with the usual init commands on the operator 26202 after the first pass.
Inputs device(int modemTyp, int mode) {
    // Fields not set here keep the defaults of Inputs, among them irda, firstRun and
    // previousMiddle; a test that depends on one of them sets it itself.
    Inputs in;
    in.mode = mode;
    in.modemTyp = modemTyp;
    in.interfaceKind = 2;
    in.cbst7 = true;
    in.gsmTyp = QStringLiteral("GSM&GPRS");
    in.gdcontCid = QStringLiteral("1");
    in.modemInitString = QStringLiteral("E0V1&C1&D2");
    in.operatorId = QStringLiteral("26202");
    in.gdial = QStringLiteral("*99***1#");
    in.text150 = QStringLiteral("Data");
    // Stands in for the program's caption text and passes the timeslot through, so that the tests
    // can read the chosen value, such as 4+1, back from the caption.
    in.packetCaption = [](const QString& timeslot) { return QStringLiteral("GPRS (max. ") + timeslot + ")"; };
    return in;
}

TEST(InitStringBuilder, NokiaPacketDataOnUsb) {
    Inputs in = device(2, 17);
    in.previousMiddle = QStringLiteral("E1");
    auto r = build(in);
    EXPECT_EQ(r.addInit, QStringLiteral("X1&S0+IFC=3,1"));
    EXPECT_EQ(r.midInit, QString());
    // AT, then E0V1&C1&D2, an empty middle part and the tail X1&S0+IFC=3,1. The previous middle
    // part E1 does not appear, since mode 17 drops it.
    EXPECT_EQ(r.command, QStringLiteral("ATE0V1&C1&D2X1&S0+IFC=3,1") + kCR);
    EXPECT_EQ(r.scriptInit, QStringLiteral("ATE0V1&C1&D2X1&S0+IFC=3,1"));
    EXPECT_EQ(r.caption, QStringLiteral("GPRS (max. 4+1)"));
    EXPECT_TRUE(r.save);

    // This operator calls for the detach command. It follows a semicolon because the tail already
    // ends in an extended command; after a plain X1, as in DetachRule, it is joined without one.
    in.operatorId = QStringLiteral("23210");
    r = build(in);
    EXPECT_EQ(r.addInit, QStringLiteral("X1&S0+IFC=3,1;+CGATT=0"));
}

TEST(InitStringBuilder, OstranCardOnThirdGenerationOnly) {
    Inputs in = device(20, 18);
    // The preference comes from the device class and goes into the inputs as text. It becomes the
    // whole tail here, with neither X1 nor E1 around it.
    in.bearerCommand = ProbeModem::deviceBearerCommand(20, QString(), 18);
    auto r = build(in);
    EXPECT_EQ(r.addInit, QStringLiteral("_OSSYS=1;_OPSYS=1,2"));
    EXPECT_EQ(r.caption, QStringLiteral("UMTS"));
    // This family gets a +cnmi command in front and a line feed after the carriage return. Neither
    // appears in the script form checked below.
    EXPECT_EQ(r.command, QStringLiteral("AT+cnmi=1,0;E0V1&C1&D2_OSSYS=1;_OPSYS=1,2") + kCR + kLF);

    // The first pass leaves the radio-access preference out of what it sends only.
    in.firstRun = 1;
    r = build(in);
    EXPECT_EQ(r.command, QStringLiteral("AT+cnmi=1,0;E0V1&C1&D2_OSSYS=1") + kCR + kLF);
    EXPECT_EQ(r.scriptInit, QStringLiteral("ATE0V1&C1&D2_OSSYS=1;_OPSYS=1,2"));
    // A result of the first pass is not to be saved, as its command differs from what the profile
    // holds.
    EXPECT_FALSE(r.save);
}

TEST(InitStringBuilder, SiemensOnTheAuthenticatingOperator) {
    // The script form escapes with the character constants, which the program sets before any probe.
    DialupNetwork::Make_Shortcuts();
    Inputs in = device(5, 17);
    in.operatorId = QStringLiteral("23207");
    auto r = build(in);
    // The shortcuts live in the globals, so they are cleared once the script form has been built.
    // The builds further down are compared by their dial string only.
    GlobalsAndUtils::reset();
    EXPECT_EQ(r.addInit, QStringLiteral("E1X1\\Q3^8"));
    // The dial string has 8 characters and is filled with 32 blanks, so the option starts after
    // position 40.
    EXPECT_EQ(r.gdial, QStringLiteral("*99***1#") + QString(32, QLatin1Char(' ')) + QStringLiteral("^sgauth=1"));
    EXPECT_EQ(r.caption, QStringLiteral("GPRS (max. 4+2)"));
    // The backslash becomes \92, its decimal character code, while the caret stays as it is.
    EXPECT_EQ(r.scriptInit, QStringLiteral("ATE0V1&C1&D2E1X1\\92Q3^8"));

    in.gdial = r.gdial;
    // Feeding the result back in must change nothing, otherwise the option would be appended again
    // on every build.
    EXPECT_EQ(build(in).gdial, in.gdial);

    // A dial string already 40 characters long gets the option without blanks.
    in.gdial = QString(40, QLatin1Char('9'));
    EXPECT_EQ(build(in).gdial, QString(40, QLatin1Char('9')) + QStringLiteral("^sgauth=1"));
}

// Whether +CGATT=0 is added depends on the operator, and it is the last command of the tail. The
// operator id must match completely, and neither an empty id nor LEER counts as one. Operator
// 22299 gets it in mode 17 for family 28 but not in mode 19.
TEST(InitStringBuilder, DetachRule) {
    const struct {
        int modemTyp;
        int mode;
        const char* op;
        const char* tail;
    } cases[] = {
        {29, 18, "26202", ""},
        {29, 18, "50506", "+CGATT=0"},
        {12, 17, "24002", "X1+CGATT=0"},
        {12, 17, "2321", "X1"},  // a partial id is no listed operator
        {12, 17, "LEER", "X1"},
        {12, 17, "", "X1"},
        {12, 19, "22299", ""},  // 2G only never detaches
        {28, 17, "22299", "X1+CGEQMIN=1,3,0,0,0,0,0,0,\"0E0\",\"0E0\",0,0,0;+CGATT=0"},
    };
    for (const auto& c : cases) {
        Inputs in = device(c.modemTyp, c.mode);
        in.operatorId = QString::fromLatin1(c.op);
        EXPECT_EQ(build(in).addInit, QString::fromLatin1(c.tail)) << c.modemTyp << " " << c.mode << " " << c.op;
    }
    Inputs lg = device(28, 17);
    lg.operatorId = QStringLiteral("22299");
    // The rule must apply once: the tail of this family is long and already contains semicolons,
    // and the script form is derived from the same tail.
    EXPECT_EQ(build(lg).scriptInit.count(QStringLiteral("+CGATT=0")), 1);
    // Each quotation mark is written as \34, its decimal code. The text \340E0\34 is therefore the
    // code \34, the characters 0E0 and the code again, not a code 340.
    EXPECT_TRUE(build(lg).scriptInit.contains(QStringLiteral("\\340E0\\34")));
}

// All cases use mode 17 on one operator, so the differences come from the family, the link, the
// name and the model. In family 4 the link and, on IrDA, the name decide: &K6 for Phone L 7, &K4
// for Phone 7, and &K3 without IrDA. In family 6 the model chooses both the tail and the timeslot,
// and y108 is recognised in lower case.
TEST(InitStringBuilder, PacketTailsByFamily) {
    const struct {
        int modemTyp;
        bool irda;
        const char* name;
        const char* model;
        const char* tail;
        const char* timeslot;
    } cases[] = {
        {4, true, "Phone L 7", "", "E1&K6&Q6X1", "4+1"},
        {4, true, "Phone 7", "", "E1&K4&Q6X1", "4+1"},
        {4, false, "Phone L 7", "", "E1&K3X1", "4+1"},
        {5, true, "", "", "E1X1\\Q1", "4+2"},
        {6, true, "", "y108", "E1X1+IFC=2,2", "3+1"},
        {6, true, "", "Y109", "E1X1", "3+1"},
        {6, true, "", "Y123", "E1X1+DS=0;+IFC=1,1", "4+1"},
        {6, false, "", "Y107", "E1X1+IFC=2,2", "3+1"},
        {6, false, "", "Y109", "E1X1+DS=0,0,2048,32", "3+1"},
        {6, false, "", "Y123", "E1X1", "4+1"},
        {9, false, "", "", "E1X1", "4+1"},
        {10, false, "", "", "X1", "4+2"},
        {13, false, "", "", "E1X1+DS=3,0,2048,32;+IFC=2,2", "4+1"},
        {14, false, "", "", "", "4+1"},
        {21, false, "", "", "S7=120X1", "4+1"},
        {29, false, "", "", "", "4+1"},
        {99, false, "", "", "E1X1", "4+1"},
    };
    for (const auto& c : cases) {
        Inputs in = device(c.modemTyp, 17);
        in.irda = c.irda;
        in.modemName = QString::fromLatin1(c.name);
        in.model = QString::fromLatin1(c.model);
        const auto r = build(in);
        EXPECT_EQ(r.addInit, QString::fromLatin1(c.tail)) << c.modemTyp << " " << c.model;
        EXPECT_EQ(r.caption, QStringLiteral("GPRS (max. ") + c.timeslot + ")") << c.modemTyp << " " << c.model;
    }
}

// Modes 18 and 19 keep the previous middle part E1, mode 17 empties it. The caption of mode 18
// follows the abilities in gsmTyp: with HSDPA listed it is HSDPA/UMTS, whereas the Ostran test
// with GSM&GPRS alone gets UMTS.
TEST(InitStringBuilder, PacketCaptionsAndMiddlePart) {
    Inputs in = device(12, 18);
    in.previousMiddle = QStringLiteral("E1");
    in.gsmTyp = QStringLiteral("GSM&GPRS&EDGE&UMTS&HSDPA");
    auto r = build(in);
    EXPECT_EQ(r.caption, QStringLiteral("HSDPA/UMTS"));
    EXPECT_EQ(r.midInit, QStringLiteral("E1"));
    // The tail of this family is empty in mode 18, so the command ends with the middle part.
    EXPECT_EQ(r.command, QStringLiteral("ATE0V1&C1&D2E1") + kCR);

    in.mode = 19;
    r = build(in);
    EXPECT_EQ(r.caption, QStringLiteral("EDGE/GPRS"));
    EXPECT_EQ(r.midInit, QStringLiteral("E1"));

    in.mode = 17;
    EXPECT_EQ(build(in).midInit, QString());
}

// Family 19 gets +IFC=3,1 appended unless the link is IrDA. It follows X1 directly in mode 17 but
// needs a semicolon after +CHSN=2,0 in mode 1. Family 2 has the setting in its tail already; on
// IrDA that tail is expected to end in a semicolon.
TEST(InitStringBuilder, FlowControlCompletion) {
    const struct {
        int modemTyp;
        bool irda;
        int mode;
        const char* tail;
    } cases[] = {
        {19, false, 17, "X1+IFC=3,1"},
        {19, false, 1, "X1&S0+CBST=14;+CHSN=2,0;+IFC=3,1"},
        {19, true, 17, "X1"},
        {2, true, 4, "X1&S0+IFC=3,1;+CBST=81;+CHSN=2,0;"},
        {2, false, 4, "X1&S0+IFC=3,1;+CBST=81;+CHSN=2,0"},
    };
    for (const auto& c : cases) {
        Inputs in = device(c.modemTyp, c.mode);
        in.irda = c.irda;
        EXPECT_EQ(build(in).addInit, QString::fromLatin1(c.tail)) << c.modemTyp << " " << c.mode;
    }
}

TEST(InitStringBuilder, CommandComposition) {
    // Novatel devices put the bearer tail before the middle part.
    Inputs novatel = device(15, 1);
    novatel.bearerCommand = QStringLiteral("$NWRAT=0,2");
    // The tail X1 takes the bearer command and becomes X1$NWRAT=0,2. The middle part X1 comes
    // after it and needs the semicolon, because an extended command precedes it.
    EXPECT_EQ(build(novatel).command, QStringLiteral("ATE0V1&C1&D2X1$NWRAT=0,2;X1") + kCR);

    Inputs other = device(4, 1);
    other.bearerCommand = QStringLiteral("ignored");
    // Both the middle part and the tail are X1 in mode 1 for this family. The bearer command given
    // in the inputs must not show up, as it is not used for family 4.
    EXPECT_EQ(build(other).command, QStringLiteral("ATE0V1&C1&D2X1X1") + kCR);

    // Without device init commands the middle part follows "AT" directly.
    Inputs bare = device(12, 0);
    bare.modemInitString.clear();
    EXPECT_EQ(build(bare).command, QStringLiteral("ATE1X1+CBST=7") + kCR);
    EXPECT_EQ(InitStringBuilder::joinCommand(QStringLiteral("AT"), QStringLiteral("E1")), QStringLiteral("ATE1"));
    // The separator depends on how the left part ends: after the extended command +CMEE=1 a
    // semicolon is needed, after the bare AT none is set.
    EXPECT_EQ(InitStringBuilder::joinCommand(QStringLiteral("ATE1+CMEE=1"), QStringLiteral("X1")),
              QStringLiteral("ATE1+CMEE=1;X1"));
}

// The band setting has three cases: an existing _OSBM value is replaced, 4 by 5 here; a missing
// one is appended with its closing semicolon; and without a country the init commands stay
// untouched.
TEST(InitStringBuilder, RoamcrestBand) {
    Inputs in = device(10, 17);
    in.modemInitString = QStringLiteral("E0V1&C1&D2_OSBM=4;");
    in.ctry = QStringLiteral("Germany");
    in.osbm = QStringLiteral("5");
    auto r = build(in);
    EXPECT_EQ(r.modemInitString, QStringLiteral("E0V1&C1&D2_OSBM=5;"));
    EXPECT_EQ(r.command, QStringLiteral("AT+cnmi=1,0;E0V1&C1&D2_OSBM=5;X1") + kCR + kLF);
    // The profile's form carries the same band as the command.
    EXPECT_EQ(r.scriptInit, QStringLiteral("ATE0V1&C1&D2_OSBM=5;X1"));

    in.modemInitString = QStringLiteral("E0V1");
    EXPECT_EQ(build(in).modemInitString, QStringLiteral("E0V1_OSBM=5;"));

    // The band 5 is still in the inputs, so the unchanged result shows that the country alone
    // switches the rule off.
    in.ctry.clear();
    EXPECT_EQ(build(in).modemInitString, QStringLiteral("E0V1"));
}

// The device class whose bearer command a family gets, and for the Huawei family the
// class chosen by the finer device id; each line's mode is one the classes answer apart.
TEST(InitStringBuilder, DeviceClassOfTheBearerCommand) {
    const QString firmware = QStringLiteral("11.16.05.00.00");  // current for every Huawei firmware test
    const struct {
        int32_t family;
        int32_t modemId;
        int32_t mode;
        const char* command;
    } cases[] = {
        {15, 0, 18, "$nwrat=2,2"},
        {17, 0, 18, "!band=0;!selrat=1;!selmode=2;!UARTOnly"},
        {20, 0, 18, "_OSSYS=1;_OPSYS=1,2"},
        {30, 0, 18, "+ZSNT=2,0,0"},
        {29, 2900, 18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
        {29, 2901, 18, "^SYSCFG=14,2,40000000,1,2"},
        {29, 2902, 18, ""},
        {29, 2903, 18, "^SYSCFG=14,2,40000000,1,2"},
        {29, 2904, 18, "^SYSCFG=14,2,40000000,1,2"},
        {29, 2905, 18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
        {29, 2906, 18, "^SYSCFG=14,2,4f80380,1,2"},
        {29, 2907, 18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
        {29, 2908, 18, "^SYSCFG=14,2,4f80380,1,2"},
        {29, 2909, 18, "^SYSCFG=14,2,4f80380,1,2"},
        {29, 2910, 18, "^SYSCFG=2,2,3FFFFFFF,1,2"},
        {29, 2911, 18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
        {29, 2912, 18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
        // A Kessin data card's family asks the current device model only when it is one.
        {14, 0, 18, ""},
        {0, 0, 18, ""},
        {10, 0, 18, ""},
        {16, 0, 18, ""},
        {28, 0, 18, ""},
    };
    // The firmware is set as a global and also passed as an argument, so both places hold the same
    // value during the calls.
    GlobalsAndUtils::FIRMWARE = firmware;
    for (const auto& c : cases) {
        // A new phone object for each case keeps the finer id of one row from reaching the next.
        // The id matters in the rows of family 29, where 2900 and 2901 already give different band
        // masks.
        App::mPhone = std::make_shared<klPhone>();
        App::mPhone->mModemID = c.modemId;
        EXPECT_EQ(ProbeModem::deviceBearerCommand(c.family, firmware, c.mode), QString::fromLatin1(c.command))
            << c.family << " " << c.modemId;
    }
    // Family 14 returned nothing above with a plain phone. Only the type of the phone object
    // changes here, and the same call now gives +cfun=6.
    App::mPhone = std::make_shared<PhoneKessinY124>(klPhone());
    EXPECT_EQ(ProbeModem::deviceBearerCommand(14, firmware, 18), QStringLiteral("+cfun=6"));
    // The phone object and the firmware are program-wide, so they are put back for the tests that
    // follow.
    App::reset();
    GlobalsAndUtils::reset();
}

}  // namespace
