// The command lists of profiles as the kit sends them, and what it refuses to send.
#include "GsmCommandText.h"
#include "NamedCases.h"

#include <gtest/gtest.h>

namespace {

using namedcases::PrintTo;

using gsmkit::commandsOf;

// A commands value of nullopt means that the whole text is refused, which differs from the empty
// list that an empty text gives.
struct ListCase {
    const char* name;
    QString text;
    std::map<QString, QString> replacements;
    std::optional<QStringList> commands;
};

class CommandList : public ::testing::TestWithParam<ListCase> {};

// Comparing the optionals checks refusal and content at once: both must be empty, or both hold the
// same commands in the same order.
TEST_P(CommandList, SplitEscapedAndChecked) {
    const ListCase& c = GetParam();
    EXPECT_EQ(commandsOf(c.text, &c.replacements), c.commands);
}

// \34 and \13 are decimal character codes, for the double quote and the carriage return. The
// ApnPlaceholder case expects the leading write and its outer quotes to be gone from the command,
// while the escaped quotes inside stay.
const QString kApnLine = QStringLiteral("write \"AT+CGDCONT=1,\\34IP\\34,\\34internet.t-d1.de\\34\\13\"");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Profiles, CommandList, ::testing::Values(
    ListCase{"GroundInit", "AT&F\\13[SKL]ATE0V1&D2\\13[SKL]AT+CMEE=1\\13", {},
             QStringList{"AT&F\r", "ATE0V1&D2\r", "AT+CMEE=1\r"}},
    ListCase{"EscapedQuotes", "AT+CGDCONT=1,\\34IP\\34,\\34web\\34\\13", {},
             QStringList{"AT+CGDCONT=1,\"IP\",\"web\"\r"}},
    ListCase{"ApnPlaceholder", "AT&F\\13[SKL][LABEL_APN_LINE]", {{"[LABEL_APN_LINE]", kApnLine}},
             QStringList{"AT&F\r", "AT+CGDCONT=1,\"IP\",\"internet.t-d1.de\"\r"}},
    ListCase{"TwoCommandsInOnePart", "AT&F\\13ATZ\\13", {}, QStringList{"AT&F\r", "ATZ\r"}},
    ListCase{"EmptyPartsSkipped", "[SKL]AT\\13[SKL][SKL]", {}, QStringList{"AT\r"}},
    ListCase{"Empty", "", {}, QStringList{}},
    ListCase{"ApnWithSemicolon", "AT+CGDCONT=1,\"IP\",\"web;ATD123\"\\13", {}, std::nullopt},
    ListCase{"ApnWithBlank", "[LABEL_APN_LINE]", {{"[LABEL_APN_LINE]", "AT+CGDCONT=1,\\34IP\\34,\\34we b\\34"}}, std::nullopt},
    ListCase{"ControlCharacter", QString("ATE0") + QChar(0x1a) + "\\13", {}, std::nullopt},
    ListCase{"Escape", QString("AT") + QChar(0x1b) + "[2J", {}, std::nullopt}),
    namedcases::byName);
// clang-format on

TEST(Pin, FourToEightDigits) {
    // "0123" shows that a PIN is text, not a number: its leading zero counts as a digit.
    for (const char* good : {"1234", "0123", "12345678"}) EXPECT_TRUE(gsmkit::isPin(good)) << good;
    // Three and nine digits lie just outside the limits; "1234\r" shows that four good digits do
    // not excuse a character after them.
    for (const char* bad : {"", "123", "123456789", "12a4", "1234\r", "\"1234\""})
        EXPECT_FALSE(gsmkit::isPin(bad)) << bad;
}

}  // namespace
