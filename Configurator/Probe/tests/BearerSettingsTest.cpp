/*
 * Compares the results of circuitSwitched with fixed strings, so a changed character in a tail,
 * middle part or caption fails a test. A table of rows is expanded into one call per family and
 * interface kind, and smaller tables cover the captions, the single-slot analog call and the
 * values outside the table. The calls pass their whole input as one aggregate in the order mode,
 * family, kind, xDMA, cbst7 and text. No test prepares or resets any state, so the tests can run
 * in any order.
 */
#include "BearerSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using BearerSettings::circuitSwitched;

constexpr int kAnyKind = -1;  // the row does not depend on the interface kind

// One expected result shared by several families. The middle part has three distinct outcomes: a
// text, an empty text and nothing. Modes 15 and 16 expect an empty text for families 1 and 4,
// which is a present value, so replacing it by nothing would fail the has_value comparison.
struct Case {
    int mode;
    std::vector<int> families;
    int kind;
    const char* tail;
    std::optional<const char*> middle;  // nothing: the previous middle part stays
};

// Stands in rows whose result must carry no middle part at all, as mode 4 for family 20 and mode
// 10 for families 10 and 20. An empty string in its place would mean something else: a middle part
// that is present and blank.
const std::optional<const char*> kKept = std::nullopt;

// Every multislot row, grouped per value; "others" stands for families without a row.
const std::vector<Case> kRows = {
    {1, {1, 2}, kAnyKind, "X1&S0+IFC=3,1;+CBST=14;+CHSN=2,0", "E1"},
    {1, {3, 6, 13}, kAnyKind, "X1+CBST=14;+CHSN=2,0", "E1"},
    {1, {5}, kAnyKind, "X1+CBST=14", "E1"},
    {1, {19}, kAnyKind, "X1&S0+CBST=14;+CHSN=2,0", "E1"},
    {1, {4, 10, 20, 29}, kAnyKind, "X1", "X1"},

    {2, {1}, kAnyKind, "X1&S0+IFC=3,1;+CBST=16;+CHSN=4,0", "E1"},
    {2, {2}, 5, "X1&S0+IFC=3,1;+CBST=16;+CHSN=4,0", "E1"},
    {2, {2}, 2, "X1&S0+CBST=16;+CHSN=4,0", "E1"},
    {2, {19}, 5, "X1&S0+CBST=16;+CHSN=4,0", "E1"},
    {2, {3, 13}, kAnyKind, "X1+CBST=16;+CHSN=4,0", "E1"},
    {2, {4, 5, 6}, kAnyKind, "X1", "X1"},

    {3, {1}, kAnyKind, "X1&S0+IFC=3,1;+CBST=16;+CHSN=6,0", "E1"},
    {3, {2}, 5, "X1&S0+IFC=3,1;+CBST=16;+CHSN=6,0", "E1"},
    {3, {2}, 1, "X1&S0+CBST=16;+CHSN=6,0", "E1"},
    {3, {19}, kAnyKind, "X1&S0+CBST=16;+CHSN=6,0", "E1"},
    {3, {3, 13}, kAnyKind, "X1+CBST=16;+CHSN=6,0", "E1"},
    {3, {6}, kAnyKind, "X1+CBST=16;+CHSN=4,0", "E1"},
    {3, {4, 5}, kAnyKind, "X1", "X1"},

    {4, {1, 2, 19}, kAnyKind, "X1&S0+IFC=3,1;+CBST=81;+CHSN=2,0", "E1"},
    {4, {3, 13}, kAnyKind, "X1+CBST=79;+CHSN=2,0", "E1"},
    {4, {5}, kAnyKind, "X1+CBST=75", "E1"},
    {4, {6}, kAnyKind, "X1+CBST=80;+CHSN=2,0", "E1"},
    {4, {20}, kAnyKind, "X1+CBST=75", kKept},
    {4, {4, 10}, kAnyKind, "X1", "X1"},

    {5, {1, 2, 19}, kAnyKind, "X1&S0+IFC=3,1;+CBST=81;+CHSN=4,0", "E1"},
    {5, {3, 13}, kAnyKind, "X1+CBST=81;+CHSN=4,0", "E1"},
    {5, {4, 5, 6}, kAnyKind, "X1", "X1"},

    {6, {1, 2, 19}, kAnyKind, "X1&S0+IFC=3,1;+CBST=81;+CHSN=6,0", "E1"},
    {6, {3, 13}, kAnyKind, "X1+CBST=81;+CHSN=6,0", "E1"},
    {6, {6}, kAnyKind, "X1+CBST=80;+CHSN=4,0", "E1"},
    {6, {4, 5}, kAnyKind, "X1", "X1"},

    {7, {1, 19}, kAnyKind, "X1&S0+CBST=50;+CHSN=2,0", "E1"},
    {7, {2}, kAnyKind, "X1&S0+IFC=3,1;+CBST=50;+CHSN=2,0", "E1"},
    {7, {3, 13}, kAnyKind, "X1+CBST=50;+CHSN=2,0", "E1"},
    {7, {4, 6}, kAnyKind, "X1", "X1"},

    {8, {1, 2}, kAnyKind, "X1&S0+CBST=50;+CHSN=4,0", "E1"},
    {8, {3, 13}, kAnyKind, "X1+CBST=50;+CHSN=4,0", "E1"},
    {8, {19}, kAnyKind, "X1&S0+CBST=50;+CHSN=3,0", "E1"},
    {8, {4, 6}, kAnyKind, "X1", "X1"},

    {9, {1}, kAnyKind, "X1&S0+IFC=3,1;+CBST=50;+CHSN=6,0", "E1"},
    {9, {2}, 5, "X1&S0+IFC=3,1;+CBST=50;+CHSN=6,0", "E1"},
    {9, {2}, 3, "X1&S0+CBST=50;+CHSN=6,0", "E1"},
    {9, {19}, kAnyKind, "X1&S0+CBST=50;+CHSN=6,0", "E1"},
    {9, {3, 13}, kAnyKind, "X1+CBST=51;+CHSN=6,0", "E1"},
    {9, {4, 6}, kAnyKind, "X1", "X1"},

    {10, {1, 19}, kAnyKind, "X1&S0+CBST=71", "E1"},
    {10, {2}, kAnyKind, "X1&S0+IFC=3,1;+CBST=71", "E1"},
    {10, {3, 5, 13}, kAnyKind, "X1+CBST=71", "E1"},
    {10, {10, 20}, kAnyKind, "X1+CBST=71", kKept},
    {10, {4, 6}, kAnyKind, "X1", "X1"},

    {11, {3, 13}, kAnyKind, "X1+CBST=16;+CHSN=4,0", "E1"},
    {11, {1, 2, 4}, kAnyKind, "X1", "X1"},
    {12, {3, 13}, kAnyKind, "X1+CBST=16;+CHSN=7,0", "E1"},
    {12, {1, 2, 4}, kAnyKind, "X1", "X1"},
    {13, {3}, kAnyKind, "X1+CBST=83;+CHSN=4,0", "E1"},
    {13, {13}, kAnyKind, "X1+CBST=81;+CHSN=4,0", "E1"},
    {13, {1, 4}, kAnyKind, "X1", "X1"},
    {14, {3}, kAnyKind, "X1+CBST=83;+CHSN=7,0", "E1"},
    {14, {13}, kAnyKind, "X1+CBST=81;+CHSN=7,0", "E1"},
    {14, {1, 4}, kAnyKind, "X1", "X1"},
    {15, {3, 13}, kAnyKind, "X1+CBST=51;+CHSN=4,0", "E1"},
    {15, {1, 4}, kAnyKind, "X1", ""},
    {16, {3, 13}, kAnyKind, "X1+CBST=51;+CHSN=7,0", "E1"},
    {16, {1, 4}, kAnyKind, "X1", ""},
};

// The device flags are fixed here at xDMA false and cbst7 true, so the rows hold for that
// combination only. Each failure prints mode, family and kind, because one row stands for several
// calls.
TEST(BearerSettings, EveryMultislotRowGivesItsTailAndMiddlePart) {
    for (const Case& c : kRows) {
        // A row for any kind is run with kinds 1, 2 and 5, so the first row with its two families
        // makes six calls. A row with its own kind runs once per family; family 2 in mode 2 needs
        // that, since kind 5 expects +IFC=3,1 in the tail and kind 2 does not.
        const std::vector<int> kinds = c.kind == kAnyKind ? std::vector<int>{1, 2, 5} : std::vector<int>{c.kind};
        for (int family : c.families) {
            for (int kind : kinds) {
                const auto r = circuitSwitched({c.mode, family, kind, false, true, QStringLiteral("Data")});
                const QString what = QStringLiteral("mode %1 family %2 kind %3").arg(c.mode).arg(family).arg(kind);
                EXPECT_EQ(r.tail, QString::fromLatin1(c.tail)) << what.toStdString();
                // This has to be an ASSERT: the comparison below dereferences r.middle, which is
                // undefined when the optional is empty. The price is that a mismatch here ends the
                // test and leaves the remaining rows unchecked.
                ASSERT_EQ(r.middle.has_value(), c.middle.has_value()) << what.toStdString();
                if (c.middle) {
                    EXPECT_EQ(*r.middle, QString::fromLatin1(*c.middle)) << what.toStdString();
                }
            }
        }
    }
}

// Captions are compared for family 4 and kind 2 only. The trailing blank in the captions of modes
// 1 and 4 belongs to the expected text, so trimming it fails the test. Modes 20 and -1 share one
// caption, the one for values outside the table.
TEST(BearerSettings, CaptionsOfEveryValue) {
    const struct {
        int mode;
        const char* caption;
    } captions[] = {
        // clang-format off
        {0, "Analog Data (V.32) 9600 bps"}, {1, "Analog (V.34 1+1) "}, {2, "Analog (V.34 2+2)"},
        {3, "Analog (V.34 3+1)"},           {4, "ISDN (V.110 1+1) "},  {5, "ISDN (V.110 2+2)"},
        {6, "ISDN (V.110 3+1)"},            {7, "ISDN (V.120 1+1)"},   {8, "ISDN (V.120 2+2)"},
        {9, "ISDN (V.120 3+1)"},            {10, "ISDN Data (V.110) 9600 bps"},
        {11, "Analog (V.34 3+2)"},          {12, "Analog (V.34 4+1)"}, {13, "ISDN (V.110 3+2)"},
        {14, "ISDN (V.110 4+1)"},           {15, "ISDN (V.120 3+2)"},  {16, "ISDN (V.120 4+1)"},
        {20, "Data 9600 bps V.32"},         {-1, "Data 9600 bps V.32"},
        // clang-format on
    };
    // EXPECT keeps the loop going after a mismatch, so one run lists every mode with a wrong
    // caption.
    for (const auto& c : captions)
        EXPECT_EQ(circuitSwitched({c.mode, 4, 2, false, true, QStringLiteral("Data")}).caption,
                  QString::fromLatin1(c.caption))
            << c.mode;
}

// Mode 0 is the case where the two flags decide the tail. xDMA wins: with it set the tail is empty
// whatever cbst7 says. Without it, cbst7 chooses between X1+CBST=7 and plain X1.
TEST(BearerSettings, SingleSlotAnalogCallFollowsTheDeviceFlags) {
    const struct {
        bool xDMA;
        bool cbst7;
        const char* tail;
    } cases[] = {{true, true, ""}, {true, false, ""}, {false, true, "X1+CBST=7"}, {false, false, "X1"}};
    for (const auto& c : cases) {
        // The five families must all give the same tail and the middle part E1, so a family rule
        // added to mode 0 for one of them shows up here.
        for (int family : {1, 2, 4, 10, 29}) {
            const auto r = circuitSwitched({0, family, 2, c.xDMA, c.cbst7, QString()});
            EXPECT_EQ(r.tail, QString::fromLatin1(c.tail)) << family;
            // The question mark replaces a missing middle part, so that case fails as an ordinary
            // comparison instead of dereferencing an empty optional.
            EXPECT_EQ(r.middle.value_or(QStringLiteral("?")), QStringLiteral("E1"));
        }
    }
}

// 17 and 19 lie between table values but are not handled here; InitStringBuilderTest expects
// packet data captions for them. A caller can therefore ask handles() before circuitSwitched().
TEST(BearerSettings, ValuesOutsideTheTableRunAsAPlainDataCall) {
    EXPECT_FALSE(BearerSettings::handles(17));
    EXPECT_FALSE(BearerSettings::handles(19));
    // One value just above the table, one below zero and one far away. The tail is plain X1
    // although cbst7 is true, so these values do not share the +CBST=7 rule of mode 0.
    for (int mode : {20, -1, 1000}) {
        ASSERT_TRUE(BearerSettings::handles(mode));
        const auto r = circuitSwitched({mode, 2, 5, false, true, QStringLiteral("Data")});
        EXPECT_EQ(r.tail, QStringLiteral("X1"));
        EXPECT_EQ(r.middle.value_or(QString()), QStringLiteral("E1"));
    }
}

}  // namespace
