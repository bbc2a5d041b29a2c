/*
 * Runs Classify over a table of port entries and checks the interface kind, flow-control flags and
 * baud text that come back. An entry is four fields joined by semicolons, and the rows show that
 * the deciding text may stand in the tag, the device path or the name. A second test covers input
 * that matches nothing, where the result holds no value.
 */
#include "PortClassification.h"

#include <gtest/gtest.h>

namespace {

using PortClassification::Classify;

TEST(PortClassification, FirstRowWhoseTextOccursInTheEntryDecides) {
    const struct {
        const char* entry;
        int kind;
        bool cts;
        // An empty optional expects that the classification leaves the setting open, which differs
        // from false: USB08 must give dtr false, USB09 no dtr at all.
        std::optional<bool> xon;
        std::optional<bool> dtr;
        std::optional<bool> irda;
        const char* baud;
    } cases[] = {
        {"01-JADE;/dev/ttyUSB0;HUAWEIMobile-Modem;0/1", 6, true, {}, {}, {}, "115200"},
        {"01-BandLuxe;/dev/ttyUSB1;BandLuxe-Modem;1/1", 6, true, {}, {}, {}, "115200"},
        {"01-Ctrl;/dev/ttyUSB3;RC HSDPA Control;3/4", 6, true, {}, {}, {}, "115200"},
        {"01-MUXA;/dev/ttyUSB1;RC EDGE APP;1/2", 6, true, {}, {}, {}, "115200"},
        {"01-PCS0;/dev/ttyS4;Y126-PCCARD-MODEM;4/5", 11, false, {}, true, {}, ""},
        {"01-USB01;/dev/ttyACM0;usbmodem;0/0", 2, false, {}, {}, {}, ""},
        {"02-USB02;/dev/ttyACM0;usbmodem1-2:1;0/0", 2, true, {}, {}, {}, ""},
        {"02-USB03;/dev/ttyACM1;x;1/1", 7, true, {}, {}, {}, ""},
        {"02-USB04;/dev/ttyUSB0;usbserial0;0/0", 4, true, {}, {}, {}, ""},
        {"USB05;/dev/x;y;0/0", 5, true, {}, {}, {}, ""},
        {"USB06;/dev/x;y;0/0", 3, true, {}, {}, {}, ""},
        {"USB07;/dev/x;y;0/0", 7, false, true, {}, {}, ""},
        {"USB08;/dev/x;y;0/0", 7, true, true, false, {}, ""},
        {"USB09;/dev/x;y;0/0", 2, true, {}, {}, {}, ""},
        {"02-USB10;/dev/ttyACM2;x;2/3", 2, false, true, true, {}, ""},
        {"03-IRPT;/dev/irda-ircomm0;IrDA-IrCOMM;0/0", 8, false, true, {}, true, ""},
        {"04-BTP1;/dev/rfcomm0;Bluetooth-Modem;0/0", 9, true, false, {}, false, ""},
        // "ser" anywhere, in any case, is taken for an infrared-type port.
        {"04-BTP1;/dev/rfcomm0;Bluetooth-Serial;0/0", 9, false, true, {}, true, ""},
        // "CP20" anywhere wins over the tag.
        {"01-JADE;/dev/cp20;Modem;0/0", 1, true, {}, {}, {}, ""},
    };
    for (const auto& c : cases) {
        const auto kind = Classify(QString::fromLatin1(c.entry));
        // The lines below dereference the result, so a row without a kind has to end the test
        // here. The EXPECT checks go on to the next row, and the streamed entry names the one that
        // failed.
        ASSERT_TRUE(kind.has_value()) << c.entry;
        EXPECT_EQ(kind->interfaceKind, c.kind) << c.entry;
        EXPECT_EQ(kind->cts, c.cts) << c.entry;
        EXPECT_EQ(kind->xon, c.xon) << c.entry;
        EXPECT_EQ(kind->dtr, c.dtr) << c.entry;
        EXPECT_EQ(kind->irda, c.irda) << c.entry;
        EXPECT_EQ(kind->baud, QString::fromLatin1(c.baud)) << c.entry;
    }
}

TEST(PortClassification, EntryWithoutAKnownTextHasNoKind) {
    // Four well-formed fields are not enough without a known text, and a null string is answered
    // the same way.
    EXPECT_FALSE(Classify(QStringLiteral("zz-zUNKN;/dev/ttyACM0;modem;0/0")).has_value());
    EXPECT_FALSE(Classify(QString()).has_value());
}

}  // namespace
