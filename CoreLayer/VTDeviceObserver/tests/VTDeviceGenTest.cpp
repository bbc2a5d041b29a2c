// The supported-device table over devices made up by umockdev.
#include "UmockdevTestbed.h"

#include "VTDeviceGen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases pick a table row by its vendor and product, wrap it in a VTDeviceGen and check which
// port path it finds among the testbed's devices, or let the show functions walk the whole table
// and check their result and printed text. A device must be in the testbed before the lookup,
// since each call searches what is present. Missing paths are compared as "(none)", and standard
// output is captured around calls that print.
std::string str(const std::optional<QString>& text) { return text ? text->toStdString() : "(none)"; }

// The scan stops at the terminator's negative deviceID and gives the first row that fits. Callers
// dereference the result, so they must name a pair the table holds.
const DevPropertyMatch* row(uint32_t vendor, uint32_t product) {
    for (const DevPropertyMatch* r = kSupportedDevices; r->deviceID >= 0; ++r)
        if (r->vendorID == vendor && r->productID == product) return r;
    return nullptr;
}

// A Huawei E270: modem on interface 0, application port on 2.
void addE270(iokittest::Testbed& bed, const char* name = "1-1") {
    // The application port is added before the modem port, so a lookup that simply took the first
    // port added would fail. The device name becomes part of the tty name, as in "ttyUSB01-1",
    // which keeps two sticks apart.
    const QString stick = bed.addUsbDevice(name, "12d1", "1003", "HUAWEI Mobile");
    bed.addTty(bed.addInterface(stick, "02"), (std::string("ttyUSB2") + name).c_str());
    bed.addTty(bed.addInterface(stick, "00"), (std::string("ttyUSB0") + name).c_str());
}

// USB rows match by ids, whatever the case of the class name; the card and PCI rows match by a
// name built from hexadecimal numbers without leading zeros, so 0x0314 and 0x0004 give
// "pccard314,4".
TEST(VTDeviceGen, MatchingDictionariesFollowTheDevicesClass) {
    struct Case {
        DevPropertyMatch row;
        const char* nameMatch;
        bool usb;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0x12d1, 0x1003, 5, "Huawei E270", "IOUSBDevice"}, "", true},
        {{0, 0x12d1, 0x1003, 5, "Huawei E270", "iousbdevice"}, "", true},
        {{0, 0x0314, 0x0004, 0, "Ostran Roamcrest 2G", "IOPCCard16Device"}, "pccard314,4", false},
        {{0, 0x0013, 0x0000, 0, "MDK-version", "IOPCCard16Device"}, "pccard13,0", false},
        {{5090, 0x1931, 0x000c, 0, "RC Kirran", "IOPCIDevice"}, "pci1931,c", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto match = VTDeviceGen(c.row).getMatchingDict();
        ASSERT_TRUE(match.has_value()) << c.row.ioClass;
        EXPECT_EQ(match->nameMatch.toStdString(), c.nameMatch);
        EXPECT_EQ(match->idVendor.has_value(), c.usb);
        if (c.usb) {
            EXPECT_EQ(*match->idVendor, 0x12d1);
            EXPECT_EQ(*match->idProduct, 0x1003);
        }
    }
    // A class outside these kinds gives no dictionary at all.
    EXPECT_FALSE(VTDeviceGen({0, 1, 2, 0, "x", "IOFireWireDevice"}).getMatchingDict().has_value());
}

TEST(VTDeviceGen, TheTableHoldsFortyNineRowsUpToItsTerminator) {
    VTDeviceList list;
    EXPECT_TRUE(getDeviceListFromArray(list));
    ASSERT_EQ(list.size(), 49u);
    EXPECT_EQ(list.front()->name, "Merlin MC950D USB");
    EXPECT_EQ(list.back()->productID, 0xd0dfu);
    EXPECT_EQ(list.back()->deviceID, 5113);

    // The negative deviceID alone ends the table; an empty list still counts as success.
    const DevPropertyMatch terminatorOnly[] = {{-1, 0xffffffff, 0xffffffff, 0, "unused", " end of list"}};
    VTDeviceList none;
    EXPECT_TRUE(getDeviceListFromArray(none, terminatorOnly));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(showFirstConnectedDevice(terminatorOnly).has_value());
}

TEST(VTDeviceGen, TheModemPortGivesTheHintAndTheReport) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    addE270(bed);
    testing::internal::CaptureStdout();
    // The result is the device id directly followed by the path, here "0" and "/dev/cu...".
    EXPECT_EQ(str(showFirstConnectedDevice()), "0/dev/cu.HUAWEIMobile-Modem");
    // The ids are printed in decimal: 0x12d1 is 4817 and 0x1003 is 4099.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n *********          supported Device          *********\ncomment: Huawei E270\n"
              "vendor=4817 product=4099 ->from IOReg vtDeviceID= 0 \nTTY Path=/dev/cu.HUAWEIMobile-Modem\n");
    // The pattern is found regardless of case: "pcui" fits "Pcui".
    EXPECT_EQ(str(VTDeviceGen(*row(0x12d1, 0x1003)).getDeviceBSDPathWithPattern("pcui")), "/dev/cu.HUAWEIMobile-Pcui");
    // The table has this row too, but no such device is present.
    EXPECT_EQ(str(VTDeviceGen(*row(0x12d1, 0x1001)).getDeviceBSDPath()), "(none)");
}

TEST(VTDeviceGen, ADeviceWithOnlyAControlPortGivesThatPort) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    const QString stick = bed.addUsbDevice("1-4", "0af0", "6901", "Lutscher");
    bed.addTty(bed.addInterface(stick, "03", "HSO Control"), "ttyHS3");
    bed.addTty(bed.addInterface(stick, "01", "HSO Diagnostics"), "ttyHS1");
    // With no modem port, the control port is preferred to the diagnostics port.
    EXPECT_EQ(str(VTDeviceGen(*row(0x0af0, 0x6901)).getDeviceBSDPath()), "/dev/cu.HSO Control");
    testing::internal::CaptureStdout();
    EXPECT_EQ(str(showFirstConnectedDevice()), "5111/dev/cu.HSO Control");
    testing::internal::GetCapturedStdout();
}

TEST(VTDeviceGen, TheEarlierRowOfTwoPresentDevicesWins) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    // The stick of the later row is plugged in first, so the order of arrival cannot explain the
    // result.
    const QString lutscher = bed.addUsbDevice("1-4", "0af0", "6901", "Lutscher");  // row 38
    bed.addTty(bed.addInterface(lutscher, "00", "HSO Modem"), "ttyHS0");
    addE270(bed, "1-5");  // row 10
    testing::internal::CaptureStdout();
    EXPECT_EQ(str(showFirstConnectedDevice()), "0/dev/cu.HUAWEIMobile-Modem");
    showKnownConnectedDevices();
    const std::string out = testing::internal::GetCapturedStdout();
    // The first call prints only the E270, the second both devices, so the last HSO line has to
    // come after the first Huawei line.
    EXPECT_LT(out.find("TTY Path=/dev/cu.HUAWEIMobile-Modem"), out.rfind("TTY Path=/dev/cu.HSO Modem"));
}

TEST(VTDeviceGen, PciAndPcCardDevicesAreFoundByTheirNames) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    bed.addTty(bed.addPci("0000:03:00.0", "0x1931", "0x000c"), "ttyS4");
    bed.addTty(bed.addPcCard("0.0", "0x0013", "0x0000"), "ttyS5");
    testing::internal::CaptureStdout();
    EXPECT_EQ(str(VTDeviceGen(*row(0x1931, 0x000c)).getDeviceBSDPathWithPattern("cu.")), "/dev/cu.ttyS4");
    EXPECT_EQ(str(VTDeviceGen(*row(0x0013, 0x0000)).getDeviceBSDPathWithPattern("cu.")), "/dev/cu.ttyS5");
    // Both paths contain "ttyS"; the one of the PCI device is returned, with its id 5090 in front.
    EXPECT_EQ(str(showFirstConnectedDeviceWithPattern("ttyS")), "5090/dev/cu.ttyS4");
    testing::internal::GetCapturedStdout();
}

}  // namespace
