#include "NetworkPopup.h"

#include "ChasingArrows.h"
#include "PopupMenu.h"
#include "Text.h"
#include "WindowControls.h"

#include <QRegularExpression>

namespace NetworkPopup {

namespace {
bool contains(const QString& row, const QString& text) { return rb::InStr(row, text) > 0; }
}  // namespace

rb::PopupMenu* popup() {
    return WindowControls::control<rb::PopupMenu>(QStringLiteral("Fenster6"),
                                                  QStringLiteral("PopupMenuActiveNetworkData"));
}

void insertOnce(int index, const QString& row) {
    rb::PopupMenu* p = popup();
    if (!p) return;
    for (int i = 0; i < p->ListCount(); ++i)
        if (rb::SameText(p->List(i), row)) return;
    p->InsertRow(index, row);
}

void openList() {
    rb::PopupMenu* p = popup();
    if (!p || !p->isVisible() || !p->isEnabled() || p->count() == 0) return;
    p->showPopup();
}

void removeFirstContaining(const QString& text) {
    rb::PopupMenu* p = popup();
    if (!p) return;
    for (int i = 0; i < p->ListCount(); ++i) {
        if (!contains(p->List(i), text)) continue;
        p->RemoveRow(i);
        return;
    }
}

void removeAllContaining(const QString& text) {
    rb::PopupMenu* p = popup();
    if (!p) return;
    for (int i = p->ListCount() - 1; i >= 0; --i)
        if (contains(p->List(i), text)) p->RemoveRow(i);
}

void keepOnlyContaining(const QString& text) {
    rb::PopupMenu* p = popup();
    if (!p) return;
    for (int i = p->ListCount() - 1; i >= 0; --i)
        if (!contains(p->List(i), text)) p->RemoveRow(i);
}

bool anyContains(const QString& text) {
    rb::PopupMenu* p = popup();
    if (!p) return false;
    for (int i = 0; i < p->ListCount(); ++i)
        if (contains(p->List(i), text)) return true;
    return false;
}

void showRoomer(bool visible) {
    if (auto* arrows = WindowControls::control<rb::ChasingArrows>(QStringLiteral("Fenster6"),
                                                                  QStringLiteral("ChasingArrowsRoomer")))
        arrows->SetVisible(visible);
}

QString operatorIdOfRow(const QString& row) {
    QString id;
    if (const int p = rb::InStr(row, QStringLiteral("ID: ")); p > 0) {
        id = rb::Mid(row, p + 4);
        id.chop(1);
    } else {
        // A network the operator database lacks: its bare id ends the row.
        static const QRegularExpression trailing(QStringLiteral("(?<![0-9])[0-9]{5,6}$"));
        id = trailing.match(row).captured();
    }
    static const QRegularExpression valid(QStringLiteral("^[0-9]{5,6}$"));
    return valid.match(id).hasMatch() ? id : QString();
}

}  // namespace NetworkPopup
