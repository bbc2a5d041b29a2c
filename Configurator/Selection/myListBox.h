#pragma once
// A list that keeps, beside its rows, a value per row text given when the row was added,
// so the selected row's value can be read as text. Texts are keys without regard to case.
#include <QHash>
#include <QVariant>

#include "ListBox.h"

class myListBox : public rb::ListBox {
    Q_OBJECT
  public:
    using rb::ListBox::ListBox;

    // Keeps `tag` for `text` (replacing an equal text's value), then appends the row.
    void addRow(const QVariant& tag, const QString& text);
    // The selected row's value as text; "" without a selection or a value.
    QString getselection() const;
    // Forgets every value, then removes every row.
    void DeleteAllRows() override;

  private:
    QHash<QString, QVariant> myDictionary;
};
