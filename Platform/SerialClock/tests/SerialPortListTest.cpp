/*
 * Checks how the port list joins injected ports with those named in SKL_EXTRA_SERIAL_PORTS. Count
 * takes a reading and Port indexes it, so a change of the setting shows only after the next Count.
 * Both the list and the setting belong to the whole process, so the fixture clears the setting
 * before a case and resets both after it.
 */
#include "SerialClock/SerialPortList.h"

#include <gtest/gtest.h>

namespace {

using serialclock::SerialPortDescriptor;
using serialclock::SerialPortList;

SerialPortDescriptor Port(const char* name, const char* path) {
    SerialPortDescriptor p;
    p.Name = name;
    p.Path = path;
    p.InputDriverName = path;
    p.OutputDriverName = path;
    return p;
}

class SerialPortListTest : public ::testing::Test {
  protected:
    void SetUp() override { qunsetenv("SKL_EXTRA_SERIAL_PORTS"); }
    void TearDown() override {
        qunsetenv("SKL_EXTRA_SERIAL_PORTS");
        SerialPortList::Reset();
    }
};

TEST_F(SerialPortListTest, InjectedPortsAreReadByCountThenIndex) {
    SerialPortList::Inject({Port("HUAWEIMobile-Modem", "/dev/ttyUSB0"), Port("Bluetooth-Modem", "/dev/rfcomm0")});
    ASSERT_EQ(SerialPortList::Count(), 2);
    EXPECT_EQ(SerialPortList::Port(0)->Name, "HUAWEIMobile-Modem");
    EXPECT_EQ(SerialPortList::Port(1)->InputDriverName, "/dev/rfcomm0");
    // An index outside the reading, negative ones included, gives an empty optional.
    EXPECT_FALSE(SerialPortList::Port(2).has_value());
    EXPECT_FALSE(SerialPortList::Port(-1).has_value());
}

TEST_F(SerialPortListTest, IndicesHoldUntilTheNextCount) {
    SerialPortList::Inject({Port("A", "/dev/ttyUSB0")});
    ASSERT_EQ(SerialPortList::Count(), 1);
    qputenv("SKL_EXTRA_SERIAL_PORTS", "/dev/pts/7=HUAWEIMobile-Modem");
    EXPECT_FALSE(SerialPortList::Port(1).has_value());
    ASSERT_EQ(SerialPortList::Count(), 2);
    EXPECT_EQ(SerialPortList::Port(1)->Path, "/dev/pts/7");
}

TEST_F(SerialPortListTest, ExtraPortsFollowTheSystemPortsAndBadEntriesAreSkipped) {
    SerialPortList::Inject({Port("usbmodem1-2:1", "/dev/ttyACM0")});
    // Entries are split at semicolons. Dropped are the relative path, the entry without "=", the
    // path with "..", the empty name and the empty entry. The last part splits too:
    // "/dev/pts/6=Sierra" stays, while "Data/Modem" has no "=" and goes.
    qputenv("SKL_EXTRA_SERIAL_PORTS",
            " /dev/pts/3=HUAWEIMobile-Modem ; relative/path=X;/dev/pts/4;/dev/../etc/passwd=Y;"
            "/dev/pts/5=;;/dev/pts/6=Sierra;Data/Modem");
    const auto ports = SerialPortList::Read();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].Name, "usbmodem1-2:1");
    EXPECT_EQ(ports[1].Name, "HUAWEIMobile-Modem");
    EXPECT_EQ(ports[1].Path, "/dev/pts/3");
    EXPECT_EQ(ports[1].InputDriverName, "/dev/pts/3");
    EXPECT_EQ(ports[1].OutputDriverName, "/dev/pts/3");
    EXPECT_EQ(ports[2].Path, "/dev/pts/6");
    EXPECT_EQ(ports[2].Name, "Sierra");
}

TEST_F(SerialPortListTest, ExtraPortNamesAreSanitised) {
    // An empty injected list stands in for the system's ports, so the one port counted is the
    // extra one.
    SerialPortList::Inject({});
    qputenv("SKL_EXTRA_SERIAL_PORTS", "/dev/pts/9=Bad\x01Name/x");
    ASSERT_EQ(SerialPortList::Count(), 1);
    EXPECT_EQ(SerialPortList::Port(0)->Name, "BadNamex");
}

}  // namespace
