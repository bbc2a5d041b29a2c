#pragma once
// The main window's active-network popup "PopupMenuActiveNetworkData" and its busy
// indicator, as the scan and selection reply handlers change them.
#include <QString>

namespace rb {
class PopupMenu;
}

namespace NetworkPopup {

// The popup, when the main window exists.
rb::PopupMenu* popup();
// Inserts the row at index unless a row with the same text exists (letter case ignored).
void insertOnce(int index, const QString& row);
// Removes the first row (or every row) that contains the text.
void removeFirstContaining(const QString& text);
void removeAllContaining(const QString& text);
// Removes every row that does not contain the text.
void keepOnlyContaining(const QString& text);
bool anyContains(const QString& text);
// Opens the popup's list, so the user sees the networks a scan has found (only on a shown
// window, where the popup takes picks).
void openList();
// The busy indicator beside the popup.
void showRoomer(bool visible);

// The operator id of a network row: after "ID: " up to the closing character, else the
// 5 or 6 digits that end the row; empty unless it is 5 or 6 digits.
QString operatorIdOfRow(const QString& row);

}  // namespace NetworkPopup
