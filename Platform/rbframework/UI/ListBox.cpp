/*
 * Adapts a Qt tree widget to a flat list of rows with a single choice and row numbers as its
 * currency. The selection paths meet in SelectionChanged, which compares the current index with
 * the last one known and raises Change on a difference. Methods that alter the selection set
 * mFromCode meanwhile, so Qt's signal is ignored and they report the result themselves once the
 * work is done. Operations that merely shift the chosen row record its new index without raising
 * Change.
 */
#include "ListBox.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include "Application.h"
#include "Window.h"

namespace rb {

namespace {
// Row tags sit in column 0 under Qt::UserRole; a separate role keeps the cell tag of column 0 from
// overwriting them.
constexpr int kCellTagRole = Qt::UserRole + 1;

// The framework compares row texts without regard to letter case.
class Row : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    // An item outside a tree has no sort column, so column 0 is compared.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};
}  // namespace

class ListBox::RowHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Zero keeps the height the style asks for.
    if (mHeight > 0) size.setHeight(mHeight);
    return size;
  }
  int mHeight = 0;
};

ListBox::ListBox(rb::Window& window, const ControlPlace& place, int columns)
    : QTreeWidget(&window.Content()), Control(*this, window, place), mDelegate(new RowHeightDelegate(this)) {
  setItemDelegate(mDelegate);
  setRootIsDecorated(false);
  // Lets the view measure one row and use its height for the others, which fits the single height
  // set by the delegate.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHeaderHidden(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  SetColumnCount(columns);
  // Without tracking, Qt reports moves only while a button is held down.
  viewport()->setMouseTracking(true);
  header()->setMouseTracking(true);
  viewport()->installEventFilter(this);
  header()->installEventFilter(this);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Changes made from code are left to the calling method, so that a handler's exception reaches
    // that caller instead of passing through Qt's signal.
    if (!mFromCode) SelectionChanged(true);
  });
}

void ListBox::SetColumnCount(int columns) { setColumnCount(std::max(1, columns)); }

QString ListBox::Heading(int column) const {
  return column >= 0 && column < columnCount() ? headerItem()->text(column) : QString();
}

void ListBox::SetHeading(int column, const QString& text) {
  if (column < 0 || column >= columnCount()) return;
  headerItem()->setText(column, text);
  setHeaderHidden(false);
}

void ListBox::SetColumnWidths(const QList<int>& widths) {
  // Stops at the shorter of the two: surplus widths are ignored, and columns without a width keep
  // theirs.
  for (int i = 0; i < widths.size() && i < columnCount(); ++i) setColumnWidth(i, widths[i]);
}

void ListBox::AddRow(const QString& text) { AddRow(QStringList{text}); }

void ListBox::AddRow(const QStringList& cells) {
  addTopLevelItem(new Row(cells));
  mLastIndex = topLevelItemCount() - 1;
}

void ListBox::InsertRow(int row, const QString& text) {
  // Out-of-range positions are moved to the nearest end: row 99 in a list of 4 appends at 4.
  row = std::clamp(row, 0, topLevelItemCount());
  insertTopLevelItem(row, new Row(QStringList{text}));
  mLastIndex = row;
  // Inserting at 0 with row 2 chosen moves the choice to 3. It is still the same row, so the index
  // is recorded without raising Change.
  mKnownIndex = ListIndex();
}

void ListBox::RemoveRow(int row) {
  if (row < 0 || row >= topLevelItemCount()) return;
  // Must be read before the item is gone.
  const bool wasChosen = Selected(row);
  mFromCode = true;
  // Taking the item out hands its ownership to the caller, so it is deleted here.
  delete takeTopLevelItem(row);
  // Qt moves the selection to a neighbour; the framework chooses no row.
  if (wasChosen) {
    clearSelection();
    setCurrentItem(nullptr);
  }
  mFromCode = false;
  // Losing the chosen row raises Change with no row chosen. Removing row 2 while row 5 is chosen
  // just records the new index 4.
  if (wasChosen)
    SelectionChanged(false);
  else
    mKnownIndex = ListIndex();
}

void ListBox::DeleteAllRows() {
  mFromCode = true;
  clear();
  mFromCode = false;
  mLastIndex = -1;
  // Raises Change only if a row was chosen before the clearing.
  SelectionChanged(false);
}

QString ListBox::Cell(int row, int column) const {
  // Qt returns null for a row outside the list, which the check below turns into an empty text.
  const QTreeWidgetItem* item = topLevelItem(row);
  return item && column >= 0 && column < columnCount() ? item->text(column) : QString();
}

void ListBox::SetCell(int row, int column, const QString& text) {
  if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < columnCount())
    item->setText(column, text);
}

QVariant ListBox::RowTag(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->data(0, Qt::UserRole) : QVariant();
}

void ListBox::SetRowTag(int row, const QVariant& tag) {
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setData(0, Qt::UserRole, tag);
}

QVariant ListBox::CellTag(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item && column >= 0 && column < columnCount() ? item->data(column, kCellTagRole) : QVariant();
}

void ListBox::SetCellTag(int row, int column, const QVariant& tag) {
  if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < columnCount())
    item->setData(column, kCellTagRole, tag);
}

int ListBox::ListIndex() const {
  const auto chosen = selectedItems();
  // Single selection mode allows at most one item, so the first is the choice.
  return chosen.isEmpty() ? -1 : indexOfTopLevelItem(chosen.first());
}

void ListBox::SetListIndex(int row) {
  mFromCode = true;
  // A row outside the list, such as -1, removes the choice.
  if (QTreeWidgetItem* item = topLevelItem(row))
    setCurrentItem(item);
  else
    clearSelection();
  mFromCode = false;
  SelectionChanged(false);
}

bool ListBox::Selected(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item && item->isSelected();
}

void ListBox::SetSelected(int row, bool selected) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    mFromCode = true;
    item->setSelected(selected);
    mFromCode = false;
    SelectionChanged(false);
  }
}

void ListBox::SelectionChanged(bool fromUser) {
  const int now = ListIndex();
  if (now == mKnownIndex) return;
  // Stored before the handler runs, so a handler that sets the index again is compared with the
  // current value and an unchanged index does not raise Change twice.
  mKnownIndex = now;
  Raise(Change, fromUser);
}

// Scrolling goes by item, so the bar's value is a row number and not a pixel offset.
int ListBox::ScrollPosition() const { return verticalScrollBar()->value(); }

void ListBox::SetScrollPosition(int row) {
  // The scroll range is known only once the rows are laid out.
  executeDelayedItemsLayout();
  // Brings the scroll bar's range up to date; a value set against an old range could be cut short.
  updateGeometries();
  verticalScrollBar()->setValue(std::clamp(row, 0, std::max(0, topLevelItemCount() - 1)));
}

void ListBox::SetDefaultRowHeight(int height) {
  mRowHeight = std::max(0, height);
  mDelegate->mHeight = mRowHeight;
  // Equal minimum and maximum fix the heading at the row height; with 0 the range opens again and
  // the style decides.
  header()->setMinimumHeight(mRowHeight);
  header()->setMaximumHeight(mRowHeight > 0 ? mRowHeight : QWIDGETSIZE_MAX);
  scheduleDelayedItemsLayout();
  updateGeometries();
}

void ListBox::Sort() {
  // The sort column starts at -1, so sorting does nothing until a valid one is set.
  if (mSortedColumn < 0 || mSortedColumn >= columnCount()) return;
  sortItems(mSortedColumn, Qt::AscendingOrder);
  // The chosen row moved with its text; it is still the chosen one.
  mKnownIndex = ListIndex();
}

int ListBox::RowFromXY(int x, int y) const {
  // The viewport lies below the heading, so a point over the heading maps to a negative y and
  // fails the check that follows.
  const QPoint inView = viewport()->mapFrom(this, QPoint(x, y));
  if (!viewport()->rect().contains(inView)) return -1;
  QTreeWidgetItem* item = itemAt(inView);
  return item ? indexOfTopLevelItem(item) : -1;
}

void ListBox::SetHelpTag(const QString& text) {
  mHelpTag = text;
  // Qt may take tooltip text for rich text. Converting it first makes "<b>" appear as typed, and
  // the no-wrap mode keeps the given lines whole.
  setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
}

bool ListBox::eventFilter(QObject* watched, QEvent* event) {
  // The filter serves both the viewport and the heading, whose coordinates differ, so the point is
  // mapped to the list before the handler sees it. The move itself still goes on to Qt.
  if (event->type() == QEvent::MouseMove && MouseMove) {
    const QPoint at =
        static_cast<QWidget*>(watched)->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
    Raise([this, at] { MouseMove(at.x(), at.y()); }, true);
  }
  return QTreeWidget::eventFilter(watched, event);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (CellClick && index.isValid() && !index.parent().isValid()) {
    // The handler gets a point relative to the cell: a press at (65, 48) in a cell starting at
    // (60, 40) arrives as (5, 8).
    const QPoint inCell = event->position().toPoint() - visualRect(index).topLeft();
    bool handled = false;
    Raise([&] { handled = CellClick(index.row(), index.column(), inCell.x(), inCell.y()); }, true);
    // Leaving before the base class runs means the press does not change the selection.
    if (handled) {
      event->accept();
      return;
    }
  }
  QTreeWidget::mousePressEvent(event);
}

}  // namespace rb
