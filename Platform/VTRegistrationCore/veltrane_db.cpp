/*
 * Wraps SQLite in a connection, statements and record sets. A connection prepares a statement,
 * values are bound to it by index, and execute() returns a record set that steps through the rows.
 * The record set works on the statement's own handle, so the statement must outlive it. SQLite
 * errors from opening, preparing, binding and stepping are thrown as fnd::VTException with the
 * SQLite code.
 */
#include "veltrane_db.h"

#include "VTException.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>

namespace veltrane_db {

namespace {

// Uses SQLite's own formatter, which adds %q and %Q for quoting text inside SQL. Its result comes
// from SQLite's allocator and is copied so that it can be freed here.
std::string formatted(const char* format, va_list args) {
    char* text = sqlite3_vmprintf(format, args);
    std::string sql = text ? text : "";
    sqlite3_free(text);
    return sql;
}

}  // namespace

DBAbstractStatement::DBAbstractStatement(sqlite3* db, const std::string& sql) : db_(db) {
    // SQLite sets the handle to null when it cannot compile the text, so nothing is left to
    // release when this throws. Only the first statement in the text is compiled.
    check(sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement_, nullptr));
}

DBAbstractStatement::~DBAbstractStatement() { sqlite3_finalize(statement_); }

// Reads the message from the connection, which holds only the latest error, so it must run
// directly after the failed call.
void DBAbstractStatement::check(int result) const {
    if (result != SQLITE_OK) throw fnd::VTException(result, sqlite3_errmsg(db_));
}

void DBAbstractStatement::setBlob(int index, const void* bytes, size_t length) {
    // An empty blob is still a blob, not a null.
    static const char none = 0;
    // Indexes count from 0 here but from 1 in SQLite, so index 0 binds the first parameter.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, and the caller may free them at once.
    check(sqlite3_bind_blob64(statement_, index + 1, length ? bytes : &none, length, SQLITE_TRANSIENT));
}

void DBAbstractStatement::setDouble(int index, double value) {
    check(sqlite3_bind_double(statement_, index + 1, value));
}

void DBAbstractStatement::setInt32(int index, int32_t value) { check(sqlite3_bind_int(statement_, index + 1, value)); }

void DBAbstractStatement::setInt64(int index, int64_t value) {
    check(sqlite3_bind_int64(statement_, index + 1, value));
}

void DBAbstractStatement::setNull(int index) { check(sqlite3_bind_null(statement_, index + 1)); }

void DBAbstractStatement::setString(int index, const std::string& value) {
    // The size is passed along, so zero bytes inside the text do not cut it short.
    check(sqlite3_bind_text64(statement_, index + 1, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

std::unique_ptr<SQLiteRecordSet> DBAbstractStatement::execute() {
    // Puts the statement back to its start but keeps the bound values, so it can run again. A
    // record set from an earlier execute() shares the handle and is rewound too.
    sqlite3_reset(statement_);
    return std::make_unique<SQLiteRecordSet>(db_, statement_);
}

int DBAbstractStatement::executeNonQuery() {
    auto records = execute();
    // A single step carries out a statement that returns no rows; a failure is thrown by next().
    records->next();
    return records->result();
}

bool SQLiteRecordSet::next() {
    result_ = sqlite3_step(statement_);
    if (result_ == SQLITE_ROW) return true;
    if (result_ == SQLITE_DONE) return false;
    // Codes other than a row or the end are thrown, including a lock that outlasts the busy
    // timeout.
    throw fnd::VTException(result_, sqlite3_errmsg(db_));
}

int32_t SQLiteRecordSet::getInt32(int column) const { return sqlite3_column_int(statement_, column); }

int64_t SQLiteRecordSet::getInt64(int column) const { return sqlite3_column_int64(statement_, column); }

double SQLiteRecordSet::getDouble(int column) const { return sqlite3_column_double(statement_, column); }

std::string SQLiteRecordSet::getText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The text is fetched before its size, because fetching may convert the value and
    // sqlite3_column_bytes then counts the converted form. A null column gives an empty string.
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::string SQLiteRecordSet::getBlob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes ? std::string(bytes, size_t(sqlite3_column_bytes(statement_, column))) : std::string();
}

// Resets without finalizing: locks held by the read are let go, while the statement still belongs
// to its DBAbstractStatement.
void SQLiteRecordSet::close() { sqlite3_reset(statement_); }

SQLiteConnection::~SQLiteConnection() { close(); }

void SQLiteConnection::open(const std::string& path) {
    close();
    // The file is made here so that it never has more than its owner's rights; SQLite gives
    // its journal files the same mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw fnd::VTException(SQLITE_CANTOPEN, sqlite3_errstr(SQLITE_CANTOPEN));
    ::close(fd);
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is left out, as the file was made above with its rights.
    const int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (result != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed. The
        // message below therefore comes from the code and not from the handle.
        sqlite3_close(db);
        throw fnd::VTException(result, sqlite3_errstr(result));
    }
    // Another connection's lock is waited for up to 1000 ms before the call fails as busy.
    sqlite3_busy_timeout(db, 1000);
    // Callers open and close for every few statements: the journal is folded into the file as it
    // grows, not on every close, which would cost each short use a full write of the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db_ = db;
    try {
        executeNonQuery("PRAGMA journal_mode=WAL;");
        // This setting belongs to the connection and is not stored in the file, so each open sets
        // it anew.
        executeNonQuery("PRAGMA synchronous=FULL;");
    } catch (...) {
        close();
        throw;
    }
}

void SQLiteConnection::close() {
    // With statements still alive, sqlite3_close_v2 delays the real close until the last one is
    // finalized. Clearing db_ makes a second close() do nothing.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The text is a format, so a literal percent sign must be written as %%.
int SQLiteConnection::executeNonQuery(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string sql = formatted(format, args);
    va_end(args);
    return prepare(sql)->executeNonQuery();
}

int32_t SQLiteConnection::executeInt32(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string sql = formatted(format, args);
    va_end(args);
    auto statement = prepare(sql);
    auto records = statement->execute();
    // No row gives 0, just like a stored 0 or a null. The records are destroyed before the
    // statement they step through, as locals go in reverse order.
    return records->next() ? records->getInt32(0) : 0;
}

std::unique_ptr<DBAbstractStatement> SQLiteConnection::prepare(const std::string& sql) {
    if (!db_) throw fnd::VTException(SQLITE_MISUSE, "Storage not open");
    return std::make_unique<DBAbstractStatement>(db_, sql);
}

}  // namespace veltrane_db
