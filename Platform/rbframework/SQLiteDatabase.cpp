/*
 * Runs SQL through sqlite3 and hands back results that no longer depend on the connection.
 * SQLSelect prepares, binds, steps through the rows and copies each value into a QVariant, so a
 * RecordSet stays readable after Close. Failures of the engine are stored as code and message,
 * which the next statement or open clears, while misuse of a RecordSet throws. The database
 * methods take one recursive mutex, because open and SQLExecute call other locking methods while
 * holding it or on their way. Copies of a RecordSet share their rows and their current position.
 */
#include "SQLiteDatabase.h"

#include "RuntimeExceptions.h"
#include "Text.h"

#include <sqlite3.h>

namespace rb {

// ---- DatabaseField

QString DatabaseField::StringValue() const { return mValue.isNull() ? QString() : mValue.toString(); }

qint64 DatabaseField::Int64Value() const {
  if (mValue.isNull()) return 0;
  // Text goes through Val, as in DoubleValue, since QVariant's own integer conversion gives 0 for
  // a string that is not wholly a number.
  if (mValue.typeId() == QMetaType::QString) return qint64(Val(mValue.toString()));
  return mValue.toLongLong();
}

qint32 DatabaseField::IntegerValue() const { return qint32(Int64Value()); }

double DatabaseField::DoubleValue() const {
  if (mValue.isNull()) return 0;
  if (mValue.typeId() == QMetaType::QString) return Val(mValue.toString());
  return mValue.toDouble();
}

// ---- RecordSet

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : mData(std::make_shared<Data>(Data{std::move(columns), std::move(rows), 0})) {}

const RecordSet::Data& RecordSet::data() const {
  if (!mData) throw NilObjectException(QStringLiteral("The record set is nil."));
  return *mData;
}

int RecordSet::FieldCount() const { return int(data().columns.size()); }

int RecordSet::RecordCount() const { return int(data().rows.size()); }

bool RecordSet::IsEOF() const { return data().current >= int(data().rows.size()); }

void RecordSet::MoveFirst() {
  // Called for its nil check alone; without it the next line would dereference a null pointer.
  data();
  mData->current = 0;
}

void RecordSet::MoveNext() {
  // The position stops at the row count, one past the last row, so further calls leave it there.
  // On a nil set IsEOF throws first.
  if (!IsEOF()) ++mData->current;
}

DatabaseField RecordSet::IdxField(int index) const {
  const Data& d = data();
  // The end-of-rows test comes first because rows[current] below is not range-checked. With 3
  // columns, indexes 1 to 3 are valid and map to list positions 0 to 2.
  if (IsEOF() || index < 1 || index > d.columns.size())
    throw OutOfBoundsException(QStringLiteral("No field %1 in the current row.").arg(index));
  return DatabaseField(d.columns.at(index - 1), d.rows[d.current].at(index - 1));
}

DatabaseField RecordSet::Field(const QString& name) const {
  const Data& d = data();
  // When a join yields two columns of the same name, the leftmost one wins; the other can be
  // reached by index. A known name without a current row throws from IdxField.
  for (int i = 0; i < d.columns.size(); ++i)
    if (SameText(d.columns.at(i), name)) return IdxField(i + 1);
  throw OutOfBoundsException(QStringLiteral("No field %1 in the record set.").arg(name));
}

// ---- SQLiteDatabase

namespace {

QVariant columnValue(sqlite3_stmt* statement, int column) {
  // SQLite types each value, not each column, so the type is asked for every row. It must be read
  // before an accessor runs, as accessors may convert the value in place.
  switch (sqlite3_column_type(statement, column)) {
  case SQLITE_NULL: return {};
  case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(statement, column)));
  case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
  case SQLITE_BLOB:
    return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                               sqlite3_column_bytes(statement, column)));
  default:
    // Text is what remains after the other four types. The text pointer is fetched before the byte
    // count, and passing the count keeps embedded zero characters.
    return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                      sqlite3_column_bytes(statement, column)));
  }
}

int bind(sqlite3_stmt* statement, int position, const QVariant& value) {
  // A null variant has to be caught before the switch, where it would fall to the default and be
  // bound as empty text.
  if (value.isNull()) return sqlite3_bind_null(statement, position);
  switch (value.typeId()) {
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::LongLong:
  case QMetaType::ULongLong: return sqlite3_bind_int64(statement, position, value.toLongLong());
  case QMetaType::Double:
  case QMetaType::Float: return sqlite3_bind_double(statement, position, value.toDouble());
  case QMetaType::QByteArray: {
    QByteArray bytes = value.toByteArray();
    // SQLITE_TRANSIENT makes SQLite take its own copy during the call; the local bytes are gone
    // once this function returns, before the statement is stepped. The text branch below relies on
    // the same.
    return sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
  }
  default: {
    QByteArray text = value.toString().toUtf8();
    return sqlite3_bind_text64(statement, position, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
  }
  }
}

struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

}  // namespace

SQLiteDatabase::~SQLiteDatabase() { Close(); }

bool SQLiteDatabase::open(int flags) {
  std::lock_guard guard(mLock);
  // Any earlier connection is dropped first, so a failed open leaves the object disconnected and
  // not on its old file.
  Close();
  clearError();
  if (!DatabaseFile) {
    setError(SQLITE_MISUSE, QStringLiteral("No database file is set."));
    return false;
  }
  QByteArray path = DatabaseFile.POSIXPath().toUtf8();
  int rc = sqlite3_open_v2(path.constData(), &mDb, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // On failure sqlite3_open_v2 usually still yields a handle, which holds the message and must
    // be closed. The message is therefore read before the close; without a handle the generic text
    // for the code is used.
    setError(rc, mDb ? QString::fromUtf8(sqlite3_errmsg(mDb)) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_close(mDb);
    mDb = nullptr;
    return false;
  }
  // Keeps the codes to the primary set, so a caller can compare ErrorCode with values such as
  // SQLITE_BUSY or SQLITE_CONSTRAINT directly.
  sqlite3_extended_result_codes(mDb, 0);
  return true;
}

bool SQLiteDatabase::Connect() { return open(SQLITE_OPEN_READWRITE); }

bool SQLiteDatabase::CreateDatabaseFile() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

bool SQLiteDatabase::IsConnected() const {
  std::lock_guard guard(mLock);
  return mDb != nullptr;
}

void SQLiteDatabase::Close() {
  std::lock_guard guard(mLock);
  if (mDb) {
    // Unlike sqlite3_close, the v2 form does not refuse when statements are still open; it defers
    // the release until they are finalized.
    sqlite3_close_v2(mDb);
    mDb = nullptr;
  }
}

void SQLiteDatabase::setError(int code, const QString& message) {
  mErrorCode = code;
  mErrorMessage = message;
}

void SQLiteDatabase::clearError() { setError(0, {}); }

void SQLiteDatabase::SQLExecute(const QString& statement, const QVariantList& parameters) {
  if (parameters.isEmpty()) {
    std::lock_guard guard(mLock);
    clearError();
    if (!mDb) {
      setError(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
      return;
    }
    char* message = nullptr;
    // sqlite3_exec runs the statements in turn and stops at the first failure; effects of earlier
    // ones stay unless a transaction is rolled back. Rows are discarded, as no callback is given.
    int rc = sqlite3_exec(mDb, statement.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) setError(rc, message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc)));
    // The message was allocated by SQLite and must be released by it; a null pointer is accepted.
    sqlite3_free(message);
    return;
  }
  SQLSelect(statement, parameters);
}

RecordSet SQLiteDatabase::SQLSelect(const QString& statement, const QVariantList& parameters) {
  std::lock_guard guard(mLock);
  clearError();
  if (!mDb) {
    setError(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
    return {};
  }
  sqlite3_stmt* raw = nullptr;
  QByteArray sql = statement.toUtf8();
  int rc = sqlite3_prepare_v2(mDb, sql.constData(), int(sql.size()), &raw, nullptr);
  // Owns the statement on every return below. Declared after the guard, it is destroyed first, so
  // finalizing happens while the lock is still held.
  Statement prepared(raw);
  // Empty or comment-only text prepares with SQLITE_OK but yields no statement, hence the second
  // test and its own error.
  if (rc != SQLITE_OK || !prepared) {
    setError(rc == SQLITE_OK ? SQLITE_MISUSE : rc,
             rc == SQLITE_OK ? QStringLiteral("The statement is empty.") : QString::fromUtf8(sqlite3_errmsg(mDb)));
    return {};
  }
  // SQLite would treat an unbound placeholder as NULL without complaint, so a count mismatch is
  // refused before anything runs.
  if (parameters.size() != sqlite3_bind_parameter_count(raw)) {
    setError(SQLITE_RANGE, QStringLiteral("The statement takes %1 parameters, %2 were given.")
                               .arg(sqlite3_bind_parameter_count(raw))
                               .arg(parameters.size()));
    return {};
  }
  for (int i = 0; i < parameters.size(); ++i) {
    // Bind positions start at 1, list indexes at 0.
    if ((rc = bind(raw, i + 1, parameters.at(i))) != SQLITE_OK) {
      setError(rc, QString::fromUtf8(sqlite3_errmsg(mDb)));
      return {};
    }
  }
  QStringList columns;
  for (int c = 0; c < sqlite3_column_count(raw); ++c) columns << QString::fromUtf8(sqlite3_column_name(raw, c));
  std::vector<QVariantList> rows;
  // Stepping is also what executes a statement without rows, such as an INSERT from SQLExecute: it
  // goes straight to SQLITE_DONE and gives a non-nil set with no rows.
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    QVariantList row;
    for (int c = 0; c < columns.size(); ++c) row << columnValue(raw, c);
    rows.push_back(std::move(row));
  }
  // An error midway discards the rows already read, so a caller gets a complete result or a nil
  // set.
  if (rc != SQLITE_DONE) {
    setError(rc, QString::fromUtf8(sqlite3_errmsg(mDb)));
    return {};
  }
  return RecordSet(std::move(columns), std::move(rows));
}

RecordSet SQLiteDatabase::TableSchema() {
  return SQLSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
}

bool SQLiteDatabase::Error() const {
  std::lock_guard guard(mLock);
  return mErrorCode != 0;
}

int SQLiteDatabase::ErrorCode() const {
  std::lock_guard guard(mLock);
  return mErrorCode;
}

QString SQLiteDatabase::ErrorMessage() const {
  std::lock_guard guard(mLock);
  return mErrorMessage;
}

}  // namespace rb
