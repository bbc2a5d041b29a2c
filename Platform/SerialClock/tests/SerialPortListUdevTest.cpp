// The udev lister, with the devices of SerialPorts.umockdev in place of the real ones.
#include "SerialClock/SerialPortList.h"

#include "RunSelf.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <cstdlib>
#include <string_view>

namespace {

using serialclock::SerialPortList;

// Outside the mock, the test runs itself again under umockdev-run and passes when that run does.
// The preload library of umockdev then comes before the sanitizer runtime; tell it so.
int RunUnderUmockdev(const char* filter) {
    const std::string asan = std::string("ASAN_OPTIONS=verify_asan_link_order=0:") +
                             (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "");
    std::vector<char*> env{const_cast<char*>(asan.c_str())};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    return serialclocktest::RunSelfUnder({SKL_UMOCKDEV_RUN, std::string("--device=") + SKL_UMOCKDEV_DEVICES, "--"},
                                         filter, env.data());
}

// Under the mock: true, with no extra ports and no reading taken. Outside it the test's run under
// the mock stands for it.
bool UnderUmockdev(const char* filter) {
    if (!qEnvironmentVariableIsSet("UMOCKDEV_DIR")) {
        EXPECT_EQ(RunUnderUmockdev(filter), 0);
        return false;
    }
    qunsetenv("SKL_EXTRA_SERIAL_PORTS");
    SerialPortList::Reset();
    return true;
}

TEST(SerialPortListUdev, ListsModemLikePortsNamedByTheTableInPathOrder) {
    if (!UnderUmockdev("SerialPortListUdev.ListsModemLike*")) return;

    struct Expected {
        const char* path;
        const char* name;
    };
    const Expected expected[] = {
        {"/dev/rfcomm0", "Bluetooth-Modem"},
        {"/dev/ttyACM0", "usbmodem1-2:1"},
        {"/dev/ttyS4", "ttyS4"},
        {"/dev/ttyUSB0", "HUAWEIMobile-Modem"},
        {"/dev/ttyUSB1", "HUAWEIMobile-Diag"},
        {"/dev/ttyUSB3", "Serial ConverterA"},
        {"/dev/ttyUSB10", "HUAWEIMobile-Pcui"},
    };
    ASSERT_EQ(SerialPortList::Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < SerialPortList::Count(); ++i) {
        const auto port = SerialPortList::Port(i);
        ASSERT_TRUE(port.has_value());
        EXPECT_EQ(port->Path.toStdString(), expected[i].path) << i;
        EXPECT_EQ(port->Name.toStdString(), expected[i].name) << i;
        EXPECT_EQ(port->InputDriverName, port->Path);
        EXPECT_EQ(port->OutputDriverName, port->Path);
        EXPECT_EQ(port->RatedSpeed, 0);
        EXPECT_EQ(port->MaximumSpeed, 0);
    }

    qputenv("SKL_EXTRA_SERIAL_PORTS", "/dev/pts/42=HUAWEIMobile-Modem");
    ASSERT_EQ(SerialPortList::Count(), static_cast<int>(std::size(expected)) + 1);
    EXPECT_EQ(SerialPortList::Port(static_cast<int>(std::size(expected)))->Path, "/dev/pts/42");
    qunsetenv("SKL_EXTRA_SERIAL_PORTS");
    SerialPortList::Reset();
}

// Read on the GUI thread, the ports come from a worker while the event loop serves what is queued.
TEST(SerialPortListUdev, TheEventLoopGoesOnWhileThePortsAreRead) {
    if (!UnderUmockdev("SerialPortListUdev.TheEventLoopGoesOn*")) return;
    int argc = 1;
    char name[] = "SerialClock_udev_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    bool reading = true;
    bool servedWhileReading = false;
    QMetaObject::invokeMethod(
        &application, [&] { servedWhileReading = reading; }, Qt::QueuedConnection);
    const int count = SerialPortList::Count();
    reading = false;
    EXPECT_TRUE(servedWhileReading);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(SerialPortList::Port(3)->Name, "HUAWEIMobile-Modem");
    SerialPortList::Reset();
}

}  // namespace
