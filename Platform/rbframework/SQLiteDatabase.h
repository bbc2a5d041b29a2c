#pragma once
// The configurator's SQLite database class over sqlite3: connect to a file, run
// statements with bound parameters, read selects as record sets, and the engine's
// error flag, code and message after every call.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <mutex>
#include <vector>
#include "FolderItem.h"

struct sqlite3;

namespace rb {

class DatabaseField {
 public:
  DatabaseField() = default;
  DatabaseField(const QString& name, const QVariant& value) : mName(name), mValue(value) {}
  QString Name() const { return mName; }
  bool IsNull() const { return mValue.isNull(); }
  QVariant Value() const { return mValue; }
  // NULL reads as "", 0 and 0.0.
  QString StringValue() const;
  qint32 IntegerValue() const;
  qint64 Int64Value() const;
  double DoubleValue() const;

 private:
  QString mName;
  QVariant mValue;
};

// The rows of one select, read at once; a nil record set raises NilObjectException.
class RecordSet {
 public:
  RecordSet() = default;  // nil
  RecordSet(QStringList columns, std::vector<QVariantList> rows);
  bool IsNil() const { return !mData; }
  explicit operator bool() const { return !IsNil(); }

  int FieldCount() const;
  int RecordCount() const;
  // The framework's EOF: no current row (past the last, or no rows at all).
  bool IsEOF() const;
  void MoveFirst();
  void MoveNext();
  // A column of the current row by 1-based index or by name (letter case ignored);
  // raises OutOfBoundsException outside the columns or without a current row.
  DatabaseField IdxField(int index) const;
  DatabaseField Field(const QString& name) const;

 private:
  struct Data {
    QStringList columns;
    std::vector<QVariantList> rows;
    int current = 0;
  };
  const Data& data() const;
  std::shared_ptr<Data> mData;
};

class SQLiteDatabase {
 public:
  SQLiteDatabase() = default;
  ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  FolderItem DatabaseFile;
  // Kept for the callers that set them; the engine has no accounts.
  QString UserName;
  QString Password;
  QString DatabaseName;

  // Opens an existing DatabaseFile; false (with the error set) when it cannot.
  bool Connect();
  // Creates DatabaseFile when missing and opens it.
  bool CreateDatabaseFile();
  bool IsConnected() const;
  void Close();

  // Without parameters the text may hold several statements. Values are bound to the
  // "?" placeholders in order: QString, integers, double, bool, QByteArray (blob) and
  // a null QVariant.
  void SQLExecute(const QString& statement, const QVariantList& parameters = {});
  // Nil record set (with the error set) when the select fails.
  RecordSet SQLSelect(const QString& statement, const QVariantList& parameters = {});
  // One row per table, the table's name in column 1.
  RecordSet TableSchema();

  bool Error() const;
  int ErrorCode() const;
  QString ErrorMessage() const;

 private:
  bool open(int flags);
  void setError(int code, const QString& message);
  void clearError();
  mutable std::recursive_mutex mLock;
  sqlite3* mDb = nullptr;
  int mErrorCode = 0;
  QString mErrorMessage;
};

}  // namespace rb
