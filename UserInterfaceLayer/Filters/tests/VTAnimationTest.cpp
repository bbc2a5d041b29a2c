// The frame clock on the virtual clock: frame count, progress values and their times.
#include "VTAnimation.h"

#include "SerialClock/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps one record for each progress value the run sets: the value, the virtual time and whether
// the run was still marked as animating.
class RecordingAnimation : public VTAnimation {
  public:
    RecordingAnimation(double duration, serialclock::VirtualClock& clock) : VTAnimation(duration), clock(clock) {}
    void setCurrentProgress(double progress) override {
        VTAnimation::setCurrentProgress(progress);
        frames.push_back({progress, clock.Now(), isAnimating()});
        if (stopAtFrame == frames.size()) stopAnimation();
    }
    struct Frame {
        double progress;
        qint64 at;
        bool animating;
    };
    std::vector<Frame> frames;
    // Compared with the count of frames after the push, so it counts from 1; 0 matches no frame
    // and lets the run go through.
    size_t stopAtFrame = 0;
    serialclock::VirtualClock& clock;
};

TEST(VTAnimation, FramesAreFrameRateTimesDurationCutToWholeFramesEachAFrameIntervalApart) {
    // clang-format off
    const struct { double fps; double duration; size_t frames; double step; } cases[] = {
        {20.0, 1.0,  20, 0.05},
        {20.0, 0.33, 6,  1 / 6.6},
        {10.0, 0.5,  5,  0.2},
        {20.0, 0.04, 0,  0},
    };
    // clang-format on
    for (const auto& c : cases) {
        serialclock::VirtualClock clock;
        RecordingAnimation animation(c.duration, clock);
        animation.setFrameRate(c.fps);
        // The run without frames must leave this value standing; its own record is dropped so that
        // only the run's frames are counted.
        animation.setCurrentProgress(0.5);
        animation.frames.clear();
        animation.startAnimation();
        ASSERT_EQ(c.frames, animation.frames.size()) << c.fps << " x " << c.duration;
        for (size_t i = 0; i < c.frames; ++i) {
            // At 20 frames a second 0.33 s makes 6.6 frames, cut to 6: five steps of 1/6.6 reach
            // about 0.758, then the last frame goes straight to 1.
            const double expected = i + 1 == c.frames ? 1.0 : (i + 1) * c.step;
            EXPECT_NEAR(expected, animation.frames[i].progress, 1e-9) << "frame " << i + 1;
            EXPECT_EQ(qint64(i * 1000 / c.fps), animation.frames[i].at) << "frame " << i + 1;
            EXPECT_TRUE(animation.frames[i].animating);
        }
        // The run lasts one interval beyond its last frame: 20 frames at 20 a second end at 1000
        // ms, the last one shown at 950.
        EXPECT_EQ(qint64(c.frames * 1000 / c.fps), clock.Now());
        EXPECT_FALSE(animation.isAnimating());
        EXPECT_DOUBLE_EQ(c.frames ? 1.0 : 0.5, animation.currentValue());
    }
}

TEST(VTAnimation, StopDuringARunClearsTheFlagOnly) {
    serialclock::VirtualClock clock;
    RecordingAnimation animation(1.0, clock);
    animation.stopAtFrame = 2;
    animation.startAnimation();
    ASSERT_EQ(20u, animation.frames.size());
    // The record is made before the stop, so the second frame still counts as animating; the flag
    // is down from the third on, yet all 20 frames come.
    EXPECT_TRUE(animation.frames[1].animating);
    EXPECT_FALSE(animation.frames[2].animating);
    EXPECT_DOUBLE_EQ(1.0, animation.currentProgress());
}

}  // namespace
