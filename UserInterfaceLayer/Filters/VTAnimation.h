#pragma once
// A blocking frame clock: steps a progress value from 0 to 1 at a frame rate over a duration and
// hands each step to setCurrentProgress. It waits on the suite's clock, so painting and timers go
// on between frames while user input waits.
#include <QObject>

class VTAnimation : public QObject {
    Q_OBJECT
  public:
    explicit VTAnimation(double duration, QObject* parent = nullptr) : QObject(parent), _duration(duration) {}

    double duration() const { return _duration; }
    void setDuration(double seconds) { _duration = seconds; }
    double frameRate() const { return fps; }
    void setFrameRate(double framesPerSecond) { fps = framesPerSecond; }
    QObject* delegate() const { return _delegate; }
    void setDelegate(QObject* receiver) { _delegate = receiver; }

    // The frames of a run: the duration's worth at the frame rate.
    long frameCount() const;
    // Runs every frame before it returns.
    void startAnimation();
    // Clears the flag only: a running frame loop is not cut short.
    void stopAnimation() { animating = false; }
    bool isAnimating() const { return animating; }
    double currentProgress() const { return progressValue; }
    double currentValue() const { return progressValue; }
    virtual void setCurrentProgress(double progress) { progressValue = progress; }

  private:
    void _animateWithBlocking();

    double _duration;
    double fps = 20.0;
    QObject* _delegate = nullptr;
    double progressValue = 0.0;
    bool animating = false;
};
