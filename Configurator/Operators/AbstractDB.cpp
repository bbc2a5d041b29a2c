/*
 * Builds single-table selects for the operator database and passes them to the engine behind the
 * virtual selectQuery and execute. SQL cannot bind table or column names as parameters, so names
 * are checked against a fixed set and pasted into the text, while values travel separately in
 * Params. A name outside the set raises DBException before a statement is run.
 */
#include "AbstractDB.h"

#include <QSet>

namespace {

const QSet<QString>& schemaNames() {
    static const QSet<QString> names = [] {
        QSet<QString> set{"isocountries", "iso2mcc", "mnc_info",  "networks",   "mvnos",
                          "settings",     "magic",   "magicWord", "magicWordID"};
        // Adds N1 to N28; a column N29 would be refused until this bound is raised.
        for (int n = 1; n <= 28; ++n) set.insert("N" + QString::number(n));
        return set;
    }();
    return names;
}

QString whereClause(const QString& whereColumn, const QString& whereValue, AbstractDB::Params& params) {
    // Without a condition the select covers the whole table, and params stays empty to match the
    // missing "?".
    if (whereColumn.isEmpty() || whereValue.isEmpty()) return {};
    // Integer columns compare with a number whatever their declared type.
    bool isNumber = false;
    // "262" is bound as the number 262, while "26a" does not convert and is bound as text.
    const qlonglong number = whereValue.toLongLong(&isNumber);
    params << (isNumber ? QVariant(number) : QVariant(whereValue));
    return " where " + checkedSchemaName(whereColumn) + "=?";
}

}  // namespace

// Returns the caller's own string, so the reference lives no longer than the argument.
const QString& checkedSchemaName(const QString& name) {
    if (!schemaNames().contains(name)) throw DBException("not a name of the operator database: " + name);
    return name;
}

void AbstractDB::executeQuery(const QString& statement, const Params& params) { execute(statement, params); }

QStringList AbstractDB::selectQueryList(const QString& statement, const Params& params) {
    QStringList values;
    for (const Row& row : selectQuery(statement, params))
        if (!row.isEmpty() && !row.first().isEmpty()) values << row.first();
    return values;
}

QStringList AbstractDB::getValuesFromTable(const QString& table, const QString& column, const QString& whereColumn,
                                           const QString& whereValue) {
    Params params;
    // whereClause fills params while the text is built, so params may be passed on only after this
    // statement.
    const QString statement = "select " + checkedSchemaName(column) + " from " + checkedSchemaName(table) +
                              whereClause(whereColumn, whereValue, params);
    return selectQueryList(statement, params);
}

AbstractDB::Row AbstractDB::getRowFromTable(const QString& table, const QString& whereColumn,
                                            const QString& whereValue) {
    Params params;
    const QString statement =
        "select * from " + checkedSchemaName(table) + whereClause(whereColumn, whereValue, params);
    const QList<Row> rows = selectQuery(statement, params);
    return rows.isEmpty() ? Row() : rows.first();
}
