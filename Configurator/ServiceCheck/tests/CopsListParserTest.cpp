// Real-world shapes of the operator answers of 3GPP TS 27.007 (+COPS=? and +COPS?).
#include "CopsListParser.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using CopsListParser::Entry;

// Renders the entries as "status:number" in the order found, such as "2:26201 1:26202", so a row
// can state its whole result in one string. A reply without entries gives an empty string.
QString ids(const std::vector<Entry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << QString::number(e.stat) + QLatin1Char(':') + e.numeric;
    return out.join(QLatin1Char(' '));
}

// The lists of supported modes and formats at the end, such as (0,1,2,3,4), are bracketed like
// networks but must not become entries. Line breaks, repeated prefixes and empty fields between
// entries must not end the list early.
TEST(CopsListParserTest, NetworkListAnswers) {
    struct Case {
        const char* name;
        const char* reply;
        const char* expected;
    } cases[] = {
        {"with the trailing lists",
         "AT+COPS=?\r\r\n+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),(1,\"Vodafone.de\",\"Vodafone\",\"26202\",2),"
         "(3,\"E-Plus\",\"E-Plus\",\"26203\",0),,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n",
         "2:26201 1:26202 3:26203"},
        {"without the trailing lists",
         "\r\n+COPS: (2,\"Orange\",\"Orange\",\"20801\",2),(1,\"SFR\",\"SFR\",\"20810\",0)\r\n\r\nOK\r\n",
         "2:20801 1:20810"},
        {"a name with a comma",
         "+COPS: (1,\"Cellcom, Israel\",\"Cellcom\",\"42502\"),(2,\"Jawwal\",\"JAWWAL\",\"42505\"),,(0-4),(0-2)\r\nOK",
         "1:42502 2:42505"},
        {"entries on several lines, each with its prefix",
         "+COPS: (2,\"Vodafone.de\",\"Vodafone\",\"26202\")\r\n+COPS: (1,\"T-Mobile D\",\"TMO "
         "D\",\"26201\")\r\n\r\nOK\r\n",
         "2:26202 1:26201"},
        {"one entry over two lines", "+COPS: (2,\"AT&T\",\"AT&T\",\r\n\"310410\",7)\r\nOK", "2:310410"},
        {"joined multi-line answer", "(2,\"A\",\"A\",\"26201\"),(1,\"B\",\"B\",\"26202\"),,OK,", "2:26201 1:26202"},
        {"joined lines leaving an empty field between entries",
         "(2,\"A\",\"A\",\"26201\"),,(1,\"B\",\"B\",\"26202\"),,(0-4),(0-2),,OK,", "2:26201 1:26202"},
        {"no entries", "+COPS: ,,(0,1,2,3,4),(0,1,2)\r\nOK\r\n", ""},
        {"empty list", "+COPS: \r\nOK\r\n", ""},
        {"an error", "\r\n+CME ERROR: 30\r\n", ""},
        {"cut off inside an entry", "+COPS: (2,\"A\",\"A\",\"26201\"),(1,\"B\",\"B", "2:26201"},
    };
    // In the row that is cut off, the complete entry 26201 is kept and the unfinished one is
    // dropped.
    for (const auto& c : cases)
        EXPECT_EQ(ids(CopsListParser::parseList(QString::fromLatin1(c.reply))), QString::fromLatin1(c.expected))
            << c.name;

    // The comma inside the quotes belongs to the name. Split there, every later field would move
    // by one and the number would be read from the wrong place.
    const auto entries =
        CopsListParser::parseList(QStringLiteral("+COPS: (1,\"Cellcom, Israel\",\"Cellcom\",\"42502\",2)"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].longName, QStringLiteral("Cellcom, Israel"));
    EXPECT_EQ(entries[0].shortName, QStringLiteral("Cellcom"));
    EXPECT_EQ(entries[0].accessTechnology, 2);
}

// A reply with the mode alone, "+COPS: 2", is still a valid answer: the format is then -1 and the
// operator empty.
TEST(CopsListParserTest, CurrentOperatorAnswers) {
    struct Case {
        const char* reply;
        int mode;
        int format;
        // Holds a name or a number, depending on the format: "T-Mobile D" with 0, "310410" with 2.
        const char* oper;
    } cases[] = {
        {"AT+COPS=1,2,\"26202\";+cops?\r\r\n+COPS: 1,2,\"26202\",2\r\n\r\nOK\r\n", 1, 2, "26202"},
        {"\r\n+COPS: 0,2,\"310410\"\r\nOK\r\n", 0, 2, "310410"},
        {"+COPS: 0,0,\"T-Mobile D\",2\r\nOK", 0, 0, "T-Mobile D"},
        {"+COPS: 2\r\nOK", 2, -1, ""},
    };
    for (const auto& c : cases) {
        const auto current = CopsListParser::parseCurrent(QString::fromLatin1(c.reply));
        // The result is dereferenced right below, so an empty one has to end the test here.
        ASSERT_TRUE(current) << c.reply;
        EXPECT_EQ(current->mode, c.mode) << c.reply;
        EXPECT_EQ(current->format, c.format) << c.reply;
        EXPECT_EQ(current->oper, QString::fromLatin1(c.oper)) << c.reply;
    }
    // The echoed command contains "+cops?" itself, which must not be taken for an answer.
    EXPECT_FALSE(CopsListParser::parseCurrent(QStringLiteral("AT+cops=0;+cops?\r\r\nERROR\r\n")));
}

// The whole text has to match: "26201;+CFUN=0" and " 26201" contain a good number and are still
// refused, as are four and seven digits.
TEST(CopsListParserTest, OperatorIdsAreFiveOrSixDigits) {
    for (const char* good : {"26201", "310410"}) EXPECT_TRUE(CopsListParser::isOperatorId(QString::fromLatin1(good)));
    for (const char* bad : {"", "2620", "3104100", "262;1", "26201;+CFUN=0", " 26201", "2620a"})
        EXPECT_FALSE(CopsListParser::isOperatorId(QString::fromLatin1(bad))) << bad;
}

}  // namespace
