/*
 * Serves property-list records to a Qt view as a flat, read-only table. Column identifiers double
 * as record keys and, once localized, as header titles. Sorting reorders the model's own copy of
 * the records, so getRecords afterwards returns them in the order shown.
 */
#include "VTSKLSITableDataSource.h"

#include <algorithm>

#include "VTSKLSupportInfoTextFormat.h"

VTSKLSITableDataSource::VTSKLSITableDataSource(fnd::PlistValue records, std::vector<std::string> columns, QFont font,
                                               QFont boldFont, QObject* parent)
    : QAbstractTableModel(parent),
      _records(std::move(records)),
      columns_(std::move(columns)),
      font_(std::move(font)),
      boldFont_(std::move(boldFont)) {}

int VTSKLSITableDataSource::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent gets 0, as Qt expects of a table model.
    return parent.isValid() ? 0 : int(_records.arrayValue().size());
}

int VTSKLSITableDataSource::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant VTSKLSITableDataSource::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= _records.arrayValue().size()) return {};
    const fnd::PlistValue& record = _records.arrayValue()[size_t(index.row())];
    if (role == Qt::FontRole) {
        const fnd::PlistValue* state = record.find("hidden:profile_state");
        return state && state->boolValue() ? boldFont_ : font_;
    }
    if (role != Qt::DisplayRole) return {};
    const fnd::PlistValue* cell = record.find(columns_[size_t(index.column())]);
    // A record without this key shows an empty cell.
    return cell ? QString::fromStdString(cell->stringValue()) : QString();
}

QVariant VTSKLSITableDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    // A negative section turns into a huge size_t and fails the range check too; sort relies on
    // the same for column -1, which Qt uses for no sorting.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || size_t(section) >= columns_.size()) return {};
    return VTSKLSupportInfoTextFormat::localized(columns_[size_t(section)]);
}

void VTSKLSITableDataSource::sort(int column, Qt::SortOrder order) {
    if (size_t(column) >= columns_.size()) return;
    const std::string& key = columns_[size_t(column)];
    auto cell = [&key](const fnd::PlistValue& record) {
        const fnd::PlistValue* value = record.find(key);
        return value ? QString::fromStdString(value->stringValue()) : QString();
    };
    // Rows move as a whole, so the views are told to drop all they hold, including selections and
    // indexes.
    beginResetModel();
    // Being stable, the sort keeps the former order among equal cells: sorting by one column and
    // then by another leaves ties in the order of the first.
    std::stable_sort(_records.arrayRef().begin(), _records.arrayRef().end(),
                     [&](const fnd::PlistValue& a, const fnd::PlistValue& b) {
                         // Cells compare as text by locale, so numbers don't sort by value. Both
                         // directions use a strict comparison, which std::stable_sort requires;
                         // equal cells must give false.
                         const int compared = QString::localeAwareCompare(cell(a), cell(b));
                         return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
                     });
    endResetModel();
}
