/*
 * One geometry animation serves both directions, each run starting from the frame the window has
 * at that moment, so reversing midway causes no jump. The closing flag marks a roll-up under way,
 * and reopening cancels it.
 */
#include "VTStatusWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {
constexpr int kRollMs = 150;
}

VTStatusWindow::VTStatusWindow(const QSize& contentSize)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      _extendedSize(contentSize),
      roll(this, "geometry") {
    setObjectName(QStringLiteral("VTStatusWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(1.0);
    setMinimumSize(kRolledUpWidth, kRolledUpHeight);
    resize(contentSize);
    roll.setDuration(kRollMs);
}

QRect VTStatusWindow::updateFrameWithDirection(int direction) const {
    const QRect frame = geometry();
    // A direction of 0 counts as rolled up.
    const QSize size = direction < 0 ? _extendedSize : QSize(kRolledUpWidth, kRolledUpHeight);
    return QRect(frame.topLeft(), size);
}

void VTStatusWindow::animateTo(const QRect& frame) {
    roll.stop();
    roll.setStartValue(geometry());
    roll.setEndValue(frame);
    roll.start();
}

void VTStatusWindow::makeKeyAndOrderFront() {
    closing = false;
    // Drops the handler of an unfinished roll-up, which would otherwise close the window just
    // reopened.
    roll.disconnect(this);
    show();
    raise();
    animateTo(updateFrameWithDirection(-1));
}

void VTStatusWindow::rollUpAndClose() {
    // A second click during the roll-up must not restart it.
    if (closing) return;
    closing = true;
    roll.disconnect(this);
    connect(&roll, &QPropertyAnimation::finished, this, [this] {
        roll.disconnect(this);
        close();
    });
    animateTo(updateFrameWithDirection(+1));
}

void VTStatusWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    rollUpAndClose();
}

void VTStatusWindow::closeEvent(QCloseEvent* event) {
    // Reset on every close, since the kept window must be able to roll up again after its next
    // showing.
    closing = false;
    QWidget::closeEvent(event);
    if (onClose) onClose();
}
