/*
 * Guards the rows by index: outside the table a read gives one shared empty row and a change does
 * nothing, so a failed look-up's -1 may be passed on.
 */
#include "SettingsTable.h"

const SettingsTable::Row& SettingsTable::row(int index) const {
    static const Row none;
    return index >= 0 && index < ListCount() ? mRows.at(index) : none;
}

void SettingsTable::RemoveRow(int index) {
    if (index >= 0 && index < ListCount()) mRows.removeAt(index);
}

void SettingsTable::setTags(int index, OperatorPtr op, ConfigPtr config) {
    if (index < 0 || index >= ListCount()) return;
    mRows[index].op = std::move(op);
    mRows[index].config = std::move(config);
}
