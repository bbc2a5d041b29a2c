#pragma once
// What the menu-bar item shows: its width (22 icon only, 100 scrolling status, text width + 22
// static connection time), the animated way between widths, the scrolling offset, the time text
// and the 100 x 22 picture drawn from the icon and the text. Timers run on the active clock.
#include "SerialClock/Timer.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class VTSKLMenuExtraDisplay : public QObject {
    Q_OBJECT
  public:
    static constexpr int kIconWidth = 22;
    static constexpr int kScrollWidth = 100;
    static constexpr int kImageHeight = 22;

    // preference(key): the boolean preference; interval(): the connection's age in seconds.
    VTSKLMenuExtraDisplay(QImage icon, QFont font, std::function<bool(const char*)> preference,
                          std::function<double()> interval);

    int width() const { return width_; }
    const std::optional<QString>& statusString() const { return statusString_; }
    double windowOffset() const { return windowOffset_; }
    bool isScrolling() const { return statusAnimationTimer.Mode() != serialclock::Timer::ModeOff; }
    bool showsConnectionTime() const { return connectionTimer.Mode() != serialclock::Timer::ModeOff; }
    const QFont& fontAttrs() const { return font; }

    // The icon at width 22, else the rendered picture.
    QImage image();
    QImage renderExtraImage();

    void updateStatus(const std::optional<QString>& text);
    void startStatusAnimation();
    void stopStatusAnimation();
    void showStatus();
    void resizeExtraViewWithWidth(int target);
    void startConnectionTimer();
    void stopConnectionTimer();
    // The status keeps scrolling 4 s (an error's text), then the item is the icon again.
    void stopStatusAnimationLater();
    void cancelStopTimer() { stopTimer.SetMode(serialclock::Timer::ModeOff); }

  signals:
    // The picture changed: draw it again.
    void changed();
    // One step of the width animation was taken.
    void widthChanged(int width);

  private:
    void renderExtraView();
    void resizeExtraView();
    void fireConnectionTimeUpdate();
    QImage imageForString(const QString& text) const;
    double textWidth(const QString& text) const;

    QImage sklIcon;
    QFont font;
    std::function<bool(const char*)> preference;
    std::function<double()> interval;
    std::optional<QString> statusString_;
    QImage statusStringImage;
    QImage renderedImage;
    int width_ = kIconWidth;
    int targetWidth = kIconWidth;
    double windowOffset_ = 0;
    serialclock::Timer statusAnimationTimer;
    serialclock::Timer resizeTimer;
    serialclock::Timer stopTimer;
    serialclock::Timer connectionTimer;
};
