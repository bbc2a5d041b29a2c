#pragma once
// The rows of a table section: one record per row, a cell per column identifier; the default
// profile's row ("hidden:profile_state") is drawn bold. Header clicks sort the rows.
#include <QAbstractTableModel>
#include <QFont>

#include <string>
#include <vector>

#include "PropertyList.h"

class VTSKLSITableDataSource : public QAbstractTableModel {
    Q_OBJECT
  public:
    VTSKLSITableDataSource(fnd::PlistValue records, std::vector<std::string> columns, QFont font, QFont boldFont,
                           QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    const fnd::PlistValue& getRecords() const { return _records; }
    const std::vector<std::string>& columns() const { return columns_; }

  private:
    fnd::PlistValue _records;
    std::vector<std::string> columns_;
    QFont font_;
    QFont boldFont_;
};
