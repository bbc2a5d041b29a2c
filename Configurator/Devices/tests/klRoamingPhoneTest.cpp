/*
 * Checks two ways of splitting the reply to one combined query for operator, registration state
 * and IMSI. The line-based call returns whole answer lines without their plus sign, overwrites the
 * status text and empties the parts it cannot find. The pattern-based call returns only the bare
 * values, reports success as a bool and leaves the missing parts and the status untouched. Both
 * must give the same result with and without the command echo in front.
 */
#include "DeviceModelTest.h"
#include "klRoamingPhone.h"

namespace {

// The echo itself contains +COPS and +creg, so a parser that took the first occurrence of either
// name would pick up the query instead of the answer.
const QString kEcho = QStringLiteral("AT+COPS=3,2;+COPS?;+creg?;+cimi\r");
const QString kAnswers =
    QStringLiteral("\r\n+COPS: 0,2,\"26201\",2\r\n\r\n+CREG: 0,1\r\n\r\n262011234567890\r\n\r\nOK\r\n");

// The preset texts show whether a call wrote to an output, since an emptied string differs from an
// untouched one.
struct Parts {
    QString status = QStringLiteral("caller's status");
    QString op = QStringLiteral("unset");
    QString registration = QStringLiteral("unset");
    QString imsi = QStringLiteral("unset");
};

Parts lineBased(const QString& reply) {
    Parts p;
    klRoamingPhone().decomposeExtendeCopsCallReply(reply, p.status, p.op, p.registration, p.imsi);
    return p;
}

Parts patternBased(const QString& reply, bool expected) {
    Parts p;
    EXPECT_EQ(klRoamingPhone().decomposeCopsCregCimiCall(reply, p.status, p.op, p.registration, p.imsi), expected);
    // Holds for success and failure alike, unlike the line-based call, which replaces the status.
    EXPECT_EQ(p.status, "caller's status");
    return p;
}

}  // namespace

using klRoamingPhoneTest = DeviceModelTest;

TEST_F(klRoamingPhoneTest, LineBasedSplitsWithAndWithoutEcho) {
    for (const QString& reply : {kEcho + kAnswers, kAnswers}) {
        SCOPED_TRACE(reply.toStdString());
        const Parts p = lineBased(reply);
        EXPECT_EQ(p.status, "Not decomposed yet");
        EXPECT_EQ(p.op, "COPS: 0,2,\"26201\",2");
        EXPECT_EQ(p.registration, "CREG: 0,1");
        EXPECT_EQ(p.imsi, "262011234567890");
    }
}

TEST_F(klRoamingPhoneTest, LineBasedOnIncompleteReplies) {
    struct Case {
        const char* name;
        QString reply;
        const char* op;
        const char* registration;
        const char* imsi;
    };
    // Without a registration line or a result code all three parts come back empty, even though
    // the operator line is there. A missing IMSI costs only the IMSI. Blanks and control
    // characters between its digits are dropped, so 26201 12345 and 67890 join to 262011234567890.
    const Case cases[] = {
        {"no registration", QStringLiteral("\r\n+COPS: 0,2,\"26201\"\r\n\r\n262011234567890\r\n\r\nOK\r\n"), "", "",
         ""},
        {"no result code", QStringLiteral("\r\n+COPS: 0,2,\"26201\"\r\n+CREG: 0,1\r\n262011234567890\r\n"), "", "", ""},
        {"garbage", QStringLiteral("\x1f\x7f ERROR"), "", "", ""},
        {"no IMSI line", QStringLiteral("\r\n+COPS: 0,2,\"26201\"\r\n+CREG: 0,5\r\nOK\r\n"), "COPS: 0,2,\"26201\"",
         "CREG: 0,5", ""},
        {"result code before the registration", QStringLiteral("\r\n+COPS: 0\r\nOK\r\n+CREG: 0,1"), "COPS: 0",
         "CREG: 0,1", ""},
        {"IMSI split by noise",
         QStringLiteral("+COPS: 1\r+CREG: 1,5\r\n26201 12345\x1f"
                        "67890\r\nOK"),
         "COPS: 1", "CREG: 1,5",
         "2620112345"
         "67890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parts p = lineBased(c.reply);
        EXPECT_EQ(p.status, "Not decomposed yet");
        EXPECT_EQ(p.op, c.op);
        EXPECT_EQ(p.registration, c.registration);
        EXPECT_EQ(p.imsi, c.imsi);
    }
}

TEST_F(klRoamingPhoneTest, PatternBasedFindsTheThreeParts) {
    for (const QString& reply : {kEcho + kAnswers, kAnswers}) {
        SCOPED_TRACE(reply.toStdString());
        const Parts p = patternBased(reply, true);
        EXPECT_EQ(p.op, "26201");
        EXPECT_EQ(p.registration, "1");
        EXPECT_EQ(p.imsi, "262011234567890");
    }

    // The names also match in lower case, and the state is the second number, so +creg: 1,5 gives
    // 5.
    const Parts roaming =
        patternBased(QStringLiteral("+cops: 0,2,\"310260\",2\r\n+creg: 1,5\r\n310260123456789\r\nOK\r\n"), true);
    EXPECT_EQ(roaming.op, "310260") << "a three-digit network code is taken whole";
    EXPECT_EQ(roaming.registration, "5");
    EXPECT_EQ(roaming.imsi, "310260123456789");
}

TEST_F(klRoamingPhoneTest, PatternBasedStopsAtTheFirstMissingPart) {
    struct Case {
        const char* name;
        QString reply;
        const char* op;
        const char* registration;
    };
    // The parts are sought in the order operator, registration, IMSI, and those found before the
    // gap are already written. An IMSI of 13 digits thus fails the call but leaves 26201 and 1
    // behind, so the outputs count as complete only when the call returns true.
    const Case cases[] = {
        {"no operator answer", QStringLiteral("\r\n+CREG: 0,1\r\n262011234567890\r\nOK\r\n"), "unset", "unset"},
        {"operator by name", QStringLiteral("\r\n+COPS: 0,0,\"MakerNet\"\r\n+CREG: 0,1\r\nOK\r\n"), "unset", "unset"},
        {"no registration", QStringLiteral("\r\n+COPS: 0,2,\"26201\"\r\n262011234567890\r\nOK\r\n"), "26201", "unset"},
        {"registration without state", QStringLiteral("\r\n+COPS: 0,2,\"26201\"\r\n+CREG: 2\r\nOK\r\n"), "26201",
         "unset"},
        {"IMSI too short", QStringLiteral("\r\n+COPS: 0,2,\"26201\"\r\n+CREG: 0,1\r\n2620112345678\r\nOK\r\n"), "26201",
         "1"},
        {"garbage", QStringLiteral("\xff\xfe+COPS"), "unset", "unset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parts p = patternBased(c.reply, false);
        EXPECT_EQ(p.op, c.op);
        EXPECT_EQ(p.registration, c.registration);
        EXPECT_EQ(p.imsi, "unset");
    }
}
