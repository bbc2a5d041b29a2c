// The statistics queries and readers against a scripted daemon: the records each query sends and
// the fields read from the rows a reply carries.
#include "ScriptedDaemon.h"
#include "VTNetAbstractCommandClient.h"
#include "VTNetIfSessionData.h"
#include "VTNetStatistic.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"

#include "StandardFolders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Builds one row in the byte form a reply carries. Only the start, the bytes in, the device and
// the description vary between tests; the stop time is 150 after the start, and the rest is fixed
// so that the reader tests can compare with constants.
QByteArray row(double start, uint64_t in, const QByteArray& device, const QString& description) {
    VTNetIfSessionData r;
    r.setStartTime(start);
    r.setStopTime(start + 150);
    r.setTotalBytesIn(in);
    // Above 2147483647, the largest signed 32-bit value, so a reader that went through a signed
    // 32-bit integer would give a negative or wrong count.
    r.setTotalBytesOut(4000000000ULL);
    // The speeds are sums of powers of two, which a float holds exactly, so no rounding enters the
    // comparisons.
    r.setSpeedIn(1.5f);
    r.setSpeedOut(2.5f);
    r.setPeakIn(10.25f);
    r.setPeakOut(20.5f);
    r.setAverageSpeedIn(3.75f);
    r.setAverageSpeedOut(4.125f);
    r.setInterfaceName("ppp0");
    r.setDeviceName(device);
    r.setInterfaceDescription(description);
    r.setSessionId("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    r.setConnectionTypeDescription(QString::fromUtf8("UMTS \xF0\x9F\x93\xB6"));
    r.setAdditionalInfo("imsi=262011234567890;");
    r.setIpAddress("10.64.64.64");
    r.setTimeLimit(3600);
    r.setBytesLimit(1000000);
    return r.toBytes();
}

// Puts the rows as the data of one record with id 13 behind a reply header. Several rows are
// passed as one array, joined end to end with nothing between them.
QByteArray statisticsReply(const QByteArray& rows) { return withRecord(header(4, 0), VTNetParam(13, rows, 0)); }

using StatisticsTest = DaemonSocketTest;

// The records of a request after the format record's position, without the session records.
std::vector<std::pair<uint32_t, QByteArray>> queryRecords(const QByteArray& request) {
    std::vector<std::pair<uint32_t, QByteArray>> out;
    // Records begin at byte 20 and follow each other without gaps. Their sizes differ, so each one
    // has to be decoded to find where the next begins.
    for (qsizetype pos = 20; pos < request.size();) {
        const VTNetParam p = VTNetParam::fromBytes(request.mid(pos));
        // Session records are dropped so that the expected lists name only the conditions. A
        // record without data is given as its number in decimal text, which lets texts and numbers
        // share one type: a date of 2000 becomes {20, "2000"}.
        if (p.id() != VTNetParamLoginSessionID)
            out.emplace_back(p.id(), p.dataLength() ? p.data() : QByteArray::number(p.number()));
        pos += p.recordSize();
    }
    return out;
}

// Runs each query against a daemon that returns one fixed row, then compares the request it
// received with the expected records. The comparison covers their order too, so a condition sent
// in another place fails.
TEST_F(StatisticsTest, EachQuerySendsTheRecordsOfItsConditions) {
    using Records = std::vector<std::pair<uint32_t, QByteArray>>;
    struct Case {
        const char* name;
        std::function<QByteArray*()> query;
        Records records;
    };
    // The cases also fix how dates turn into 32-bit numbers: 1000.9 loses its fraction and is sent
    // as 1000, 5e9 is held at the maximum 4294967295, and 0 or -5 as a limit sends no record. A
    // null device, tag or session sends none either. Record 31 carries 1 for the sessions queries
    // and 0 for the snapshots.
    const std::vector<Case> cases = {
        {"sessions for a period",
         [] { return readSessionsStatisticsForPeriod("ttyUSB0", 1000.9, 2000, "imsi=1;"); },
         {{2, "ttyUSB0"}, {19, "1000"}, {20, "2000"}, {21, "imsi=1;"}, {31, "1"}}},
        {"a period from 0 sends only its end",
         [] { return readSessionsStatisticsForPeriod("ttyUSB0", 0, 2000, nullptr); },
         {{2, "ttyUSB0"}, {20, "2000"}, {31, "1"}}},
        {"sessions before a date",
         [] { return readSessionsStatisticsBeforeDate(nullptr, 5e9, "x"); },
         {{20, "4294967295"}, {21, "x"}, {31, "1"}}},
        {"snapshot of a period",
         [] { return readStaticsticsShapshotForPeriod("ttyUSB0", 10, 20, nullptr); },
         {{2, "ttyUSB0"}, {19, "10"}, {20, "20"}, {31, "0"}}},
        {"snapshot before a date",
         [] { return readStaticsticsShapshotBeforeDate("ttyUSB0", -5, nullptr); },
         {{2, "ttyUSB0"}, {31, "0"}}},
        {"snapshot of a session",
         [] { return readSessionStaticsticsShapshot("ttyUSB0", "GUID-1", "t"); },
         {{2, "ttyUSB0"}, {8, "GUID-1"}, {21, "t"}, {31, "0"}}},
        {"snapshot of the current session",
         [] { return readCurrentSessionStaticsticsShapshot("ttyUSB0"); },
         {{2, "ttyUSB0"}, {31, "0"}}},
    };
    for (const Case& c : cases) {
        // A new daemon for each case, created before the query runs, so that its list of requests
        // holds just the one made by this case.
        ScriptedDaemon daemon({statisticsReply(row(100, 1, "ttyUSB0", "Modem"))});
        QByteArray* data = c.query();
        ASSERT_NE(data, nullptr) << c.name << ": " << (getLastError() ? getLastError() : "");
        EXPECT_EQ(getRowsCount(data), 1) << c.name;
        releaseDataHandler(data);
        const QList<QByteArray> requests = daemon.requests();
        ASSERT_EQ(requests.size(), 1) << c.name;
        EXPECT_EQ(VTNetMsg::decode(requests[0].constData()).messageType, VTNetMsgGetStatistics) << c.name;
        // The request must have the right message type as well as the right records, since several
        // queries differ only in record 31 or in one condition.
        EXPECT_EQ(queryRecords(requests[0]), c.records) << c.name;
    }
    // Tags with separators go as a string array, as every text of the interface.
    ScriptedDaemon daemon({statisticsReply(row(100, 1, "ttyUSB0", "Modem"))});
    releaseDataHandler(readSessionsStatisticsBeforeDate(nullptr, 10, "a,b"));
    // "a,b" is split at the comma, and record 21 then carries the number 2 instead of the plain
    // text that a tag without separators gives.
    EXPECT_EQ(recordsOf(daemon.requests().at(0)).at(21).number(), 2u);
}

TEST_F(StatisticsTest, ReadersGiveTheFirstRowsFields) {
    // The second row differs from the first in its times, bytes in, device and description, so a
    // reader that took the wrong row would be noticed. The bytes in are larger than 32 bits can
    // hold.
    const QByteArray rows = row(1000, 123456789012ULL, "HUAWEIMobile-Modem", QString::fromUtf8("Modem \xC3\xA4")) +
                            row(2000, 2, "other", "second");
    ScriptedDaemon daemon({statisticsReply(rows)});
    QByteArray* data = readStaticsticsShapshotBeforeDate(nullptr, 3000, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(getRowsCount(data), 2);
    // Rows are 656 bytes long, and the pointer leads into the handler's own bytes rather than to a
    // copy, so it must not be used after the release.
    EXPECT_EQ(getRowAtIndex(data, 1), data->constData() + 656);
    // Valid indexes run from 0 to the count less one; the count itself already gives null.
    EXPECT_EQ(getRowAtIndex(data, 2), nullptr);
    EXPECT_DOUBLE_EQ(readStartSessionTime(data), 1000);
    EXPECT_DOUBLE_EQ(readStopSessionTime(data), 1150);
    EXPECT_EQ(readTotalIn(data), 123456789012ULL);
    EXPECT_EQ(readTotalOut(data), 4000000000ULL);
    EXPECT_FLOAT_EQ(readSpeedIn(data), 1.5f);
    EXPECT_FLOAT_EQ(readSpeedOut(data), 2.5f);
    EXPECT_FLOAT_EQ(readPeekIn(data), 10.25f);
    EXPECT_FLOAT_EQ(readPeekOut(data), 20.5f);
    EXPECT_FLOAT_EQ(readAverageIn(data), 3.75f);
    EXPECT_FLOAT_EQ(readAverageOut(data), 4.125f);
    EXPECT_EQ(readSessionTimeLimit(data), 3600u);
    EXPECT_EQ(readSessionBytesLimit(data), 1000000u);
    // Each reader allocates its own text, so each result is freed inside the loop while the data
    // handler stays in use.
    for (auto [reader, expected] : std::vector<std::pair<char* (*)(const QByteArray*), const char*>>{
             {readSessionUUID, "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"},
             {readIPAddress, "10.64.64.64"},
             {readIfName, "ppp0"},
             {readDeviceName, "HUAWEIMobile-Modem"},
             {readInfo, "imsi=262011234567890;"}}) {
        char* text = reader(data);
        EXPECT_STREQ(text, expected);
        vtFree(text);
    }
    // Wide texts come as UTF-16: the symbol beyond the basic plane takes two units.
    int length = -1;
    uint16_t* description = readIfDescription(data, &length);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<char16_t*>(description), length),
              QString::fromUtf8("Modem \xC3\xA4"));
    // A terminating zero unit follows the text but is not part of the reported length.
    EXPECT_EQ(description[length], 0);
    vtFree(description);
    uint16_t* connection = readConnDescription(data, &length);
    // "UMTS " gives five units and the symbol a surrogate pair of two, so the length is 7 for a
    // text of six characters.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<char16_t*>(connection), length),
              QString::fromUtf8("UMTS \xF0\x9F\x93\xB6"));
    vtFree(connection);
    releaseDataHandler(data);

    // Only whole rows count: 1000 bytes hold one row of 656, and the remaining 344 are ignored.
    // The array is a local object here, so it is not passed to releaseDataHandler.
    QByteArray partial(1000, '\0');
    EXPECT_EQ(getRowsCount(&partial), 1);
}

// Follows one object through a good query, a refused one and another good one. Rows are replaced
// only by a query that succeeds, and a row object taken out earlier keeps its own values
// throughout.
TEST_F(StatisticsTest, RowObjectsOutliveTheirQueryAndAFailedQueryChangesNothing) {
    VTNetStatistic statistic("ttyUSB0");
    EXPECT_TRUE(statistic.getStatistic().isEmpty());
    {
        // Each daemon lives in its own block, so it is gone before the next one is created with a
        // different reply.
        ScriptedDaemon daemon({statisticsReply(row(1000, 7, "ttyUSB0", "first") + row(2000, 8, "ttyUSB0", "second"))});
        statistic.querySessionsAfterDate(500, 2500, QString("imsi=1;"));
        EXPECT_EQ(queryRecords(daemon.requests().at(0)),
                  (std::vector<std::pair<uint32_t, QByteArray>>{
                      {2, "ttyUSB0"}, {19, "500"}, {20, "2500"}, {21, "imsi=1;"}, {31, "1"}}));
    }
    ASSERT_EQ(statistic.getStatistic().size(), 2);
    // Taken out before the later queries replace the list; the checks at the end read it after the
    // rows it came from have left the object.
    const VTNetStatisticData kept = statistic.getStatistic().at(1);
    {
        // This reply has 12 where the good replies have 0 in the header, and it carries no row
        // record, so the query fails although the request was received and answered.
        ScriptedDaemon daemon({header(4, 12)});
        statistic.querySessionsBeforeDate(3000, std::nullopt);
        EXPECT_EQ(queryRecords(daemon.requests().at(0)),
                  (std::vector<std::pair<uint32_t, QByteArray>>{{2, "ttyUSB0"}, {20, "3000"}, {31, "1"}}));
    }
    ASSERT_EQ(statistic.getStatistic().size(), 2);
    // The first row is still the one of the first query, so the refused reply has neither emptied
    // nor overwritten the list.
    EXPECT_EQ(statistic.getStatistic().at(0).netInterfaceDescription(), "first");
    {
        ScriptedDaemon daemon({statisticsReply(row(3000, 9, "ttyUSB0", "third"))});
        statistic.querySessionsBeforeDate(4000, std::nullopt);
    }
    // The new row takes the place of the old two: the size is 1, not 3.
    ASSERT_EQ(statistic.getStatistic().size(), 1);
    EXPECT_EQ(statistic.getStatistic().at(0).totalIn(), 9u);
    // A row of the earlier query still reads.
    EXPECT_EQ(kept.totalIn(), 8u);
    EXPECT_DOUBLE_EQ(kept.startTime(), 2000);
    EXPECT_EQ(kept.deviceName(), "ttyUSB0");
    EXPECT_EQ(kept.sessionID(), "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_EQ(kept.info(), "imsi=262011234567890;");
    EXPECT_EQ(kept.connectionDescription(), QString::fromUtf8("UMTS \xF0\x9F\x93\xB6"));
    EXPECT_EQ(kept.timeLimit(), 3600u);
    EXPECT_FLOAT_EQ(kept.peekSpeedOut(), 20.5f);
}

// No scripted daemon is created here, so the query finds no one to answer it. It must return null
// and leave a text that is not empty as the last error.
TEST_F(StatisticsTest, AQueryWithoutADaemonFailsWithTheCauseAsLastError) {
    EXPECT_EQ(readCurrentSessionStaticsticsShapshot("ttyUSB0"), nullptr);
    ASSERT_NE(getLastError(), nullptr);
    EXPECT_STRNE(getLastError(), "");
}

}  // namespace
