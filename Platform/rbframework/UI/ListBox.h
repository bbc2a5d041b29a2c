#pragma once
// List box: columns with headings, rows of cells with tags, selection and scroll
// position, row height, sorting by a column, a plain-text help tag, and the mouse's
// moves and cell clicks. Change runs whenever ListIndex changes (user or code).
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
  virtual void DeleteAllRows();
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

  // Height of every row in pixels, and of the heading too, so a pointer's row follows
  // from its height in the list; 0 leaves the style's height.
  int DefaultRowHeight() const { return mRowHeight; }
  void SetDefaultRowHeight(int height);
  // Sort orders the rows by the texts of SortedColumn (ignoring case), tags with them.
  int SortedColumn() const { return mSortedColumn; }
  void SetSortedColumn(int column) { mSortedColumn = column; }
  void Sort();
  // The row at a point in the list's coordinates; -1 over the heading, below the last
  // row or outside the list.
  int RowFromXY(int x, int y) const;

  // The tooltip, shown as plain text; empty shows none.
  QString HelpTag() const { return mHelpTag; }
  void SetHelpTag(const QString& text);

  std::function<void()> Change;
  // Every move of the pointer over the list (heading included), in the list's coordinates.
  std::function<void(int x, int y)> MouseMove;
  // A press on a cell, x and y within the cell; true keeps the list from handling it.
  std::function<bool(int row, int column, int x, int y)> CellClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SelectionChanged(bool fromUser);
  class RowHeightDelegate;
  RowHeightDelegate* mDelegate;
  int mRowHeight = 0;
  int mSortedColumn = -1;
  QString mHelpTag;
  int mLastIndex = -1;
  int mKnownIndex = -1;
  bool mFromCode = false;
};

}  // namespace rb
