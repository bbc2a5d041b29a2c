#pragma once
// The utility library's SQLite classes: a data source that makes connections, the connection
// with printf-style statements for constant SQL and integers, prepared statements with typed
// parameters by 0-based index, and the record set a statement's execution walks.
#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace veltrane_db {

class SQLiteRecordSet;

class DBAbstractStatement {
  public:
    DBAbstractStatement(sqlite3* db, const std::string& sql);  // throws fnd::VTException with SQLite's code and text
    DBAbstractStatement(const DBAbstractStatement&) = delete;
    DBAbstractStatement& operator=(const DBAbstractStatement&) = delete;
    ~DBAbstractStatement();

    void setBlob(int index, const void* bytes, size_t length);
    void setDouble(int index, double value);
    void setInt32(int index, int32_t value);
    void setInt64(int index, int64_t value);
    void setNull(int index);
    void setString(int index, const std::string& value);

    // Starts the statement again from its first row; the parameters stay bound.
    std::unique_ptr<SQLiteRecordSet> execute();
    // Executes and steps once: the SQLite result of that step.
    int executeNonQuery();

  private:
    void check(int result) const;
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class SQLiteRecordSet {
  public:
    SQLiteRecordSet(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    // True while a row is there; throws fnd::VTException on a failed step.
    bool next();
    int32_t getInt32(int column) const;
    int64_t getInt64(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const;
    std::string getBlob(int column) const;
    void close();
    int result() const { return result_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
    int result_ = 0;
};

class SQLiteConnection {
  public:
    SQLiteConnection() = default;
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    // Opens or creates the file (mode 0600, never through a symbolic link), in write-ahead
    // journal mode with full syncs and a busy time-out of 1 s. Throws fnd::VTException
    // with the SQLite code and its text.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Only constant SQL and integers may be formatted here: texts go through bound parameters.
    int executeNonQuery(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t executeInt32(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::unique_ptr<DBAbstractStatement> prepare(const std::string& sql);

  private:
    sqlite3* db_ = nullptr;
};

class DataSource {
  public:
    static std::unique_ptr<SQLiteConnection> makeConnection() { return std::make_unique<SQLiteConnection>(); }
};

}  // namespace veltrane_db
