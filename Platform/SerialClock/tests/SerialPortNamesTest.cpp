/*
 * Checks the table that turns a USB vendor, product and interface into a port name, in its shipped
 * form and parsed from text. A lookup takes the first row that fits, so the order of rows is part
 * of their meaning. Names pass through Sanitise on the way into the table, and a row whose name
 * comes out empty is dropped.
 */
#include "SerialClock/SerialPortNames.h"

#include <gtest/gtest.h>

namespace {

using serialclock::SerialPortNames;

TEST(SerialPortNames, ShippedTableNamesTheKnownModemFamilies) {
    struct Case {
        const char* vendor;
        const char* product;
        const char* interface;
        const char* name;  // nullptr: no row
    };
    // The "12D1" row shows that the case of hex digits does not matter.
    const Case cases[] = {
        {"12d1", "1003", "00", "HUAWEIMobile-Modem"}, {"12d1", "1001", "02", "HUAWEIMobile-Pcui"},
        {"12D1", "1436", "01", "HUAWEIMobile-Diag"},  {"1199", "6856", "00", "SierraDataModem"},
        {"1199", "6856", "03", "SierraDiagnostics"},  {"1410", "4100", "00", "wwan"},
        {"1410", "4100", "01", "wwanstatus"},         {"19d2", "0031", "02", "ZTEDataModemModem"},
        {"19d2", "0031", "00", "ZTEDataModemDiag"},   {"0403", "6001", "00", nullptr},
    };
    for (const auto& c : cases) {
        const auto name = SerialPortNames::Shipped().Lookup(c.vendor, c.product, c.interface);
        // An empty optional never equals a QString, so a missing row needs a check of its own.
        if (c.name)
            EXPECT_EQ(name, QString(c.name)) << c.vendor << ":" << c.product << ":" << c.interface;
        else
            EXPECT_FALSE(name.has_value()) << c.vendor << ":" << c.product;
    }
}

TEST(SerialPortNames, FirstMatchingRowWinsAndBadRowsAreSkipped) {
    // Rows run from narrow to wide; with a "*" row first, the exact ones below it would never be
    // reached.
    const auto table =
        SerialPortNames::Parse(QStringLiteral("# comment\n"
                                              "abcd:0001:1  Exact Modem\n"
                                              "abcd:*:1     Any Product\n"
                                              "abcd:*:*     Any Interface\n"
                                              "nothex:1:1   Broken\n"
                                              "abcd:0002    Missing Interface\n"
                                              "beef:1:1     ;/\n"
                                              "cafe:1:0     Name; with/ bad\tchars\n"));
    // Numbers are compared by value: "01" finds the row written with 1.
    EXPECT_EQ(table.Lookup("ABCD", "0001", "01"), QString("Exact Modem"));
    EXPECT_EQ(table.Lookup("abcd", "0009", "1"), QString("Any Product"));
    // The 0002 row lacks its interface and is skipped, and the "Any Product" row wants interface
    // 1, so the widest row answers.
    EXPECT_EQ(table.Lookup("abcd", "0002", "0"), QString("Any Interface"));
    EXPECT_FALSE(table.Lookup("beef", "1", "1").has_value());
    EXPECT_EQ(table.Lookup("cafe", "1", "0"), QString("Name with badchars"));
}

TEST(SerialPortNames, SanitiseDropsSeparatorsAndControlCharacters) {
    // Blanks go at the ends but stay inside, letters beyond ASCII stay, and 0x7f counts as a
    // control character.
    const std::pair<QString, QString> cases[] = {
        {"HUAWEIMobile-Modem", "HUAWEIMobile-Modem"},
        {"  usbmodem1-2:1 ", "usbmodem1-2:1"},
        {"a;b/c", "abc"},
        {QString("x\ny\x01z\x7f"), "xyz"},
        {"Mobile Broadband ö", "Mobile Broadband ö"},
        {";/", ""},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(SerialPortNames::Sanitise(raw), clean) << raw.toStdString();
}

}  // namespace
