#pragma once
// An SQL database wrapper: statements, selects and single-table statement builders.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "DBException.h"

// Values always reach the engine as bound parameters; table and column names given to
// the builders must be names of the operator database's schema.
class AbstractDB {
  public:
    using Row = QStringList;
    using Params = QVariantList;

    virtual ~AbstractDB() = default;

    virtual void connect() = 0;
    virtual void disconnect() = 0;
    virtual void executeQuery(const QString& statement, const Params& params = {});
    // The non-empty texts of column 1, in row order.
    virtual QStringList selectQueryList(const QString& statement, const Params& params = {});
    // Every row as its column texts; NULL reads as empty text.
    virtual QList<Row> selectQuery(const QString& statement, const Params& params = {}) = 0;
    virtual void createDB() = 0;
    virtual void dropDB() = 0;
    virtual bool existsDB() const = 0;
    virtual QStringList tableSchema() = 0;
    // "select column from table", with "where whereColumn = whereValue" when both are given.
    virtual QStringList getValuesFromTable(const QString& table, const QString& column, const QString& whereColumn,
                                           const QString& whereValue);
    // The first row of "select * from table [where ...]"; empty without a row.
    virtual Row getRowFromTable(const QString& table, const QString& whereColumn, const QString& whereValue);

    bool connected() const { return mConnected; }

  protected:
    virtual void execute(const QString& statement, const Params& params) = 0;
    bool mConnected = false;
    QString db_name;
};

// Throws DBException for a name outside the schema of the operator database.
const QString& checkedSchemaName(const QString& name);
