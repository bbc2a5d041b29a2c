// The udev lister, with the devices of SerialPorts.umockdev in place of the real ones.
#include "SerialClock/SerialPortList.h"

#include "RunSelf.h"
#include "SerialClock/UdevSerialPorts.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <cstdlib>
#include <string_view>

#include <sys/stat.h>

namespace {

using serialclock::SerialPortList;

// Outside the mock, a case runs itself again under umockdev-run and passes when that run does.
// The preload library of umockdev then comes before the sanitizer runtime; tell it so.
int RunUnderUmockdev() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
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
bool UnderUmockdev() {
    if (!qEnvironmentVariableIsSet("UMOCKDEV_DIR")) {
        EXPECT_EQ(RunUnderUmockdev(), 0);
        return false;
    }
    qunsetenv("SKL_EXTRA_SERIAL_PORTS");
    SerialPortList::Reset();
    return true;
}

TEST(SerialPortListUdev, ListsModemLikePortsNamedByTheTableInPathOrder) {
    if (!UnderUmockdev()) return;

    struct Expected {
        const char* path;
        const char* name;
    };
    const Expected expected[] = {
        {"/dev/rfcomm0", "Bluetooth-Modem"},
        {"/dev/ttyACM0", "usbmodem1-2:1"},
        {"/dev/ttyHS0", "Globetrotter HSDPA Modem"},
        {"/dev/ttyS1", "ttyS1"},
        {"/dev/ttyS5", "ttyS5"},
        {"/dev/ttyS6", "ttyS6"},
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
    if (!UnderUmockdev()) return;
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
    EXPECT_EQ(count, 10);
    EXPECT_EQ(SerialPortList::Port(6)->Name, "HUAWEIMobile-Modem");
    SerialPortList::Reset();
}

// What the programs that run as root take for a modem, by the device number of a node: the
// ports of the list, never a line of the machine itself.
TEST(SerialPortListUdev, OnlyModemPortShapesAreModemNodes) {
    if (!UnderUmockdev()) return;
    struct Shape {
        const char* node;
        const char* what;
        const char* name;  // "" when it is no modem
    };
    const Shape shapes[] = {
        {"/dev/ttyUSB0", "a USB modem interface the table names", "HUAWEIMobile-Modem"},
        {"/dev/ttyACM0", "a phone on the CDC-ACM driver", "usbmodem1-2:1"},
        {"/dev/ttyHS0", "an hso modem, named by its device", "Globetrotter HSDPA Modem"},
        {"/dev/ttyUSB3", "a USB serial adapter", "Serial ConverterA"},
        {"/dev/rfcomm0", "a Bluetooth line", "Bluetooth-Modem"},
        {"/dev/ttyS1", "a 16-bit PC card", "ttyS1"},
        {"/dev/ttyS5", "a serial line on a CardBus card", "ttyS5"},
        {"/dev/ttyS6", "a PCI modem card", "ttyS6"},
        {"/dev/ttyS0", "the built-in 8250 UART", ""},
        {"/dev/ttyS4", "a PCI serial line of the machine (a management console)", ""},
        {"/dev/ttyUSB5", "a USB serial adapter that is the kernel's console", ""},
        {"/dev/tty0", "a virtual terminal", ""},
        {"/dev/console", "the console", ""},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        struct stat st {};
        ASSERT_EQ(::stat(shape.node, &st), 0) << shape.node;
        EXPECT_EQ(
            serialclock::UdevSerialPorts::NameOfNode(st.st_rdev, serialclock::SerialPortNames::Shipped()).toStdString(),
            shape.name);
    }
}

}  // namespace
