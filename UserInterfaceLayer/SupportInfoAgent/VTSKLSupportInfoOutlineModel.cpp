#include "VTSKLSupportInfoOutlineModel.h"

#include "VTSKLSupportInfoContentDataSource.h"
#include "VTSKLSupportInfoTextFormat.h"

VTSKLSupportInfoOutlineModel::VTSKLSupportInfoOutlineModel(const VTSKLSupportInfoContentDataSource& dataSource,
                                                           QObject* parent)
    : QAbstractItemModel(parent), dataSource_(dataSource) {
    addChildren(-1, "");
}

void VTSKLSupportInfoOutlineModel::addChildren(int item, const std::string& title) {
    const size_t count = dataSource_.numberOfChildrenOfItem(title);
    for (size_t i = 0; i < count; ++i) {
        const std::string child = dataSource_.child(i, title);
        const int row = int(item < 0 ? top_.size() : items_[size_t(item)].children.size());
        const int id = int(items_.size());
        items_.push_back({child, item, row, {}});
        (item < 0 ? top_ : items_[size_t(item)].children).push_back(id);
        if (dataSource_.isItemExpandable(child)) addChildren(id, child);
    }
}

QModelIndex VTSKLSupportInfoOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    const std::vector<int>& children = parent.isValid() ? items_[parent.internalId()].children : top_;
    if (row < 0 || size_t(row) >= children.size() || column != 0) return {};
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex VTSKLSupportInfoOutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int parent = items_[child.internalId()].parent;
    if (parent < 0) return {};
    return createIndex(items_[size_t(parent)].row, 0, quintptr(parent));
}

int VTSKLSupportInfoOutlineModel::rowCount(const QModelIndex& parent) const {
    return int(parent.isValid() ? items_[parent.internalId()].children.size() : top_.size());
}

int VTSKLSupportInfoOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant VTSKLSupportInfoOutlineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return VTSKLSupportInfoTextFormat::localized(items_[index.internalId()].title);
}

std::string VTSKLSupportInfoOutlineModel::titleOf(const QModelIndex& index) const {
    return index.isValid() ? items_[index.internalId()].title : std::string();
}

QModelIndex VTSKLSupportInfoOutlineModel::indexOfTitle(const std::string& title) const {
    for (size_t id = 0; id < items_.size(); ++id)
        if (items_[id].title == title) return createIndex(items_[id].row, 0, quintptr(id));
    return {};
}
