// The statistics queries against the real daemon in a temporary system root, over slices stored in
// the caller's sessions database: each answer equals what sqlite3 makes of the slices its
// conditions select.
#include "DaemonFixture.h"
#include "VTNetIfSessionData.h"
#include "VTNetStatistic.h"
#include "VTNetStorage.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>

namespace {

// One stored row. It holds a duration, not a stop time: the fixture adds it to the start when it
// stores the row, and the queries are later checked against the sum of these durations.
struct Slice {
    const char* device;
    double start, duration;
    uint64_t in, out;
    float peakIn, peakOut, averageIn, averageOut;
    const char* session;
    const char* info;
};

// The rows are chosen so that a wrong condition changes the sums. The ttyACM0 row shares imsi=111
// with two ttyUSB0 rows, so before 2600 a query by tag takes 100 + 200 + 400 = 700 bytes in, while
// a query by device takes 100 + 200 + 300 = 600. Session G1 has two slices, so its snapshot has
// something to add up. A new row here also changes the fixed totals 600 and 1100 in the later
// tests.
const Slice kSlices[] = {
    {"ttyUSB0", 1000, 100, 100, 10, 5, 6, 1, 2, "G1", "imsi=111"},
    {"ttyUSB0", 1500, 50, 200, 20, 9, 3, 3, 4, "G1", "imsi=111"},
    {"ttyUSB0", 2500, 10, 300, 30, 1, 1, 5, 6, "G2", "imsi=222"},
    {"ttyACM0", 1200, 70, 400, 40, 2, 8, 7, 8, "G3", "imsi=111"},
    {"ttyUSB0", 3000, 20, 500, 50, 4, 4, 9, 10, "G4", "imsi=333"},
};

class StatisticsDaemonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so neither the database nor the daemon exists in
        // that case; TearDown has to test the same condition.
        if (::geteuid() != 0) GTEST_SKIP() << "the daemon needs root";
        // Rows go under the account of the real user ID, while the root check above looks at the
        // effective one.
        VTNetSQLiteStorageFactory storage(VTNetAccountName(::getuid()).value(), ::getuid());
        storage.begin();
        storage.createStorage();
        for (const Slice& s : kSlices) {
            VTNetIfSessionData row;
            row.setStartTime(s.start);
            // Stored as a stop time so that STOPTIME - STARTTIME in the SQL gives the duration
            // back: 1000 + 100 is stored as 1100.
            row.setStopTime(s.start + s.duration);
            row.setTotalBytesIn(s.in);
            row.setTotalBytesOut(s.out);
            row.setPeakIn(s.peakIn);
            row.setPeakOut(s.peakOut);
            row.setAverageSpeedIn(s.averageIn);
            row.setAverageSpeedOut(s.averageOut);
            row.setInterfaceName("ppp0");
            // The letter outside ASCII takes two bytes in UTF-8 and one unit in UTF-16, so a
            // mix-up of the encodings shows. The session name at the end ties each text to its
            // session.
            row.setInterfaceDescription(QString::fromUtf8("Modem \xC3\xA4 ") + s.session);
            row.setConnectionTypeDescription("UMTS");
            row.setSessionId(s.session);
            row.setAdditionalInfo(s.info);
            row.setIpAddress("10.64.64.64");
            row.setDeviceName(s.device);
            storage.insertSessionSnapshot(row);
        }
        // The rows are written and the storage finished before the daemon starts, so its first
        // query already finds all five of them.
        storage.finish();
        database_ = QString::fromStdString(storage.path());
        daemon_.start({"-f", "-M", "-d"});
        // A fatal failure in SetUp keeps the test body from running against a daemon that does not
        // answer; the daemon's own output goes into the message.
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
    }
    void TearDown() override {
        // googletest runs TearDown even after a skip in SetUp, and without root there is no daemon
        // to end.
        if (::geteuid() == 0) {
            EXPECT_EQ(daemon_.terminate(), 0);
        }
    }

    // sqlite3's answer for the slices that `where` selects: sums, peaks, means, the first slice's
    // start and the summed durations, "|"-separated.
    QStringList aggregate(const QString& where) const {
        // The condition is pasted in twice, once for the aggregates and once for the subquery, so
        // both look at the same slices. The subquery orders by SESSNAPNUM and so gives the start
        // of the slice stored first, which need not be the earliest start. Fields 0 to 5 are the
        // sums, peaks and means, 6 is the summed durations and 7 the first start.
        QProcess sqlite;
        sqlite.start("sqlite3", {database_,
                                 "SELECT sum(TOTALBYTESIN), sum(TOTALBYTESOUT), max(PEAKIN), max(PEAKOUT), "
                                 "avg(AVERAGESPEEDIN), avg(AVERAGESPEEDOUT), sum(STOPTIME - STARTTIME), "
                                 "(SELECT STARTTIME FROM SESSIONTABLE WHERE " +
                                     where +
                                     " ORDER BY SESSNAPNUM LIMIT 1) "
                                     "FROM SESSIONTABLE WHERE " +
                                     where + ";"});
        EXPECT_TRUE(sqlite.waitForFinished(10000));
        // Trimming removes the line end, which would otherwise stay on the last field. Empty
        // output gives a list of one empty string, which the caller's check for eight fields
        // catches.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().split('|');
    }

    DaemonFixture daemon_;
    QString database_;
};

TEST_F(StatisticsDaemonTest, EachQueryAnswersTheAggregateOfTheSlicesItSelects) {
    // Pairs a query with the SQL condition that must select the same slices. The query is a
    // function so that it runs in the loop, just before its answer is checked.
    struct Case {
        const char* name;
        std::function<QByteArray*()> query;
        QString where;
    };
    // Periods are half open: the start belongs to them, the end does not. For 1000 to 2000 on
    // ttyUSB0 the slices at 1000 and 1500 count, giving 300 bytes in, 30 out and a mean speed in
    // of (1 + 3) / 2 = 2.
    const std::vector<Case> cases = {
        {"sessions for a period", [] { return readSessionsStatisticsForPeriod("ttyUSB0", 1000, 2000, nullptr); },
         "DEVICENAME LIKE 'ttyUSB0' AND STARTTIME >= 1000 AND STARTTIME < 2000"},
        {"snapshot of a period", [] { return readStaticsticsShapshotForPeriod("ttyUSB0", 1100, 3500, nullptr); },
         "DEVICENAME LIKE 'ttyUSB0' AND STARTTIME >= 1100 AND STARTTIME < 3500"},
        {"sessions before a date", [] { return readSessionsStatisticsBeforeDate("ttyUSB0", 2600, nullptr); },
         "DEVICENAME LIKE 'ttyUSB0' AND STARTTIME < 2600"},
        // With tags the device is no condition: the SIM's slices of every device count.
        {"snapshot before a date with tags",
         [] { return readStaticsticsShapshotBeforeDate("ttyUSB0", 2600, "imsi=111"); },
         "STARTTIME < 2600 AND ADDITIONALINFO LIKE '%imsi=111%'"},
        {"snapshot of a session", [] { return readSessionStaticsticsShapshot("ttyUSB0", "G1", nullptr); },
         "DEVICENAME LIKE 'ttyUSB0' AND SESSIONID LIKE 'G1'"},
    };
    for (const Case& c : cases) {
        QByteArray* data = c.query();
        ASSERT_NE(data, nullptr) << c.name << ": " << (getLastError() ? getLastError() : "");
        // One row is expected even where slices of several sessions are selected: before 2600 both
        // G1 and G2 contribute to it.
        ASSERT_EQ(getRowsCount(data), 1) << c.name;
        const QStringList expected = aggregate(c.where);
        // Checked before the fields are indexed, since a failed sqlite3 run leaves fewer of them.
        ASSERT_EQ(expected.size(), 8) << c.name;
        EXPECT_EQ(readTotalIn(data), expected[0].toULongLong()) << c.name;
        EXPECT_EQ(readTotalOut(data), expected[1].toULongLong()) << c.name;
        EXPECT_FLOAT_EQ(readPeekIn(data), expected[2].toFloat()) << c.name;
        EXPECT_FLOAT_EQ(readPeekOut(data), expected[3].toFloat()) << c.name;
        EXPECT_FLOAT_EQ(readAverageIn(data), expected[4].toFloat()) << c.name;
        EXPECT_FLOAT_EQ(readAverageOut(data), expected[5].toFloat()) << c.name;
        EXPECT_DOUBLE_EQ(readStartSessionTime(data), expected[7].toDouble()) << c.name;
        // The stop time is the first start plus the summed durations, not the end of the last
        // slice. G1 gives 1000 + 100 + 50 = 1150, although its second slice ends at 1550.
        EXPECT_DOUBLE_EQ(readStopSessionTime(data), expected[7].toDouble() + expected[6].toDouble()) << c.name;
        releaseDataHandler(data);
    }
}

// G2 has a single slice, so the texts expected here can come from that one row only.
TEST_F(StatisticsDaemonTest, TheRowsTextsComeAsStoredAndWideTextsAsUtf16) {
    QByteArray* data = readSessionStaticsticsShapshot("ttyUSB0", "G2", nullptr);
    ASSERT_NE(data, nullptr) << (getLastError() ? getLastError() : "");
    for (auto [reader, expected] : std::vector<std::pair<char* (*)(const QByteArray*), const char*>>{
             {readSessionUUID, "G2"}, {readIfName, "ppp0"}, {readDeviceName, "ttyUSB0"}, {readInfo, "imsi=222"}}) {
        char* text = reader(data);
        EXPECT_STREQ(text, expected);
        // Text readers hand out memory that the caller must give back with vtFree, separately from
        // the data handler released at the end.
        vtFree(text);
    }
    int length = 0;
    uint16_t* description = readIfDescription(data, &length);
    // The length counts UTF-16 units, not bytes: the text here has 10 units but 11 bytes in UTF-8.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<char16_t*>(description), length),
              QString::fromUtf8("Modem \xC3\xA4 G2"));
    vtFree(description);
    uint16_t* connection = readConnDescription(data, &length);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<char16_t*>(connection), length), "UMTS");
    vtFree(connection);
    releaseDataHandler(data);
}

TEST_F(StatisticsDaemonTest, AFailedQueryLeavesTheRowsAsTheyWere) {
    VTNetStatistic statistic("ttyUSB0");
    // Selects the ttyUSB0 slices at 1000, 1500 and 2500, hence 100 + 200 + 300 = 600 bytes in
    // below. The 400 of ttyACM0 stay out.
    statistic.querySessionsBeforeDate(2600, std::nullopt);
    ASSERT_EQ(statistic.getStatistic().size(), 1);
    EXPECT_EQ(statistic.getStatistic().at(0).totalIn(), 600u);
    // A start without an end is refused by the daemon.
    statistic.querySessionsAfterDate(1000, 0, std::nullopt);
    ASSERT_NE(getLastError(), nullptr);
    // The refused query sets the last error but must not empty the object: the row of the query
    // before it is still there with the same total.
    ASSERT_EQ(statistic.getStatistic().size(), 1);
    EXPECT_EQ(statistic.getStatistic().at(0).totalIn(), 600u);
    // No live link: the current session has no data.
    EXPECT_EQ(readCurrentSessionStaticsticsShapshot("ttyUSB0"), nullptr);
}

TEST_F(StatisticsDaemonTest, ClearingTheStatisticsIsAnsweredAndKeepsThem) {
    // The time is measured because a call that gave up waiting could otherwise pass for an
    // answered one.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(clearStatistic(), 18);
    EXPECT_LT(timer.elapsed(), 10000) << "answered, not timed out";
    // A date after the last start selects all four ttyUSB0 slices. The total 100 + 200 + 300 + 500
    // = 1100 shows that clearing removed none of them.
    QByteArray* data = readSessionsStatisticsBeforeDate("ttyUSB0", 5000, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(readTotalIn(data), 1100u);
    releaseDataHandler(data);
}

}  // namespace
