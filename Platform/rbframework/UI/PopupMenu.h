#pragma once
// Popup menu: rows with tags, ListIndex (-1 = none). Change runs whenever
// ListIndex changes: by the user, from code, or when the chosen row is removed.
// Adding or inserting rows keeps the chosen row (its index may move) and runs no
// Change.
#include <QComboBox>
#include <QVariant>
#include "Control.h"

namespace rb {

class PopupMenu : public QComboBox, public Control {
  Q_OBJECT
 public:
  PopupMenu(rb::Window& window, const ControlPlace& place, const QStringList& rows = {});

  int ListCount() const { return count(); }
  // Text of row i; empty outside the rows.
  QString List(int row) const;
  void SetList(int row, const QString& text);
  void AddRow(const QString& text);
  void InsertRow(int row, const QString& text);
  void RemoveRow(int row);
  void DeleteAllRows();
  QVariant RowTag(int row) const;
  void SetRowTag(int row, const QVariant& tag);

  int ListIndex() const { return mIndex; }
  // Out-of-range values choose no row (-1).
  void SetListIndex(int index);
  // The chosen row's text, or empty.
  QString Text() const { return List(mIndex); }

  std::function<void()> Change;

 private:
  void Choose(int index, bool fromUser);
  int mIndex = -1;
  bool mBusy = false;
};

}  // namespace rb
