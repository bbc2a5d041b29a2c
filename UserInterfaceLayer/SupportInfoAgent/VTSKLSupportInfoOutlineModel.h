#pragma once
// The report's sections for the outline view: the data source's ordered children of each title,
// shown localised. Titles are unique, so a row stands for its title.
#include <QAbstractItemModel>

#include <string>
#include <vector>

class VTSKLSupportInfoContentDataSource;

class VTSKLSupportInfoOutlineModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    explicit VTSKLSupportInfoOutlineModel(const VTSKLSupportInfoContentDataSource& dataSource,
                                          QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    std::string titleOf(const QModelIndex& index) const;
    QModelIndex indexOfTitle(const std::string& title) const;

  private:
    struct Item {
        std::string title;
        int parent;  // -1: a top-level section
        int row;
        std::vector<int> children;
    };
    void addChildren(int item, const std::string& title);

    const VTSKLSupportInfoContentDataSource& dataSource_;
    std::vector<Item> items_;
    std::vector<int> top_;
};
