/*
 * Runs the whole animation inside startAnimation, handing each step to the virtual
 * setCurrentProgress, where a subclass can draw, and then waiting out the rest of the frame.
 */
#include "VTAnimation.h"

#include "SerialClock/Clock.h"

void VTAnimation::startAnimation() {
    animating = true;
    _animateWithBlocking();
    animating = false;
}

long VTAnimation::frameCount() const {
    const double p = fps * _duration;
    return p < 1.0 ? 0 : static_cast<long>(p);
}

void VTAnimation::_animateWithBlocking() {
    const double p = fps * _duration;
    const long frames = frameCount();
    serialclock::Clock& clock = serialclock::Clock::Active();
    for (long i = 1; i <= frames; ++i) {
        const qint64 deadline = clock.Microseconds() + static_cast<qint64>(1e6 / fps);
        // The last step is set to 1.0 outright: at 20 frames a second over 0.52 s, p is 10.4, and
        // 10 / 10.4 would stop at 0.96.
        setCurrentProgress(i == frames ? 1.0 : i / p);
        const qint64 remaining = deadline - clock.Microseconds();
        // Rounds up to whole milliseconds: 49200 microseconds wait 50. A step that took longer
        // than its frame is followed by no wait.
        if (remaining > 0) clock.Wait((remaining + 999) / 1000);
    }
}
