// The sessions database on real SQLite files in a temporary work folder: names, tables, the
// slice insert, the aggregated query and the chain of database links.
#include "NamedCases.h"
#include "VTException.h"
#include "VTIfSessionDB.h"
#include "VTNetConnection.h"
#include "VTNetSessionMgrEnv.h"
#include "VTNetStorage.h"
#include "veltrane_db.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test its own work folder, so files with the same name in different tests don't meet.
// Tests write through a VTIfSessionDB or a storage factory and then look at the result with count,
// over a separate connection.
class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ::setenv("SKL_ROOT", dir_.path().toUtf8().constData(), 1);
        // SKL_ROOT has to be set before the work folder is asked for, so that the folder lies in
        // the temporary directory.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(VTNetWorkFolder())));
        // Created once per process and kept for the later tests, while the temporary folder
        // changes with each test.
        if (!pVTNetEnv) pVTNetEnv = new VTNetSessionMgrEnv();
    }

    std::string file(const char* name) const { return VTNetWorkFolder() + "/" + name; }

    // Opens a new connection for each query, so it sees what was committed to the file and not a
    // writer's pending changes. The statement is passed as an argument to "%s", because the LIKE
    // pattern used below contains a percent sign that must not be read as a format.
    static int count(const std::string& path, const char* sql) {
        veltrane_db::SQLiteConnection db;
        db.open(path);
        return db.executeInt32("%s", sql);
    }

    // The outgoing peak and average are half of the incoming ones, so mixed-up directions show in
    // the result. The hash stays 0, which makes all slices share one connection record. Current
    // speed and address are filled in so that a test can see the aggregated row leave them out.
    static VTNetIfSessionData slice(double start, double stop, uint64_t in, uint64_t out, float peak, float average,
                                    const char* info = "imsi=262011234567890;") {
        VTNetIfSessionData row;
        row.setStartTime(start);
        row.setStopTime(stop);
        row.setTotalBytesIn(in);
        row.setTotalBytesOut(out);
        row.setSpeedIn(7);
        row.setPeakIn(peak);
        row.setPeakOut(peak / 2);
        row.setAverageSpeedIn(average);
        row.setAverageSpeedOut(average / 2);
        row.setInterfaceName("ppp0");
        row.setDeviceName("cu.HUAWEIMobile-Modem");
        row.setSessionId("0C9F8D1E-5B7A-4C2D-9E3F-112233445566");
        row.setAdditionalInfo(info);
        row.setIpAddress("10.64.64.1");
        return row;
    }

    // Each slice gets its own begin and finish, so it is in the file before the next step.
    static void insert(VTNetAbstractStorageFactory& storage, const VTNetIfSessionData& row) {
        storage.begin();
        storage.insertSessionSnapshot(row);
        storage.finish();
    }

    // Deletes the folder and its databases when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(StorageTest, FileNamesCarryTheWholeUserNameAndTheUserId) {
    EXPECT_EQ(VTNetSQLiteStorageFactory::getDBConnStr("alice", 501), VTNetWorkFolder() + "/alice_501.vtnetdb");
    const std::string longName(40, 'x');
    EXPECT_EQ(VTNetSQLiteStorageFactory::getDBConnStr(longName, 1000),
              VTNetWorkFolder() + "/" + longName + "_1000.vtnetdb");
    // A user name with a path in it would lead out of the work folder, so it gives no storage at
    // all.
    EXPECT_EQ(VTNetStorageProvider::getDefaultStorage("../etc", 0), nullptr);
    EXPECT_NE(VTNetStorageProvider::getDefaultStorage("alice", 501), nullptr);
}

TEST_F(StorageTest, AnEmptyFileGetsTheFourTablesPrivatelyAndATableFileIsKept) {
    // Constructing the link is enough to create the file and its tables; nothing has been stored
    // yet.
    VTIfSessionDB link(file("alice_501.vtnetdb").c_str(), nullptr);
    EXPECT_EQ(count(file("alice_501.vtnetdb"),
                    "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                    "('SESSIONTABLE','CONNECTIONTABLE','COSTPROFILETABLE','DISCOUNTTABLE');"),
              4);
    struct stat info {};
    ASSERT_EQ(::stat(file("alice_501.vtnetdb").c_str(), &info), 0);
    // Only the owner may read or write the file, whatever the umask of the process.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A file that holds any table counts as valid and is left as it is.
    {
        // The inner block closes this connection before the link opens the same file.
        veltrane_db::SQLiteConnection db;
        db.open(file("other.vtnetdb"));
        db.executeNonQuery("CREATE TABLE MINE (X INTEGER);");
    }
    VTIfSessionDB other(file("other.vtnetdb").c_str(), nullptr);
    EXPECT_EQ(count(file("other.vtnetdb"), "SELECT count(*) FROM sqlite_master WHERE type='table';"), 1);
}

// The index is added when a link opens a file that lacks it, without changing the table's columns
// or its rows.
TEST_F(StorageTest, SlicesAreFoundByAStartTimeIndexAlsoInAFileOfAnEarlierVersion) {
    const std::string path = file("alice_501.vtnetdb");
    // Looks for the indexed column in the index's SQL text and not for the index name.
    const char* const indexes =
        "SELECT count(*) FROM sqlite_master WHERE type='index' AND tbl_name='SESSIONTABLE' AND sql LIKE "
        "'%(STARTTIME)';";
    { VTIfSessionDB link(path.c_str(), nullptr); }
    EXPECT_EQ(count(path, indexes), 1) << "a new file";
    // The file as an earlier version left it: its slices, no index.
    {
        // The storage writes without a new link, as the tables already exist from the link above.
        VTNetSQLiteStorageFactory storage(path);
        insert(storage, slice(10000, 10100, 1000, 100, 40, 10));
    }
    {
        veltrane_db::SQLiteConnection db;
        db.open(path);
        db.executeNonQuery("DROP INDEX SESSIONSTARTTIME;");
    }
    // Taken before the file is reopened, to be compared with the count afterwards.
    const int columns = count(path, "SELECT count(*) FROM pragma_table_info('SESSIONTABLE');");
    { VTIfSessionDB link(path.c_str(), nullptr); }
    EXPECT_EQ(count(path, indexes), 1) << "an earlier version's file";
    EXPECT_EQ(count(path, "SELECT count(*) FROM pragma_table_info('SESSIONTABLE');"), columns);
    EXPECT_EQ(count(path, "SELECT count(*) FROM SESSIONTABLE;"), 1);
}

// The two slices lie 1000 s apart, so the tests can tell summed online time from the span between
// first start and last stop. Start is the earliest, totals are sums and peaks are maxima.
TEST_F(StorageTest, SlicesFoldIntoOneRowOfSummedTimeAndBytes) {
    VTIfSessionDB link(file("alice_501.vtnetdb").c_str(), nullptr);
    VTNetSQLiteStorageFactory storage(file("alice_501.vtnetdb"));
    insert(storage, slice(10000, 10100, 1000, 100, 40, 10));
    insert(storage, slice(11100, 11150, 3000, 300, 80, 30));

    storage.begin();
    const std::optional<VTNetIfSessionData> row = storage.getStatisticsWithConditions();
    storage.finish();
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->startTime(), 10000);
    // The pause is not counted, so the result is 10150 and not the last slice's stop time of
    // 11150.
    EXPECT_DOUBLE_EQ(row->stopTime(), 10150);  // first start + 100 s + 50 s
    EXPECT_EQ(row->totalBytesIn(), 4000u);
    EXPECT_EQ(row->totalBytesOut(), 400u);
    EXPECT_FLOAT_EQ(row->peakIn(), 80);
    EXPECT_FLOAT_EQ(row->peakOut(), 40);
    // The plain mean of 10 and 30. Weighting by the 100 s and 50 s would give about 16.7.
    EXPECT_FLOAT_EQ(row->averageSpeedIn(), 20);
    EXPECT_FLOAT_EQ(row->averageSpeedOut(), 10);
    // Both slices carry a speed of 7 and an address, but these describe a moment and are left
    // empty in a summary.
    EXPECT_FLOAT_EQ(row->speedIn(), 0);
    EXPECT_EQ(row->ipAddress(), "");
    EXPECT_EQ(row->interfaceName(), "ppp0");
    EXPECT_EQ(row->deviceName(), "cu.HUAWEIMobile-Modem");
    EXPECT_EQ(row->sessionId(), "0C9F8D1E-5B7A-4C2D-9E3F-112233445566");
    EXPECT_EQ(row->additionalInfo(), "imsi=262011234567890;");
    EXPECT_EQ(row->toBytes().size(), VTNetIfSessionData::Size);

    // One connection record for the hash all slices share: empty snapshot, no profile.
    EXPECT_EQ(
        count(file("alice_501.vtnetdb"),
              "SELECT count(*) FROM CONNECTIONTABLE WHERE HASH=0 AND PROFILEID IS NULL AND length(PREFSSNAPSHOT)=0;"),
        1);
    EXPECT_EQ(count(file("alice_501.vtnetdb"), "SELECT count(*) FROM CONNECTIONTABLE;"), 1);
}

TEST_F(StorageTest, AnOpenSliceIsStoredWithTheTimeOfTheStore) {
    VTIfSessionDB link(file("alice_501.vtnetdb").c_str(), nullptr);
    VTNetSQLiteStorageFactory storage(file("alice_501.vtnetdb"));
    // A stop time of 0 marks a slice that is still running; any value above the start of 1000
    // shows that it was replaced on storing.
    insert(storage, slice(1000, 0, 1, 1, 1, 1));
    EXPECT_GT(count(file("alice_501.vtnetdb"), "SELECT CAST(STOPTIME AS INTEGER) FROM SESSIONTABLE;"), 1000);
}

// One named set of conditions and the result expected from it, run as a test of its own.
struct ConditionCase {
    const char* name;
    std::function<void(VTNetAbstractStorageFactory&)> conditions;
    // Compared with the sum of incoming bytes. The slices carry 1, 10 and 100, so the digits name
    // the slices that matched: 101 is the first and the third.
    int rows;  // how many of the three slices match; 0: none
};

using namedcases::PrintTo;

class StorageConditionTest : public StorageTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(StorageConditionTest, SelectsTheMatchingSlices) {
    VTIfSessionDB link(file("alice_501.vtnetdb").c_str(), nullptr);
    VTNetSQLiteStorageFactory storage(file("alice_501.vtnetdb"));
    // The slices differ in start time and in the info text, where "Work" and "work" differ only in
    // case; session and device are the same in all three.
    insert(storage, slice(1000, 1010, 1, 0, 1, 1, "imsi=1;Work"));
    insert(storage, slice(1500, 1510, 10, 0, 1, 1, "imsi=2;"));
    insert(storage, slice(2000, 2010, 100, 0, 1, 1, "imsi=3;work"));
    storage.begin();
    // Conditions are added between begin and the query that uses them.
    GetParam().conditions(storage);
    const std::optional<VTNetIfSessionData> row = storage.getStatisticsWithConditions();
    storage.finish();
    // No match gives an empty optional and not a row of zeros.
    if (GetParam().rows == 0) {
        EXPECT_FALSE(row);
    } else {
        ASSERT_TRUE(row);
        EXPECT_EQ(row->totalBytesIn(), uint64_t(GetParam().rows));
    }
}

// Both time limits exclude their upper end: the interval from 1000 to 2000 takes the slices at
// 1000 and 1500, and the limit of 1500 takes only the one at 1000.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StorageConditionTest,
    ::testing::Values(
        ConditionCase{"IntervalIncludesItsStartNotItsEnd", [](auto& s) { s.addIntervalCondition(1000, 2000); }, 11},
        ConditionCase{"BeforeDate", [](auto& s) { s.addBeforeDateCondition(1500); }, 1},
        ConditionCase{"InfoInAnyCase", [](auto& s) { s.addInfoCondition("work"); }, 101},
        ConditionCase{"Session", [](auto& s) { s.addSessionCondition("0C9F8D1E-5B7A-4C2D-9E3F-112233445566"); }, 111},
        ConditionCase{"OtherSession", [](auto& s) { s.addSessionCondition("another"); }, 0},
        ConditionCase{"DeviceAsGiven", [](auto& s) { s.addDeviceNameCondition("cu.HUAWEIMobile-Modem"); }, 111},
        ConditionCase{"OtherDevice", [](auto& s) { s.addDeviceNameCondition("cu.other"); }, 0},
        ConditionCase{"NoCondition", [](auto&) {}, 111}),
    namedcases::byName);

// One store writes to two tables, and both writes must succeed or neither may remain.
TEST_F(StorageTest, AFailedWriteLeavesNoRowAndNoOpenTransaction) {
    VTIfSessionDB link(file("alice_501.vtnetdb").c_str(), nullptr);
    {
        veltrane_db::SQLiteConnection db;
        db.open(file("alice_501.vtnetdb"));
        // Lets the slice table accept its row but refuses the connection record, so the store
        // fails partway.
        db.executeNonQuery(
            "CREATE TRIGGER refuse BEFORE INSERT ON CONNECTIONTABLE BEGIN SELECT RAISE(ABORT, 'full'); END;");
    }
    EXPECT_THROW(link.store(slice(1000, 1010, 1, 1, 1, 1)), fnd::VTException);
    // A slice that had been written without its connection record would be counted here.
    EXPECT_EQ(count(file("alice_501.vtnetdb"), "SELECT count(*) FROM SESSIONTABLE;"), 0);
    {
        veltrane_db::SQLiteConnection db;
        db.open(file("alice_501.vtnetdb"));
        db.executeNonQuery("DROP TRIGGER refuse;");
    }
    // Uses the same link again: a transaction left open by the failure would get in the way of
    // this store.
    link.store(slice(1000, 1010, 1, 1, 1, 1));
    EXPECT_EQ(count(file("alice_501.vtnetdb"), "SELECT count(*) FROM SESSIONTABLE;"), 1);
}

// Each link gets a connection and a second link for the console user, and a row goes to exactly
// one of the two databases.
TEST_F(StorageTest, ARowLandsInTheConnectionUsersDatabaseOnlyElseInTheConsoleUsers) {
    VTNetConnection* connection = new VTNetConnection();
    connection->userId = 501;
    connection->userName = "alice";
    // Nobody at the console: root's database.
    VTIfSessionDB userLink(connection, std::make_unique<VTIfSessionDB>());
    userLink.store(slice(1000, 1010, 1, 1, 1, 1));
    userLink.store(slice(1010, 1020, 1, 1, 1, 1));
    EXPECT_EQ(count(file("alice_501.vtnetdb"), "SELECT count(*) FROM SESSIONTABLE;"), 2);
    // The console's link was at hand but must not receive a copy of rows that went to alice's
    // file.
    EXPECT_EQ(count(file("root_0.vtnetdb"), "SELECT count(*) FROM SESSIONTABLE;"), 0);

    // Root's own connection has no database of its own: the console's link writes.
    VTNetConnection* rootConnection = new VTNetConnection();
    VTIfSessionDB rootLink(rootConnection, std::make_unique<VTIfSessionDB>());
    // No user was set on this connection, which counts as root's, so the row passes to the
    // console's link.
    rootLink.store(slice(1000, 1010, 1, 1, 1, 1));
    EXPECT_EQ(count(file("root_0.vtnetdb"), "SELECT count(*) FROM SESSIONTABLE;"), 1);
    EXPECT_EQ(count(file("alice_501.vtnetdb"), "SELECT count(*) FROM SESSIONTABLE;"), 2);
    // Both connections are given up through releaseConnection and not by delete, after the last
    // store that uses them.
    connection->releaseConnection();
    rootConnection->releaseConnection();
}

// The constructor accepts the empty path; the refusal comes from begin.
TEST_F(StorageTest, AnEmptyPathIsRefusedWithItsText) {
    VTNetSQLiteStorageFactory storage(std::string{});
    try {
        storage.begin();
        // Reached only if begin returned normally. An exception of another type is not caught here
        // and fails the test too.
        FAIL() << "no text thrown";
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Invalid storage name");
    }
}

}  // namespace
