#pragma once
// The dock icon (the application's window icon): a loop of pictures while connected, the static
// icon otherwise, and the icon with a status word while connecting or disconnecting.
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace serialclock {
class Timer;
}

class VTDockIconManager {
  public:
    VTDockIconManager();
    ~VTDockIconManager();

    bool isAllFramesAvailable() const { return sklDockIconFrames.size() > 1; }
    void startAnimation();
    void stopAnimation();
    void updateDockIcon();
    // The state does not change the picture.
    void updateDockIconTitleForState(const QString& title, unsigned state);
    bool isBlocked() const { return blocked; }
    void setBlocked(bool block) { blocked = block; }

    // The static icon with `title` written on it, 128 by 128 points.
    QImage statusPicture(const QString& title) const;
    // The pictures of the loop, by name.
    static QStringList frameNames();

  private:
    QIcon mainStaticAppIcon;
    QList<QImage> sklDockIconFrames;
    std::unique_ptr<serialclock::Timer> updateDockIconTimer;
    int curFrame = 0;
    bool blocked = false;
};
