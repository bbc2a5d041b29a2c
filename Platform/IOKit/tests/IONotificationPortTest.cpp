// Matching, registry walks and notifications over devices made up by umockdev.
#include "UmockdevTestbed.h"

#include "EventWait.h"
#include "IONotificationPort.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using iokit::IONotificationPort;

// How long a case runs Qt's events for what it waits for.
constexpr int kWaitMs = 5000;

// Builds the match the cases share: USB devices with exactly this vendor and product.
iokit::MatchingDictionary usb(int32_t vendor, int32_t product) {
    iokit::MatchingDictionary match = iokit::IOServiceMatching("IOUSBDevice");
    match.idVendor = vendor;
    match.idProduct = product;
    return match;
}

// Builds one USB modem with two ports and a network interface, plus a PCI and a PC Card device,
// and looks each up through the matching calls.
TEST(IOKit, DevicesShowTheirIdsNamesPortsAndInterface) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    // The product text carries a control character, which the registry name expected below no
    // longer has. The space after \x07 also ends the hex escape, which would otherwise take in
    // following hex digits.
    const QString stick = bed.addUsbDevice("1-1", "12d1", "1003", "HUAWEI\x07 Mobile");
    // The ports are added in reverse, ttyUSB2 before ttyUSB0, so the order expected below cannot
    // come from the order of creation.
    bed.addTty(bed.addInterface(stick, "02"), "ttyUSB2");
    bed.addTty(bed.addInterface(stick, "00"), "ttyUSB0");
    bed.addNet(bed.addInterface(stick, "04"), "wwan0");
    bed.addPci("0000:03:00.0", "0x1931", "0x000c");
    bed.addPcCard("0.0", "0x0013", "0x0000");

    const auto found = iokit::IOServiceGetMatchingServices(usb(0x12d1, 0x1003));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].identity.ioClass, "IOUSBDevice");
    EXPECT_EQ(iokit::IORegistryEntryGetName(found[0]), "HUAWEI Mobile");
    const auto ports = iokit::IOSerialBSDClients(found[0]);
    ASSERT_EQ(ports.size(), 2u);
    // The callout path drops the space that the registry name keeps: "HUAWEI Mobile" becomes
    // "HUAWEIMobile". The suffix differs by port, -Modem for the one on interface 00 and -Pcui for
    // the one on 02.
    EXPECT_EQ(ports[0].calloutDevice, "/dev/cu.HUAWEIMobile-Modem");
    EXPECT_EQ(ports[0].ttyDevice, "ttyUSB0");
    EXPECT_EQ(ports[1].calloutDevice, "/dev/cu.HUAWEIMobile-Pcui");
    EXPECT_EQ(iokit::IOEthernetInterfaceName(found[0]), "wwan0");
    // Same vendor, other product: both ids must agree for a match.
    EXPECT_TRUE(iokit::IOServiceGetMatchingServices(usb(0x12d1, 0x1001)).empty());

    // Names hold the ids in hex without leading zeros: 0x1931 and 0x000c give "pci1931,c", 0x0013
    // and 0x0000 give "pccard13,0". Neither device has children, so no port or network interface
    // may turn up.
    for (const char* name : {"pci1931,c", "pccard13,0"}) {
        const auto named = iokit::IOServiceGetMatchingServices(iokit::IOServiceNameMatching(name));
        ASSERT_EQ(named.size(), 1u) << name;
        EXPECT_TRUE(iokit::IOSerialBSDClients(named[0]).empty());
        EXPECT_FALSE(iokit::IOEthernetInterfaceName(named[0]).has_value());
    }
}

TEST(IOKit, ArrivalsRemovalsAndInterestReachTheirCallbacks) {
    SKL_UNDER_UMOCKDEV();
    int argc = 1;
    char name[] = "IOKitTest";
    char* argv[] = {name, nullptr};
    // The port's socket notifier needs Qt's event dispatcher, so the application is made before
    // the port.
    QCoreApplication app(argc, argv);
    iokittest::Testbed bed;
    IONotificationPort port;
    ASSERT_TRUE(port.isValid());
    // Present at the registration, this device's own announcement comes after it: it counts once.
    const QString present = bed.addUsbDevice("1-1", "12d1", "1003", "E270");

    // One list takes the reports of all callbacks, so the final comparison checks their order as
    // well as their content.
    std::vector<QString> events;
    auto record = [&](const char* what) {
        return [&events, what](const iokit::IOService& s) { events.push_back(what + s.syspath); };
    };
    // The device already present comes back as the return value and not through the callback, so
    // nothing is recorded for it here.
    const auto now =
        port.addMatchingNotification(IONotificationPort::Type::FirstMatch, usb(0x12d1, 0x1003), record("first "));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].syspath, present);
    EXPECT_TRUE(port.addMatchingNotification(IONotificationPort::Type::Terminated, usb(0x12d1, 0x1003), record("gone "))
                    .empty());
    port.addInterestNotification(
        now[0], [&](uint32_t message) { events.push_back(QString::asprintf("interest %08x", message)); });

    // A device that umockdev adds is announced as udev would ("add").
    bed.addUsbDevice("1-2", "0af0", "6901", "Lutscher");  // no registration matches it
    // This device does match. Its event follows those of the first two devices, so a wrong report
    // of either would end up in the list too and fail the comparison.
    const QString second = bed.addUsbDevice("1-3", "12d1", "1003", "E270");
    ASSERT_TRUE(processEventsUntil([&] { return events.size() == 1; }, kWaitMs));
    // Only the event is sent, without the testbed's remove(), so the announcement alone must bring
    // both reports: the interest message and the termination.
    bed.uevent(present, "remove");
    ASSERT_TRUE(processEventsUntil([&] { return events.size() == 3; }, kWaitMs));
    // Interest in the device is served before the Terminated matching, and the arrival of the
    // first device is absent.
    const std::vector<QString> expected = {"first " + second, "interest e0000010", "gone " + present};
    EXPECT_EQ(events, expected);
}

}  // namespace
