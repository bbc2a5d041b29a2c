// Port discovery and ranking over injected port lists, and the naming table's names of
// known modems meeting the tag rules.
#include "ModemLinkFixture.h"
#include "PhoneSierraWireless.h"
#include "PhoneZTE.h"
#include "PortTagRules.h"
#include "ProbeModem.h"
#include "SerialPortNames.h"
#include "VTSerialPortInfo.h"
#include "VTSerialPortManager.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

// Builds a port as the system would list it, with one device path for input, output and Path. The
// default path lets the name alone decide the tag in the tests that leave it out.
rb::SerialPortDescriptor systemPort(const char* name, const char* input = "/dev/ttyUSB0") {
    rb::SerialPortDescriptor d;
    d.Name = QString::fromLatin1(name);
    d.InputDriverName = QString::fromLatin1(input);
    d.OutputDriverName = d.InputDriverName;
    d.Path = d.InputDriverName;
    return d;
}

class PortRankingTest : public Fixture {};

// init() returns whether the port is usable and fills in its tag and type. Refused ports have type
// 0 here, whatever their tag. The rows show close calls: "usbmodem" and "usbmodem1914" are refused
// while "usbmodem1-2:1" is taken, and a port named "anything" is judged by its device path.
TEST_F(PortRankingTest, TagsAndTypesOfSinglePorts) {
    struct Case {
        const char* name;
        const char* input;
        bool accepted;
        const char* tag;
        int type;
    } cases[] = {
        {"HUAWEIMobile-Modem", "/dev/ttyUSB0", true, "01-JADE", 1},
        {"HUAWEIMobile-Pcui", "/dev/ttyUSB2", false, "zz-zUNKN", 0},
        {"HUAWEIMobile-Diag", "/dev/ttyUSB1", false, "zz-zUNKN", 0},
        {"Dial-upNetworking", "/dev/rfcomm0", false, "zz-zUNKN", 0},
        {"Y126-PCCARD-MODEM", "/dev/ttyS4", true, "01-PCS0", 1},
        {"GPRS-PCCARD-MODEM", "/dev/ttyS4", true, "01-JADE", 1},
        {"usbmodem", "/dev/ttyACM0", false, "zz-zUNKN", 0},
        {"USBMODEM", "/dev/ttyACM0", false, "zz-zUNKN", 0},
        {"usbmodem1-2:1", "/dev/ttyACM0", true, "02-USB02", 2},
        {"usbmodem1914", "/dev/ttyACM0", false, "zz-zUNKN", 0},
        {"anything", "/dev/cu.modem", false, "zz-zUNKN", 0},
        {"anything", "/dev/tty.modem", false, "zz-SER", 0},
        {"RC HSDPA Control", "/dev/ttyUSB3", true, "01-Ctrl", 5},
        {"Bluetooth-Modem", "/dev/rfcomm0", true, "04-BTP1", 3},
        {"IrDA-IrCOMM", "/dev/irda-ircomm0", true, "03-IRPT", 4},
        {"RC EDGE APP", "/dev/ttyUSB1", true, "01-MUXA", 1},
        {"Keyspan", "/dev/usa19", true, "02-USB01", 2},
        {"usbserial0", "/dev/ttyUSB0", true, "02-USB04", 2},
    };
    for (const auto& c : cases) {
        VTSerialPortInfo info;
        const auto d = systemPort(c.name, c.input);
        EXPECT_EQ(info.init(&d, 3), c.accepted) << c.name;
        EXPECT_EQ(info.portShort, QString::fromLatin1(c.tag)) << c.name;
        EXPECT_EQ(info.portType, c.type) << c.name;
    }
    VTSerialPortInfo none;
    // A missing descriptor is refused, yet the port number is still recorded.
    EXPECT_FALSE(none.init(nullptr, 7));
    EXPECT_EQ(none.sysPortnumber, 7);
}

// Every row of the tag rules tags a port made from its own words, so no earlier row hides
// a later one, and the port gets the row's tag, rank and maker model.
TEST_F(PortRankingTest, EveryTagRuleTagsItsOwnPorts) {
    using PortTagRules::Field;
    // Goes through the rule table itself, so a new rule is tested without a change here. If an
    // earlier rule also matches the new rule's words, the tag, rank or usable check fails as soon
    // as the two rules differ in it.
    for (const PortTagRules::Rule& rule : PortTagRules::rules()) {
        for (const char* word : rule.anyOf) {
            QString name = QStringLiteral("port");
            QString input = QStringLiteral("/dev/ttyUSB0");
            if (rule.field == Field::Name) {
                name = QString::fromLatin1(word);
                // The rule wants these words in the name as well, so the test name carries them
                // all, separated by blanks.
                for (const char* also : rule.alsoInName) name += QLatin1Char(' ') + QString::fromLatin1(also);
                // Such a rule does not match its bare word, so something is added: "usbmodem"
                // would become "usbmodem1-2:1", the form accepted in the test above.
                if (rule.notItAlone) name += QStringLiteral("1-2:1");
            } else {
                // The rule looks at the device path here, so the name stays the neutral "port" and
                // cannot cause the match.
                input = QStringLiteral("/dev/") + QString::fromLatin1(word);
            }
            // Kept in a variable because the constData() pointers in the messages below are valid
            // only while this array lives.
            const QByteArray what = name.toUtf8() + " on " + input.toUtf8();
            App::mPhone = std::make_shared<klPhone>();
            // Holding the old model keeps its memory in use, so a newly made one cannot get the
            // same address and the pointer comparison below is reliable.
            const std::shared_ptr<klPhone> before = App::mPhone;
            VTSerialPortInfo info;
            rb::SerialPortDescriptor port = systemPort("", input.toLatin1().constData());
            port.Name = name;
            EXPECT_EQ(info.init(&port, 0), rule.usable) << what.constData();
            EXPECT_EQ(info.portShort, QString::fromLatin1(rule.tag)) << what.constData();
            EXPECT_EQ(info.portType, rule.rank) << what.constData();
            info.setPreferredPhoneClass();
            // The model object is replaced exactly when the rule names a preferred phone; a rule
            // without one must leave App::mPhone untouched.
            EXPECT_EQ(App::mPhone != before, rule.preferredPhone != nullptr) << what.constData();
        }
    }
}

// The type number alone does not give the order: the control port has type 5 and tag 01-Ctrl, yet
// it wins over the USB phone with type 2 and tag 02-USB02. A modem port beats the control port,
// and of two modem ports the later one is taken, even with a Bluetooth port between them.
TEST_F(PortRankingTest, ProbingPicksThePortTheRanksSayAndListsItFirst) {
    struct Case {
        const char* name;
        std::vector<rb::SerialPortDescriptor> ports;
        const char* chosen;
    } cases[] = {
        // clang-format off
        {"control port without a modem port", {systemPort("RC HSDPA Control", "/dev/ttyUSB3"), systemPort("usbmodem1-2:1", "/dev/ttyACM0")}, "RC HSDPA Control"},
        {"modem port beats the control port", {systemPort("RC HSDPA Control", "/dev/ttyUSB3"), systemPort("RC HSDPA MODEM", "/dev/ttyUSB4")}, "RC HSDPA MODEM"},
        {"the later of two modem ports", {systemPort("wwan", "/dev/ttyUSB2"), systemPort("Bluetooth-Modem", "/dev/rfcomm0"), systemPort("wan001", "/dev/ttyUSB4")}, "wan001"},
        {"a phone on USB before Bluetooth", {systemPort("Bluetooth-Modem", "/dev/rfcomm0"), systemPort("usbmodem1-2:1", "/dev/ttyACM0")}, "usbmodem1-2:1"},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Replaces the whole list of ports, so nothing of the previous case takes part in the
        // choice.
        rb::SerialPortList::Inject(c.ports);
        ASSERT_TRUE(ProbeModem::Check_Ports()) << c.name;
        EXPECT_EQ(G::Port_activated, QString::fromLatin1(c.chosen)) << c.name;
    }
    rb::SerialPortList::Inject({systemPort("RC HSDPA Control", "/dev/ttyUSB3"), systemPort("NokiaPCSuite"),
                                systemPort("RC HSDPA MODEM", "/dev/ttyUSB5")});
    ASSERT_TRUE(ProbeModem::Check_Ports());
    // The chosen port is put in front and also keeps its place in the list, so it appears twice.
    // The last part of an entry is the port's position and the last position, both counted from 0
    // over all injected ports: the refused NokiaPCSuite has no entry but still takes position 1,
    // which makes the modem 2/2.
    EXPECT_EQ(G::Port, (QStringList{QStringLiteral("01-JADE;/dev/ttyUSB5;RC HSDPA MODEM;2/2"),
                                    QStringLiteral("01-Ctrl;/dev/ttyUSB3;RC HSDPA Control;0/2"),
                                    QStringLiteral("01-JADE;/dev/ttyUSB5;RC HSDPA MODEM;2/2")}));
    // The result is the position among all the system's ports, not the index in G::Port, where
    // this entry stands at 0.
    EXPECT_EQ(ProbeModem::getPortAbs(G::Port.front()), 2);
}

// Both ports are refused by the rules, so the list counts as empty of modems although it has two
// entries. The start-up ends with message 12 and the quit mark -100.
TEST_F(PortRankingTest, NoUsablePortEndsTheStartUp) {
    rb::SerialPortList::Inject({systemPort("NokiaPCSuite"), systemPort("usbmodem")});
    EXPECT_FALSE(ProbeModem::Check_Ports());
    EXPECT_EQ(App::quit_immediately, -100);
    EXPECT_EQ(responder.Messages(), QStringList{text(12)});
}

// Ports that lose the choice must not leave their maker's model behind. The three lists put the
// other port after, behind or below the chosen one: Sierra wins as the later modem port, then over
// a control port that comes after it, and ZTE wins over Bluetooth.
TEST_F(PortRankingTest, TheMakerModelComesFromTheChosenPortOnly) {
    rb::SerialPortList::Inject(
        {systemPort("ZTEDataModemModem", "/dev/ttyUSB2"), systemPort("SierraDataModem", "/dev/ttyUSB4")});
    ASSERT_TRUE(ProbeModem::Check_Ports());
    EXPECT_NE(dynamic_cast<PhoneSierraWireless*>(App::mPhone.get()), nullptr);
    // Back to the plain model; otherwise the Sierra model from the first list could satisfy the
    // next check without any work by Check_Ports.
    App::mPhone = std::make_shared<klPhone>();
    rb::SerialPortList::Inject(
        {systemPort("SierraDataModem", "/dev/ttyUSB4"), systemPort("RC HSDPA Control", "/dev/ttyUSB5")});
    ASSERT_TRUE(ProbeModem::Check_Ports());
    EXPECT_NE(dynamic_cast<PhoneSierraWireless*>(App::mPhone.get()), nullptr);
    App::mPhone = std::make_shared<klPhone>();
    rb::SerialPortList::Inject(
        {systemPort("ZTEDataModemModem", "/dev/ttyUSB2"), systemPort("Bluetooth-Modem", "/dev/rfcomm0")});
    ASSERT_TRUE(ProbeModem::Check_Ports());
    EXPECT_NE(dynamic_cast<PhoneZTE*>(App::mPhone.get()), nullptr);
}

// Two tables have to agree: the one that makes a port name from vendor, product and interface, and
// the tag rules that read this name. The three rows for 12d1:1001 differ only in the interface, so
// the interface part of the name must decide between modem and refused port.
TEST_F(PortRankingTest, NamingTableGivesTheNamesTheRulesExpect) {
    const rb::SerialPortNames& names = rb::SerialPortNames::Shipped();
    struct Case {
        const char* vendor;
        const char* product;
        const char* interface;
        bool accepted;
        const char* tag;
    } cases[] = {
        {"12d1", "1001", "00", true, "01-JADE"},    // Huawei modem interface
        {"12d1", "1001", "02", false, "zz-zUNKN"},  // Huawei PCUI
        {"12d1", "1001", "01", false, "zz-zUNKN"},  // Huawei diagnostics
        {"1199", "6813", "00", true, "01-JADE"},    // Sierra Wireless data modem
        {"1410", "4100", "00", true, "01-JADE"},    // Novatel modem
        {"1410", "4100", "01", false, "zz-zUNKN"},  // Novatel status
        {"19d2", "0031", "02", true, "01-JADE"},    // ZTE modem
    };
    for (const auto& c : cases) {
        const auto name = names.Lookup(QString::fromLatin1(c.vendor), QString::fromLatin1(c.product),
                                       QString::fromLatin1(c.interface));
        // Ends the test when the table has no entry, because the name is dereferenced below.
        ASSERT_TRUE(name) << c.vendor << ":" << c.product << ":" << c.interface;
        VTSerialPortInfo info;
        // The path is one that the rules judge by name, so accepted or refused depends on the
        // looked-up name alone.
        rb::SerialPortDescriptor d = systemPort("", "/dev/ttyUSB0");
        d.Name = *name;
        EXPECT_EQ(info.init(&d, 0), c.accepted) << name->toStdString();
        EXPECT_EQ(info.portShort, QString::fromLatin1(c.tag)) << name->toStdString();
    }
}

}  // namespace
