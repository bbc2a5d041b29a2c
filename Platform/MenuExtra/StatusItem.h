#pragma once
// A status item of the system status bar, shown as a tray icon (a StatusNotifierItem where a
// watcher is on the session bus): its picture, its tooltip, its menu and its click. The picture is
// handed on at most ten times a second, the newest one winning.
#include "SerialClock/Timer.h"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QSystemTrayIcon;

namespace menuextra {

class StatusItem : public QObject {
    Q_OBJECT
  public:
    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    void setImage(const QImage& image);
    void setToolTip(const QString& text);
    QString toolTip() const;
    // The menu the click and the host's context request open; null: none.
    void setMenu(QMenu* menu);
    QMenu* menu() const { return menu_; }
    // Where the host shows the item on screen; empty when the host does not say.
    QRect geometry() const;
    void popUpStatusItemMenu(QMenu* menu);
    // Whether the picture of the host is the newest one set (nothing waits for its turn).
    bool isImageCurrent() const { return !pending_; }
    const QImage& shownImage() const { return shown_; }

  signals:
    // A click on the item (the tray's Activate).
    void activated();

  private:
    void push(const QImage& image);

    QSystemTrayIcon* tray_;
    QPointer<QMenu> menu_;
    QImage shown_;
    std::optional<QImage> pending_;
    serialclock::Timer pace_;
};

}  // namespace menuextra
