/*
 * Runs SQL on one SQLite engine object and hands results back as plain text rows. Public
 * operations that touch the engine take the mutex, directly or through the method they call, and
 * turn engine failures into DBException, except that a failed schema query gives an empty list.
 * connect and createDB each close the current engine and start with a fresh one, configured from
 * the stored file name and login.
 */
#include "RealSQLDB.h"

#include "FolderItem.h"
#include "SQLiteDatabase.h"

namespace {

// Call it right after the failed operation and under the same lock, since the next statement on
// the engine could replace the message.
DBException engineError(const rb::SQLiteDatabase& engine, int errorNumber = 0) {
    return DBException(engine.ErrorMessage(), errorNumber);
}

}  // namespace

RealSQLDB::RealSQLDB(const QString& fileName, const QString& databaseName, const QString& user, const QString& password)
    : db_filename(fileName), db_pass(password), db_user(user) {
    // db_name is inherited, so it cannot stand in the initialiser list; it must be set before
    // freshEngine reads it.
    db_name = databaseName;
    db = freshEngine();
}

// Defined here because the header only forward-declares the engine class, and unique_ptr needs the
// complete type to delete it.
RealSQLDB::~RealSQLDB() = default;

std::unique_ptr<rb::SQLiteDatabase> RealSQLDB::freshEngine() const {
    auto engine = std::make_unique<rb::SQLiteDatabase>();
    engine->DatabaseFile = rb::FolderItem::FromPOSIX(db_filename);
    engine->UserName = db_user;
    engine->Password = db_pass;
    engine->DatabaseName = db_name;
    return engine;
}

// The caller must hold mMutex. Locking here as well would lock a non-recursive mutex twice in one
// thread.
void RealSQLDB::closeLocked() {
    db->Close();
    mConnected = false;
}

void RealSQLDB::connect() {
    std::lock_guard lock(mMutex);
    closeLocked();
    db = freshEngine();
    if (!db->Connect()) throw engineError(*db, db->ErrorCode());
    // The program only reads the file; the connection refuses every change.
    db->SQLExecute("PRAGMA query_only = 1");
    // Set last, so a failed open leaves the object marked as not connected.
    mConnected = true;
}

void RealSQLDB::disconnect() {
    std::lock_guard lock(mMutex);
    closeLocked();
}

void RealSQLDB::execute(const QString& statement, const Params& params) {
    std::lock_guard lock(mMutex);
    db->SQLExecute(statement, params);
    if (db->Error()) throw engineError(*db);
}

QList<AbstractDB::Row> RealSQLDB::selectQuery(const QString& statement, const Params& params) {
    std::lock_guard lock(mMutex);
    rb::RecordSet records = db->SQLSelect(statement, params);
    // Nil means the statement failed; a select that finds nothing gives an empty list instead.
    if (records.IsNil()) throw engineError(*db);
    QList<Row> rows;
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
        Row row;
        // Engine columns count from 1 and row entries from 0, so column 1 is read as row.value(0).
        // The texts are copied while the lock is held, so the caller never touches the record set.
        for (int column = 1; column <= records.FieldCount(); ++column) row << records.IdxField(column).StringValue();
        rows << row;
    }
    return rows;
}

QList<AbstractDB::Row> RealSQLDB::getLinesFromTable(const QString& statement, const Params& params) {
    return selectQuery(statement, params);
}

void RealSQLDB::createDB() {
    std::lock_guard lock(mMutex);
    closeLocked();
    db = freshEngine();
    if (!db->CreateDatabaseFile()) throw engineError(*db);
}

void RealSQLDB::dropDB() {
    if (!existsDB()) return;
    // The engine is closed before its file is deleted. disconnect takes the lock itself, so it
    // must not be held here.
    disconnect();
    rb::FolderItem::FromPOSIX(db_filename).Delete();
}

bool RealSQLDB::existsDB() const { return rb::FolderItem::FromPOSIX(db_filename).Exists(); }

QStringList RealSQLDB::tableSchema() {
    std::lock_guard lock(mMutex);
    rb::RecordSet records = db->TableSchema();
    QStringList names;
    if (records.IsNil()) return names;
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext())
        if (const QString name = records.IdxField(1).StringValue(); !name.isEmpty()) names << name;
    return names;
}
