#pragma once
// A small frameless window that rolls down from its top edge when shown and rolls back up
// before it closes; a click closes it. Kept for the next showing.
#include <QPropertyAnimation>
#include <QSize>
#include <QWidget>

#include <functional>

class VTStatusWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRolledUpWidth = 20;
    static constexpr int kRolledUpHeight = 10;

    // The content size given is the rolled-down size.
    explicit VTStatusWindow(const QSize& contentSize);

    QSize maxSize() const { return _extendedSize; }
    // The rolled-down (-1) or rolled-up (+1) frame from the current one; the top edge stays.
    QRect updateFrameWithDirection(int direction) const;
    void makeKeyAndOrderFront();
    // Rolls up, then closes.
    void rollUpAndClose();
    bool isAnimating() const { return roll.state() == QAbstractAnimation::Running; }

    std::function<void()> onClose;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void animateTo(const QRect& frame);

    QSize _extendedSize;
    QPropertyAnimation roll;
    bool closing = false;
};
