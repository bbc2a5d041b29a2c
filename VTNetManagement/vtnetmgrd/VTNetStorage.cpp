/*
 * Keeps session slices in SQLite files, by default one for a user name and id, and folds the
 * slices that meet a set of conditions into a single row. The connection is counted:
 * createConnection() opens it at the first use and releaseConnection() closes it at the last, and
 * the other operations need it open. A query is built by calling the add...Condition() methods,
 * which share one prepared statement, and ends with getStatisticsWithConditions(), which runs and
 * drops that statement. Writes go through inTransaction(), so a failure part way leaves the file
 * as it was.
 */
#include "VTNetStorage.h"

#include "DamagedFile.h"
#include "Exceptions.h"
#include "RunLoop.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTNetSessionMgrEnv.h"
#include "veltrane_db.h"

#include <sqlite3.h>
#include <syslog.h>
#include <cerrno>
#include <cstring>
#include <set>

using vtnetmgr::logEx;

std::string VTNetWorkFolder() { return fnd::systemPath("/var/vtnetmgr"); }

namespace {

// The statistics query uses SELECT * and reads SESSIONTABLE by position, so inserting or moving a
// column there shifts what getStatisticsWithConditions() reads. SESSNAPNUM grows with each insert
// and settles the order of slices with equal start times.
const char* const kCreateTables[] = {
    "CREATE TABLE SESSIONTABLE (SESSNAPNUM INTEGER PRIMARY KEY AUTOINCREMENT, STARTTIME REAL NOT NULL, "
    "STOPTIME REAL NOT NULL, HASH INTEGER (4) NOT NULL, TOTALBYTESIN INTEGER (8), TOTALBYTESOUT INTEGER (8), "
    "SPEEDIN REAL, SPEEDOUT REAL, PEAKIN REAL, PEAKOUT REAL, AVERAGESPEEDIN REAL, AVERAGESPEEDOUT REAL, "
    "INTERFACENAME TEXT (10) NOT NULL, INTERFACEDESCRIPTION TEXT (100) NOT NULL, SESSIONID TEXT (37) NOT NULL, "
    "CONNECTIONTYPEDESCRIPTION TEXT (100), ADDITIONALINFO TEXT (100), IPADDRESS TEXT (16) NOT NULL, "
    "DEVICENAME TEXT (100));",
    "CREATE TABLE CONNECTIONTABLE (HASH INTEGER (4) PRIMARY KEY NOT NULL, PREFSSNAPSHOT BLOB, PROFILEID INTEGER (4));",
    "CREATE TABLE COSTPROFILETABLE (PROFILEID INTEGER (4) PRIMARY KEY NOT NULL, PROFILENAME TEXT (50) NOT NULL, "
    "BILLINGISBASEON INTEGER (1) NOT NULL, FEEPERMONTH REAL, FEEPERDAY REAL, FEEPERCONNECTION REAL, "
    "FREETRAFFICPERMONTH INTEGER (4), PAY REAL NOT NULL, FORUNITS INTEGER (4) NOT NULL, CURRENCY TEXT (4) NOT NULL, "
    "TIMECREATE REAL NOT NULL);",
    "CREATE TABLE DISCOUNTTABLE (PROFILEID INTEGER (4) NOT NULL, DISCOUNTUNIT INTEGER (4) NOT NULL, "
    "PAY REAL NOT NULL, FORUNITS INTEGER (4) NOT NULL);",
};

// A period's slices are found by their start time, not by a scan of the whole history. An index
// changes no column: every reader of the file reads it as before.
const char* const kCreateStartTimeIndex = "CREATE INDEX IF NOT EXISTS SESSIONSTARTTIME ON SESSIONTABLE (STARTTIME);";

// The 18 values follow the table's column order without SESSNAPNUM, which SQLite fills in. A slot
// here is therefore one less than the column read back: DEVICENAME is written at 17 and read at
// 18.
const char* const kInsertSession =
    "INSERT INTO SESSIONTABLE (STARTTIME, STOPTIME, HASH, TOTALBYTESIN, TOTALBYTESOUT, SPEEDIN, SPEEDOUT, PEAKIN, "
    "PEAKOUT, AVERAGESPEEDIN, AVERAGESPEEDOUT, INTERFACENAME, INTERFACEDESCRIPTION, SESSIONID, "
    "CONNECTIONTYPEDESCRIPTION, ADDITIONALINFO, IPADDRESS, DEVICENAME) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

// The conditions are all in the text for good; one that is not wanted is bound to a value that
// lets rows through. The start is inclusive and the end exclusive, so of the periods 0 to 100 and
// 100 to 200 only the second counts a slice starting at 100.
const char* const kSelectStatistics =
    "SELECT * FROM sessiontable WHERE DEVICENAME LIKE ? AND SESSIONID LIKE ? AND STARTTIME >= ? AND STARTTIME < ? "
    "AND ADDITIONALINFO LIKE ? ORDER BY STARTTIME, SESSNAPNUM;";

// Zero-based places of the question marks in kSelectStatistics; the two must change together.
enum StatisticsSlot { kSlotDevice = 0, kSlotSession = 1, kSlotFrom = 2, kSlotTo = 3, kSlotInfo = 4 };

// Runs `body` between "begin;" and "commit;"; a failure rolls back before it passes on.
template <typename Body>
void inTransaction(veltrane_db::SQLiteConnection& connection, Body body) {
    // A failing commit is rolled back like a failing body. An error of the rollback itself is just
    // logged, so that the caller gets the first exception, which tells the real cause.
    connection.executeNonQuery("begin;");
    try {
        body();
        connection.executeNonQuery("commit;");
    } catch (...) {
        try {
            connection.executeNonQuery("rollback;");
        } catch (...) {
            logEx(LOG_ERR, kLogError, "Storage Error!!! Rollback failed");
        }
        throw;
    }
}

}  // namespace

VTNetSQLiteStorageFactory::VTNetSQLiteStorageFactory(const std::string& path) : VTNetAbstractStorageFactory(path) {}

VTNetSQLiteStorageFactory::VTNetSQLiteStorageFactory(const std::string& userName, unsigned uid)
    : VTNetAbstractStorageFactory(getDBConnStr(userName, uid)) {}

VTNetSQLiteStorageFactory::~VTNetSQLiteStorageFactory() {
    // The statement was prepared on the connection, so it goes first. This happens whatever the
    // use count says.
    statsStatement_.reset();
    connection_.reset();
}

// User anna with id 1001 gets anna_1001.vtnetdb. The id is printed as a signed number, so
// 4294967294 appears as -2; changing the format would make existing files unfindable.
std::string VTNetSQLiteStorageFactory::getDBConnStr(const std::string& userName, unsigned uid) {
    // The whole name: a cut one could lose the user id and let two users share a file.
    return fnd::format("%s/%s_%d.%s", VTNetWorkFolder().c_str(), userName.c_str(), int(uid), "vtnetdb");
}

// Each successful call adds one use and needs its own releaseConnection(). A call that throws adds
// none, so it must not be paired with a release.
void VTNetSQLiteStorageFactory::createConnection() {
    if (!connection_) {
        if (path_.empty()) {
            logEx(LOG_ERR, kLogError, "Fatal Storage Error!!! Invalid storage name");
            fnd::throwText("Invalid storage name", __FILE__, __LINE__);
        }
        logEx(LOG_INFO, kLogDebug, "DB connect...");
        // Held locally until the open succeeds; after a failure connection_ is still null and the
        // next call tries afresh.
        auto connection = veltrane_db::DataSource::makeConnection();
        // A damaged file is set aside once and a new one made in its place.
        for (bool setAside = false;;) {
            try {
                connection->open(path_);
                break;
            } catch (const fnd::VTException& e) {
                const int code = e.code();
                // Only damage leads to a second try, and only if the file could be moved away. A
                // locked file, a missing permission or a second damage report goes straight to the
                // error below, where the SQLite code is logged but not carried in the exception's
                // text.
                if (!setAside && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && setAsideDamaged(code)) {
                    setAside = true;
                    continue;
                }
                logEx(LOG_ERR, kLogError,
                      "Storage Error!!! Storage is busy(not available) at this moment. Storage exception code = %d",
                      code);
                fnd::throwText("Storage is busy(not available) at this moment", __FILE__, __LINE__);
            }
        }
        connection_ = std::move(connection);
    }
    ++useCount_;
}

// The result tells createConnection() whether the path is free for a new file. The journal files
// take the new name as well, since SQLite finds them by the database's name; a rename that fails,
// as when there is no journal, is ignored.
bool VTNetSQLiteStorageFactory::setAsideDamaged(int code) {
    const posixfile::SetAside aside = posixfile::setAside(path_, "sessions database", fnd::format("code %d", code));
    // Its journal belongs to it, not to the new file.
    if (aside.moved)
        for (const char* journal : {"-wal", "-shm"})
            ::rename((path_ + journal).c_str(), (aside.path + journal).c_str());
    logEx(LOG_ERR, kLogError, "%s", aside.text.c_str());
    return aside.moved;
}

// With two uses the first release only counts down, and the second closes the connection, after
// the statement that depends on it.
void VTNetSQLiteStorageFactory::releaseConnection() {
    if (useCount_ > 0) --useCount_;
    if (useCount_ == 0) {
        releaseStatsStatement();
        connection_.reset();
    }
}

// Needs an open connection. One table of whatever name is enough to count as valid; false tells
// the caller to run createStorage().
bool VTNetSQLiteStorageFactory::isValid() {
    if (connection_->executeInt32("SELECT count(name) FROM sqlite_master WHERE type='table';") == 0) return false;
    // A file of an earlier version gets the index; each file is looked at once a run.
    static std::set<std::string> indexed;
    // The path is noted before the index is tried, so a failure is not repeated on later calls in
    // this process. A file still without tables returned above and is not noted; createStorage()
    // gives it the index.
    if (indexed.insert(path_).second &&
        connection_->executeInt32("SELECT count(name) FROM sqlite_master WHERE type='table' AND name='SESSIONTABLE';") >
            0) {
        try {
            connection_->executeNonQuery("%s", kCreateStartTimeIndex);
        } catch (...) {
            // Not passed on: without the index the queries give the same rows, only slower.
            logEx(LOG_ERR, kLogError, "Storage Error!!! The start time index could not be made");
        }
    }
    return true;
}

// All tables or none: isValid() is content with a single table, so a half-made set would pass for
// a complete storage from then on. The statements have no IF NOT EXISTS, so calling this on a file
// that already has the tables fails and is rolled back.
void VTNetSQLiteStorageFactory::createStorage() {
    inTransaction(*connection_, [&] {
        // The first argument is a format, so the SQL is handed over as its value and a percent
        // sign in it would stay as written.
        for (const char* sql : kCreateTables) connection_->executeNonQuery("%s", sql);
        connection_->executeNonQuery("%s", kCreateStartTimeIndex);
    });
}

// The slice and the connection's row are written in one transaction, so an error in the second
// insert also takes back the slice.
void VTNetSQLiteStorageFactory::insertSessionSnapshot(const VTNetIfSessionData& row) {
    logEx(LOG_INFO, kLogDebug, "Start DB transaction...");
    inTransaction(*connection_, [&] {
        logEx(LOG_INFO, kLogDebug, "Create session DB statement");
        auto insert = connection_->prepare(kInsertSession);
        insert->setDouble(0, row.startTime());
        // A stop time of 0 marks a slice without an end yet; it is closed at the present moment,
        // because the column may not be null and the statistics subtract start from stop.
        insert->setDouble(1, row.stopTime() == 0 ? fnd::absoluteTimeGetCurrent() : row.stopTime());
        insert->setInt32(2, int32_t(row.hash()));
        // SQLite integers are signed 64-bit. The cast keeps the bits, and the cast back to
        // unsigned when reading restores the counter.
        insert->setInt64(3, int64_t(row.totalBytesIn()));
        insert->setInt64(4, int64_t(row.totalBytesOut()));
        insert->setDouble(5, row.speedIn());
        insert->setDouble(6, row.speedOut());
        insert->setDouble(7, row.peakIn());
        insert->setDouble(8, row.peakOut());
        insert->setDouble(9, row.averageSpeedIn());
        insert->setDouble(10, row.averageSpeedOut());
        insert->setString(11, row.interfaceName().toStdString());
        insert->setString(12, row.wideBytes(VTNetIfSessionData::OffInterfaceDescription).toStdString());
        insert->setString(13, row.sessionId().toStdString());
        insert->setString(14, row.wideBytes(VTNetIfSessionData::OffConnectionTypeDescription).toStdString());
        insert->setString(15, row.additionalInfo().toStdString());
        insert->setString(16, row.ipAddress().toStdString());
        insert->setString(17, row.deviceName().toStdString());
        logEx(LOG_INFO, kLogDebug, "Execute session DB statement...");
        insert->executeNonQuery();
        logEx(LOG_INFO, kLogDebug, "Successful execute session DB statement");

        logEx(LOG_INFO, kLogDebug, "Check session record in the connection table...");
        if (connection_->executeInt32("SELECT count(HASH) FROM CONNECTIONTABLE WHERE HASH=%lu;",
                                      static_cast<unsigned long>(row.hash())) == 0) {
            logEx(LOG_INFO, kLogDebug, "Create connection DB statement");
            auto connectionRow =
                connection_->prepare("INSERT INTO CONNECTIONTABLE (HASH, PREFSSNAPSHOT, PROFILEID) VALUES (?, ?, ?);");
            connectionRow->setInt32(0, int32_t(row.hash()));
            // The row never carries the snapshot's bytes in memory: its length is 0.
            connectionRow->setBlob(1, nullptr, 0);
            // Profile 0 means none and is stored as NULL, not as a reference to a profile numbered
            // 0.
            if (row.profileId() == 0)
                connectionRow->setNull(2);
            else
                connectionRow->setInt32(2, int32_t(row.profileId()));
            logEx(LOG_INFO, kLogDebug, "Execute connection DB statement...");
            connectionRow->executeNonQuery();
        }
        logEx(LOG_INFO, kLogDebug, "Commit DB transaction");
    });
}

// Called by each condition method, so they can come in any order: the first call prepares the
// statement and later ones return at once, keeping what is already bound.
void VTNetSQLiteStorageFactory::createStatsStatement() {
    if (statsStatement_) return;
    statsStatement_ = connection_->prepare(kSelectStatistics);
    // The defaults let slices through: the pattern % matches any text, though not NULL, and the
    // end lies 1000 seconds ahead, so that a slice starting about now is not cut off.
    statsStatement_->setString(kSlotDevice, "%");
    statsStatement_->setString(kSlotSession, "%");
    statsStatement_->setDouble(kSlotFrom, 0.0);
    statsStatement_->setDouble(kSlotTo, fnd::absoluteTimeGetCurrent() + 1000);
    statsStatement_->setString(kSlotInfo, "%");
}

void VTNetSQLiteStorageFactory::releaseStatsStatement() { statsStatement_.reset(); }

void VTNetSQLiteStorageFactory::addDeviceNameCondition(const std::string& deviceName) {
    createStatsStatement();
    statsStatement_->setString(kSlotDevice, deviceName);
}

void VTNetSQLiteStorageFactory::addSessionCondition(const std::string& sessionId) {
    createStatsStatement();
    statsStatement_->setString(kSlotSession, sessionId);
}

// Both ends are bound together, so a later interval or before-date condition replaces the earlier
// one instead of narrowing it.
void VTNetSQLiteStorageFactory::addIntervalCondition(uint32_t from, uint32_t to) {
    createStatsStatement();
    statsStatement_->setDouble(kSlotFrom, double(from));
    statsStatement_->setDouble(kSlotTo, double(to));
}

void VTNetSQLiteStorageFactory::addBeforeDateCondition(uint32_t date) { addIntervalCondition(0, date); }

void VTNetSQLiteStorageFactory::addInfoCondition(const std::string& info) {
    createStatsStatement();
    // The info may stand anywhere in the column, and LIKE ignores the case of ASCII letters:
    // "office" finds "Branch Office 2".
    statsStatement_->setString(kSlotInfo, "%" + info + "%");
}

// Returns nothing when no slice matches. The statement is dropped after the run, so conditions
// never carry over into the next query.
std::optional<VTNetIfSessionData> VTNetSQLiteStorageFactory::getStatisticsWithConditions() {
    createStatsStatement();
    std::optional<VTNetIfSessionData> result;
    double duration = 0, averageIn = 0, averageOut = 0;
    int rows = 0;
    {
        auto records = statsStatement_->execute();
        while (records->next()) {
            // Column 0 is SESSNAPNUM, hence the start at 1.
            const double start = records->getDouble(1), stop = records->getDouble(2);
            // Gaps between slices do not count: 100 to 160 and 500 to 520 add up to 80, which
            // makes the row stop at 180.
            duration += stop - start;
            averageIn += records->getDouble(10);
            averageOut += records->getDouble(11);
            // The earliest slice, first by the query's order, supplies the start time and the
            // descriptive fields; later ones add only traffic and peaks, even if they belong to
            // another session or device. The momentary speeds and the IP address are not read
            // back.
            if (rows++ == 0) {
                VTNetIfSessionData& row = result.emplace();
                row.setStartTime(start);
                row.setHash(uint32_t(records->getInt64(3)));
                row.setTotalBytesIn(uint64_t(records->getInt64(4)));
                row.setTotalBytesOut(uint64_t(records->getInt64(5)));
                row.setPeakIn(float(records->getDouble(8)));
                row.setPeakOut(float(records->getDouble(9)));
                row.setInterfaceName(QByteArray::fromStdString(records->getText(12)));
                row.setWideBytes(VTNetIfSessionData::OffInterfaceDescription,
                                 QByteArray::fromStdString(records->getBlob(13)));
                row.setSessionId(QByteArray::fromStdString(records->getText(14)));
                row.setWideBytes(VTNetIfSessionData::OffConnectionTypeDescription,
                                 QByteArray::fromStdString(records->getBlob(15)));
                row.setAdditionalInfo(QByteArray::fromStdString(records->getText(16)));
                row.setDeviceName(QByteArray::fromStdString(records->getText(18)));
                continue;
            }
            VTNetIfSessionData& row = *result;
            row.setTotalBytesIn(row.totalBytesIn() + uint64_t(records->getInt64(4)));
            row.setTotalBytesOut(row.totalBytesOut() + uint64_t(records->getInt64(5)));
            row.setPeakIn(std::max(row.peakIn(), float(records->getDouble(8))));
            row.setPeakOut(std::max(row.peakOut(), float(records->getDouble(9))));
        }
        // The records read from the statement, so they are closed and leave scope before it is
        // released.
        records->close();
    }
    releaseStatsStatement();
    if (result) {
        // A plain mean of the slices, whatever their lengths: averages of 100 and 300 give 200. A
        // result exists only after at least one row, so the divisor is not 0.
        result->setAverageSpeedIn(float(averageIn / rows));
        result->setAverageSpeedOut(float(averageOut / rows));
        // The summed length of the slices, not the span between the first and the last.
        result->setStopTime(result->startTime() + duration);
    }
    return result;
}

// A null path becomes an empty one, which is accepted here and rejected by an exception when the
// connection is opened.
std::unique_ptr<VTNetAbstractStorageFactory> VTNetStorageProvider::getDefaultStorage(const char* path) {
    return std::make_unique<VTNetSQLiteStorageFactory>(std::string(path ? path : ""));
}

std::unique_ptr<VTNetAbstractStorageFactory> VTNetStorageProvider::getDefaultStorage(const char* userName,
                                                                                     unsigned uid) {
    // The name goes into the file name, where a slash would point to another folder. The caller
    // has to test for null, as VTNetStatisticsCommandSrv::readStorage() does.
    if (!userName || std::strchr(userName, '/')) return nullptr;
    return std::make_unique<VTNetSQLiteStorageFactory>(std::string(userName), uid);
}
