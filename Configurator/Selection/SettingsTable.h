#pragma once
// The configurator's table of every operator and settings record of the operator
// database: one row per pair, its text and two object tags (column 0 the operator, column
// 1 the record). Rows are appended with both tags at once, so no reader sees a row without
// them; only the custom-settings row is inserted at the top and removed again.
#include "Config.h"
#include "NetworkOperator.h"

#include <QList>
#include <QString>

class SettingsTable {
  public:
    struct Row {
        QString text;
        OperatorPtr op;
        ConfigPtr config;
    };

    int ListCount() const { return static_cast<int>(mRows.size()); }
    // Out of range: an empty row.
    const Row& row(int index) const;
    void AddRow(Row row) { mRows.append(std::move(row)); }
    void InsertRow(int index, Row row) { mRows.insert(qBound(0, index, ListCount()), std::move(row)); }
    void RemoveRow(int index);
    void setTags(int index, OperatorPtr op, ConfigPtr config);

  private:
    QList<Row> mRows;
};
