/*
 * Puts a tray icon behind a limit on how often its picture changes. A picture set while the pace
 * timer is off goes straight to the tray and starts the timer; one set while it runs waits in a
 * single slot, where a newer one overwrites it, until the timer fires.
 */
#include "StatusItem.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace menuextra {

namespace {
constexpr qint64 kImagePaceMs = 100;
}

StatusItem::StatusItem(QObject* parent) : QObject(parent), tray_(new QSystemTrayIcon(this)) {
    pace_.SetPeriod(kImagePaceMs);
    pace_.SetAction([this] {
        if (!pending_) return;
        // Copied first, because push clears the slot that this picture lives in.
        const QImage next = *pending_;
        push(next);
    });
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit activated();
    });
}

StatusItem::~StatusItem() { tray_->hide(); }

void StatusItem::setImage(const QImage& image) {
    if (pace_.Mode() != serialclock::Timer::ModeOff) {
        pending_ = image;
        return;
    }
    push(image);
}

void StatusItem::push(const QImage& image) {
    pending_.reset();
    shown_ = image;
    tray_->setIcon(QIcon(QPixmap::fromImage(image)));
    // Shown with its first picture: a host shows no item without one.
    if (!tray_->isVisible()) tray_->show();
    // Each push opens a new interval: of pictures set at 0, 30 and 60 ms, the first shows at 0,
    // the third at 100, the second never.
    pace_.SetMode(serialclock::Timer::ModeSingle);
}

void StatusItem::setToolTip(const QString& text) { tray_->setToolTip(text); }

QString StatusItem::toolTip() const { return tray_->toolTip(); }

void StatusItem::setMenu(QMenu* menu) {
    if (menu_ == menu) return;
    menu_ = menu;
    tray_->setContextMenu(menu);
}

QRect StatusItem::geometry() const { return tray_->geometry(); }

void StatusItem::popUpStatusItemMenu(QMenu* menu) {
    if (!menu) return;
    const QRect at = geometry();
    // Without a known place for the icon, the menu opens at the mouse pointer.
    menu->popup(at.isEmpty() ? QCursor::pos() : at.bottomLeft());
}

}  // namespace menuextra
