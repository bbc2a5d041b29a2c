#pragma once
// The report's sections for the outline view: the data source's ordered children of each title,
// shown localised. Titles are unique, so a row stands for its title. An outline that names an
// item inside itself, goes deeper than kMaxDepth levels or holds more than kMaxItems items is
// refused: the model stays empty and refusal() says why.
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

    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxItems = 10000;
    const std::string& refusal() const { return refusal_; }

    std::string titleOf(const QModelIndex& index) const;
    QModelIndex indexOfTitle(const std::string& title) const;

  private:
    struct Item {
        std::string title;
        int parent;  // -1: a top-level section
        int row;
        std::vector<int> children;
    };
    // The refusal's reason, or empty.
    std::string addItems();
    // Whether the item or one it lies in has this title.
    bool liesWithin(int item, const std::string& title) const;

    const VTSKLSupportInfoContentDataSource& dataSource_;
    std::vector<Item> items_;
    std::vector<int> top_;
    std::string refusal_;
};
