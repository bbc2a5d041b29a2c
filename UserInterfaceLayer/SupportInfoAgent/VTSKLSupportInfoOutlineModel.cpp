/*
 * Copies the data source's outline once, at construction, into a flat list of items and serves it
 * to Qt as a one-column tree. Each QModelIndex carries the item's position in items_ as its
 * internal id, which index, parent, data and titleOf use to find the item again. A parent of -1
 * means the top level, whose ids stand in top_. The tree does not follow later changes of the
 * outline; a new model is needed for those.
 */
#include "VTSKLSupportInfoOutlineModel.h"

#include "VTSKLSupportInfoContentDataSource.h"
#include "VTSKLSupportInfoTextFormat.h"

VTSKLSupportInfoOutlineModel::VTSKLSupportInfoOutlineModel(const VTSKLSupportInfoContentDataSource& dataSource,
                                                           QObject* parent)
    : QAbstractItemModel(parent), dataSource_(dataSource) {
    refusal_ = addItems();
    if (refusal_.empty()) return;
    items_.clear();
    top_.clear();
}

// Climbs the parent links from the item itself upwards. An empty title counts as a hit because it
// names the root: its children would be the whole report again.
bool VTSKLSupportInfoOutlineModel::liesWithin(int item, const std::string& title) const {
    if (title.empty()) return true;  // the report's root
    for (; item >= 0; item = items_[size_t(item)].parent)
        if (items_[size_t(item)].title == title) return true;
    return false;
}

std::string VTSKLSupportInfoOutlineModel::addItems() {
    // Walked with a list of its own: a report from outside must not decide how deep the stack goes.
    struct Pending {
        int item;
        std::string title;
        int depth;
    };
    std::vector<Pending> pending{{-1, "", 0}};
    while (!pending.empty()) {
        const Pending at = std::move(pending.back());
        pending.pop_back();
        const size_t count = dataSource_.numberOfChildrenOfItem(at.title);
        for (size_t i = 0; i < count; ++i) {
            const std::string child = dataSource_.child(i, at.title);
            if (liesWithin(at.item, child)) return "the item \"" + child + "\" lies inside itself";
            if (items_.size() >= kMaxItems) return "more than " + std::to_string(kMaxItems) + " items";
            // The row is the number of siblings entered so far, so it is taken before this item
            // joins them. Items of different branches may mix in items_, since the last pending
            // branch is walked first.
            const int row = int(at.item < 0 ? top_.size() : items_[size_t(at.item)].children.size());
            const int id = int(items_.size());
            items_.push_back({child, at.item, row, {}});
            (at.item < 0 ? top_ : items_[size_t(at.item)].children).push_back(id);
            if (!dataSource_.isItemExpandable(child)) continue;
            // Top-level items are level 1, made at depth 0. With the limit at 32, a leaf on level
            // 32 is accepted, but an expandable item there has at.depth 31 and is refused.
            if (at.depth + 1 >= kMaxDepth) return "deeper than " + std::to_string(kMaxDepth) + " levels";
            pending.push_back({id, child, at.depth + 1});
        }
    }
    return {};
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

// A linear search that ends at the first match; an unknown title gives the invalid index.
QModelIndex VTSKLSupportInfoOutlineModel::indexOfTitle(const std::string& title) const {
    for (size_t id = 0; id < items_.size(); ++id)
        if (items_[id].title == title) return createIndex(items_[id].row, 0, quintptr(id));
    return {};
}
