/*
 * Keeps each value under the case-folded row text, so rows whose texts differ just in case share
 * one value, the one added last.
 */
#include "myListBox.h"

namespace {
QString keyOf(const QString& text) { return text.toCaseFolded(); }
}  // namespace

void myListBox::addRow(const QVariant& tag, const QString& text) {
    myDictionary.insert(keyOf(text), tag);
    AddRow(text);
}

QString myListBox::getselection() const {
    const int row = ListIndex();
    if (row < 0) return QString();
    return myDictionary.value(keyOf(List(row))).toString();
}

void myListBox::DeleteAllRows() {
    myDictionary.clear();
    rb::ListBox::DeleteAllRows();
}
