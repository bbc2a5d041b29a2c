#include "SerialClock/SerialPortResolver.h"

#include "SerialClock/SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using serialclock::SerialPortDescriptor;
using serialclock::SerialPortList;
using serialclock::SerialPortResolver;

// A system root with a /dev of its own, and a port list that knows the modem at another node.
class SerialPortResolverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(mRoot.path()).mkpath("dev"));
        qputenv("SKL_ROOT", mRoot.path().toLocal8Bit());
        qunsetenv("SKL_EXTRA_SERIAL_PORTS");
        SerialPortList::Inject({SerialPortDescriptor::OnNode("HUAWEIMobile-Modem", "/dev/ttyUSB7"),
                                SerialPortDescriptor::OnNode("SierraDataModem", "/dev/ttyUSB9")});
    }
    void TearDown() override {
        qunsetenv("SKL_ROOT");
        qunsetenv("SKL_EXTRA_SERIAL_PORTS");
        SerialPortList::Reset();
    }
    // <root>/dev/cu.<name> pointing at the target.
    void Link(const QString& name, const QString& target) {
        ASSERT_TRUE(QFile::link(target, mRoot.path() + "/dev/cu." + name));
    }
    static QString PathOf(const QString& name) {
        const auto port = SerialPortResolver::Resolve(name);
        return port ? port->Path : QStringLiteral("(none)");
    }

    QTemporaryDir mRoot;
};

TEST_F(SerialPortResolverTest, TheCuLinkUnderTheSystemRootGivesTheNodeItPointsTo) {
    // A link to a link, as a rule's link to the kernel's by-id link would be.
    ASSERT_TRUE(QFile::link("/dev/null", mRoot.path() + "/dev/by-id-modem"));
    Link("HUAWEIMobile-Modem", mRoot.path() + "/dev/by-id-modem");
    const auto port = SerialPortResolver::Resolve("HUAWEIMobile-Modem");
    ASSERT_TRUE(port.has_value());
    EXPECT_EQ(*port, SerialPortDescriptor::OnNode("HUAWEIMobile-Modem", "/dev/null"));
    EXPECT_EQ(PathOf("SierraDataModem"), "/dev/ttyUSB9") << "other names still come from the list";
}

TEST_F(SerialPortResolverTest, WithoutAUsableLinkThePortListAnswers) {
    EXPECT_EQ(PathOf("HUAWEIMobile-Modem"), "/dev/ttyUSB7");

    Link("HUAWEIMobile-Modem", mRoot.path() + "/dev/ttyUSB0");  // the device was unplugged
    EXPECT_EQ(PathOf("HUAWEIMobile-Modem"), "/dev/ttyUSB7");

    QFile plain(mRoot.path() + "/dev/not-a-device");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    Link("SierraDataModem", plain.fileName());
    EXPECT_EQ(PathOf("SierraDataModem"), "/dev/ttyUSB9");

    qputenv("SKL_EXTRA_SERIAL_PORTS", "/dev/pts/42=ZTEDataModemModem");
    EXPECT_EQ(PathOf("ZTEDataModemModem"), "/dev/pts/42");
    EXPECT_FALSE(SerialPortResolver::Resolve("wwan").has_value());
}

// A name that is not a plain port name finds nothing, even where a port of that name exists.
TEST_F(SerialPortResolverTest, NamesWithPathOrControlCharactersAreRefused) {
    const QString bad[] = {"",          "a/b",       "x/../../cu.HUAWEIMobile-Modem", "HUAWEIMobile-Modem\n",
                           "Modem\x01", "Modem\x7f", " HUAWEIMobile-Modem",           "a;b"};
    std::vector<SerialPortDescriptor> ports;
    for (const QString& name : bad) ports.push_back(SerialPortDescriptor::OnNode(name, "/dev/null"));
    SerialPortList::Inject(ports);
    // What a name climbing out of <root>/dev would reach.
    ASSERT_TRUE(QDir(mRoot.path()).mkpath("dev/cu.x"));
    ASSERT_TRUE(QFile::link("/dev/null", mRoot.path() + "/cu.HUAWEIMobile-Modem"));
    for (const QString& name : bad) EXPECT_FALSE(SerialPortResolver::Resolve(name).has_value()) << name.toStdString();
}

// Every name the port list gives is a port name, whose link is found under its file-name form.
TEST_F(SerialPortResolverTest, NamesWithBlanksColonsAndDotsResolveThroughTheLinkOfTheirFileName) {
    struct Case {
        QString name, fileName;
    };
    const Case cases[] = {
        {"HUAWEIMobile-Modem", "HUAWEIMobile-Modem"},
        {"usbmodem1-3:1", "usbmodem1-3+3A1"},
        {"RC HSDPA MODEM", "RC+20HSDPA+20MODEM"},
        {"Modem 'A' \"B\"", "Modem+20+27A+27+20+22B+22"},
        {"..", "+2E+2E"},
        {"v1..2", "v1.+2E2"},
        {"-x", "+2Dx"},
        {".hidden", "+2Ehidden"},
        {"a+b", "a+2Bb"},
        {"Mödem", "M+C3+B6dem"},
        {"ttyS4", "ttyS4"},
    };
    std::vector<SerialPortDescriptor> listed;
    for (const Case& c : cases) {
        EXPECT_TRUE(SerialPortResolver::IsPortName(c.name)) << c.name.toStdString();
        EXPECT_EQ(SerialPortResolver::FileName(c.name), c.fileName) << c.name.toStdString();
        EXPECT_EQ(SerialPortResolver::LinkPath(c.name), mRoot.path() + "/dev/cu." + c.fileName);
        listed.push_back(SerialPortDescriptor::OnNode(c.name, "/dev/ttyUSB" + QString::number(listed.size())));
    }
    SerialPortList::Inject(listed);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PathOf(cases[i].name), "/dev/ttyUSB" + QString::number(i)) << cases[i].name.toStdString();
    Link(cases[1].fileName, "/dev/null");
    Link(cases[2].fileName, "/dev/null");
    EXPECT_EQ(PathOf("usbmodem1-3:1"), "/dev/null");
    EXPECT_EQ(PathOf("RC HSDPA MODEM"), "/dev/null");
}

}  // namespace
