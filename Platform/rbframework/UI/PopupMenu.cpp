/*
 * Keeps its own chosen row in mIndex beside the combo box's, so that Change follows the
 * framework's rules and not Qt's. Edits to the rows set mBusy while Qt's index may jump about,
 * then bring the two into line. A real choice, by the user or from code, goes through Choose.
 */
#include "PopupMenu.h"

#include <QSignalBlocker>

#include "Application.h"
#include "Window.h"

namespace rb {

PopupMenu::PopupMenu(rb::Window& window, const ControlPlace& place, const QStringList& rows)
    : QComboBox(&window.Content()), Control(*this, window, place) {
  for (const QString& row : rows) AddRow(row);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!mBusy) Choose(index, true);
  });
}

QString PopupMenu::List(int row) const { return row >= 0 && row < count() ? itemText(row) : QString(); }

void PopupMenu::SetList(int row, const QString& text) {
  if (row >= 0 && row < count()) setItemText(row, text);
}

void PopupMenu::AddRow(const QString& text) { InsertRow(count(), text); }

void PopupMenu::InsertRow(int row, const QString& text) {
  row = std::clamp(row, 0, count());
  mBusy = true;
  insertItem(row, text);
  // The chosen row moves down with its text: with row 2 chosen, an insert at 1 or at 2 makes it 3.
  // No choice (-1) is below any clamped row and stays.
  if (mIndex >= row) ++mIndex;
  // Qt chooses the first row of an empty list by itself; the framework does not.
  setCurrentIndex(mIndex);
  mBusy = false;
}

void PopupMenu::RemoveRow(int row) {
  if (row < 0 || row >= count()) return;
  const int before = mIndex;
  // With row 3 chosen, removing row 1 gives 2 and no Change, since the same row is still chosen;
  // removing row 3 gives -1 and raises Change.
  int after = mIndex;
  if (row == mIndex)
    after = -1;
  else if (row < mIndex)
    --after;
  mBusy = true;
  removeItem(row);
  mIndex = after;
  setCurrentIndex(mIndex);
  mBusy = false;
  if (before != -1 && after == -1) Raise(Change, false);
}

void PopupMenu::DeleteAllRows() {
  const bool hadChoice = mIndex != -1;
  mBusy = true;
  clear();
  mIndex = -1;
  mBusy = false;
  if (hadChoice) Raise(Change, false);
}

QVariant PopupMenu::RowTag(int row) const {
  return row >= 0 && row < count() ? itemData(row, Qt::UserRole) : QVariant();
}

void PopupMenu::SetRowTag(int row, const QVariant& tag) {
  if (row >= 0 && row < count()) setItemData(row, tag, Qt::UserRole);
}

void PopupMenu::SetListIndex(int index) { Choose(index, false); }

void PopupMenu::Choose(int index, bool fromUser) {
  if (index < 0 || index >= count()) index = -1;
  // Choosing the same row again ends here, so Change is not raised for it.
  if (index == mIndex) return;
  // Set before Raise, so a Change handler reads the new ListIndex.
  mIndex = index;
  mBusy = true;
  setCurrentIndex(index);
  mBusy = false;
  Raise(Change, fromUser);
}

}  // namespace rb
