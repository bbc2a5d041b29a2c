#pragma once
// List box: columns with headings, rows of cells with tags, selection and scroll
// position. Change runs whenever ListIndex changes (user or code).
#include <QTreeWidget>
#include <QVariant>
#include "Control.h"

namespace rb {

class ListBox : public QTreeWidget, public Control {
  Q_OBJECT
 public:
  ListBox(rb::Window& window, const ControlPlace& place, int columns = 1);

  int ColumnCount() const { return columnCount(); }
  void SetColumnCount(int columns);
  // The header line shows when HasHeading is true; setting a heading turns it on.
  bool HasHeading() const { return !isHeaderHidden(); }
  void SetHasHeading(bool on) { setHeaderHidden(!on); }
  QString Heading(int column) const;
  void SetHeading(int column, const QString& text);
  void SetColumnWidths(const QList<int>& widths);

  int ListCount() const { return topLevelItemCount(); }
  // Adds a row whose first cell is `text`; LastIndex is its index.
  void AddRow(const QString& text);
  void AddRow(const QStringList& cells);
  void InsertRow(int row, const QString& text);
  void RemoveRow(int row);
  void DeleteAllRows();
  int LastIndex() const { return mLastIndex; }

  // Cells outside the rows and columns read as empty and ignore writes.
  QString List(int row) const { return Cell(row, 0); }
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  QVariant RowTag(int row) const;
  void SetRowTag(int row, const QVariant& tag);
  QVariant CellTag(int row, int column) const;
  void SetCellTag(int row, int column, const QVariant& tag);

  int ListIndex() const;
  void SetListIndex(int row);
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);

  // Index of the first row shown at the top.
  int ScrollPosition() const;
  void SetScrollPosition(int row);

  std::function<void()> Change;

 private:
  void SelectionChanged(bool fromUser);
  int mLastIndex = -1;
  int mKnownIndex = -1;
  bool mFromCode = false;
};

}  // namespace rb
