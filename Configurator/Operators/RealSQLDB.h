#pragma once
// The operator database file on the framework's SQLite class, opened for reading only.
#include <QString>
#include <memory>
#include <mutex>

#include "AbstractDB.h"

namespace rb {
class SQLiteDatabase;
}

// Safe to use from several threads: each statement runs whole under the object's lock,
// and the rows it reads belong to its caller.
class RealSQLDB : public AbstractDB {
  public:
    // The user name and password are handed to the engine; a local file needs neither.
    RealSQLDB(const QString& fileName, const QString& databaseName, const QString& user, const QString& password);
    ~RealSQLDB() override;

    // Opens the existing file for reading (a second connect reopens it); a file that cannot
    // be opened raises DBException with the engine's code (14) and message.
    void connect() override;
    void disconnect() override;
    QList<Row> selectQuery(const QString& statement, const Params& params = {}) override;
    // Creates the database file when missing and opens it for writing (tools and tests).
    void createDB() override;
    void dropDB() override;
    bool existsDB() const override;
    QStringList tableSchema() override;
    // The rows of a select, each as its column texts.
    QList<Row> getLinesFromTable(const QString& statement, const Params& params = {});

    QString fileName() const { return db_filename; }

  protected:
    void execute(const QString& statement, const Params& params) override;

  private:
    std::unique_ptr<rb::SQLiteDatabase> freshEngine() const;
    void closeLocked();

    std::mutex mMutex;
    std::unique_ptr<rb::SQLiteDatabase> db;
    QString db_filename;
    QString db_pass;
    QString db_user;
};
