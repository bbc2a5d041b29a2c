// The menu-bar item's picture on a virtual clock: widths and their animation, the scrolling
// status text, the time text and the pixels of the 100 x 22 picture.
#include "GuiTestApp.h"
#include "SerialClock/Clock.h"
#include "VTNetWorker.h"
#include "VTSKLMenuExtraDisplay.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The display gets its preferences and the connection age through two lambdas that read the
// members below, so a test changes prefs or age and the display sees the new value when it next
// asks. Time moves only through clock.Advance, which makes step times exact to the millisecond.
class DisplayTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        icon.fill(QColor(255, 0, 0));
        font.setPixelSize(12);
        // A key absent from prefs counts as true, so a test names only the preferences it switches
        // off.
        display = std::make_unique<VTSKLMenuExtraDisplay>(
            icon, font, [this](const char* key) { return prefs.count(key) ? prefs[key] : true; },
            [this] { return age; });
        // Records the virtual time and the new width of each change, so that a test can check both
        // the pace and the size of the steps.
        QObject::connect(display.get(), &VTSKLMenuExtraDisplay::widthChanged, [this](int w) {
            steps.push_back({clock.Now(), w});
        });
    }
    // The result can have a fraction. The tests cut it off for the item's width and round it up
    // for the length of the scrolled text.
    double textWidth(const QString& text) const { return QFontMetricsF(font).horizontalAdvance(text); }
    // Columns of the picture in which some pixel is dark (text), from x.
    static std::vector<int> darkColumns(const QImage& image, int from, int to) {
        // The icon is filled with red 255, so its pixels fail the test for red below 100 and only
        // the text counts. The column at "to" is not included.
        std::vector<int> columns;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) < 100) {
                    columns.push_back(x);
                    // One dark pixel settles the column. Columns are thus listed once and in
                    // rising order, which lets the tests compare two lists index by index.
                    break;
                }
        return columns;
    }

    // Declared before the display, so it is destroyed after it.
    serialclock::VirtualClock clock;
    QImage icon{16, 16, QImage::Format_ARGB32_Premultiplied};
    QFont font;
    std::map<std::string, bool> prefs;
    // In seconds. Advancing the clock does not change it; a test sets it by hand.
    double age = 0;
    std::unique_ptr<VTSKLMenuExtraDisplay> display;
    std::vector<std::pair<qint64, int>> steps;
};

// The way from 22 to 100 is 78 points, so 26 steps of 3. The first comes at 100 ms and the last at
// 100 + 30 * 25 = 850 ms, well inside the 1099 ms the test lets pass.
TEST_F(DisplayTest, ScrollingGrowsTheItemFrom22To100In3PointStepsAndBackToTheIcon) {
    EXPECT_EQ(display->width(), 22);
    EXPECT_EQ(display->image(), icon) << "at 22 the item is the icon";
    display->startStatusAnimation();
    display->updateStatus(QStringLiteral("Core Init..."));
    clock.Advance(99);
    EXPECT_TRUE(steps.empty()) << "the first step comes after 0.1 s";
    clock.Advance(1000);
    ASSERT_EQ(steps.size(), 26u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].first, 100 + 30 * qint64(i));
        EXPECT_EQ(steps[i].second, 25 + 3 * int(i));
    }
    EXPECT_EQ(display->width(), 100);
    EXPECT_EQ(display->image().size(), QSize(100, 22));
    // 1099 ms hold 36 scroll ticks of 30 ms. The offset starts again at 0 after the text's width
    // plus 20, so the text must be long enough not to have wrapped by then.
    EXPECT_GT(display->windowOffset(), 30) << "one point every 0.03 s";

    // Emptied so that the front entry is the first step of the shrinking, 100 - 3 = 97.
    steps.clear();
    display->stopStatusAnimation();
    clock.Advance(1000);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().second, 97);
    EXPECT_EQ(display->width(), 22);
    EXPECT_FALSE(display->isScrolling());
}

TEST_F(DisplayTest, TheStatusPreferenceOffKeepsTheIcon) {
    prefs["MenuExtraShowConnectionStatus"] = false;
    display->startStatusAnimation();
    // Far longer than the 850 ms in which the item would have reached its full width.
    clock.Advance(2000);
    EXPECT_FALSE(display->isScrolling());
    EXPECT_EQ(display->width(), 22);
}

TEST_F(DisplayTest, TheConnectionTimeIsTheTextWidthPlus22AndTicksEverySecond) {
    // 3725 s are 3600 + 2 * 60 + 5, hence 01:02:05.
    age = 3725;
    display->startConnectionTimer();
    ASSERT_EQ(display->statusString(), QStringLiteral("01:02:05")) << "one update at once";
    // The age stays at 3725, so the text keeps its width while the item's animation catches up
    // with it.
    clock.Advance(3000);
    EXPECT_EQ(display->width(), int(textWidth(QStringLiteral("01:02:05")) + 22));
    // 86400 + 3600 + 60 + 1: one of each unit, hence 01:01:01:01.
    age = 90061;  // above a day: days in front
    clock.Advance(1000);
    EXPECT_EQ(display->statusString(), copyReadableTimeIntervalString(90061));
    EXPECT_EQ(display->statusString(), QStringLiteral("01:01:01:01"));
    clock.Advance(2000);
    EXPECT_EQ(display->width(), int(textWidth(*display->statusString()) + 22));

    prefs["MenuExtraShowConnectionTime"] = false;
    clock.Advance(1000);
    EXPECT_FALSE(display->statusString()) << "the tick clears the text when the preference is off";

    display->stopConnectionTimer();
    // Switched on again first, so that only the stopped timer can be the reason for the missing
    // text.
    prefs["MenuExtraShowConnectionTime"] = true;
    clock.Advance(5000);
    EXPECT_FALSE(display->statusString()) << "a stopped timer shows nothing";
}

TEST_F(DisplayTest, AnErrorKeepsScrollingFor4SecondsThenTheIcon) {
    display->startStatusAnimation();
    display->updateStatus(QStringLiteral("Init Error!!!"));
    display->stopStatusAnimationLater();
    // One millisecond before the end, to pin the 4 s exactly. The width reached 100 long before.
    clock.Advance(3999);
    EXPECT_TRUE(display->isScrolling());
    EXPECT_EQ(display->width(), 100);
    clock.Advance(1);
    EXPECT_FALSE(display->isScrolling());
    clock.Advance(1000);
    EXPECT_EQ(display->width(), 22);

    // A new operation within the 4 s cancels the pending end.
    display->startStatusAnimation();
    display->stopStatusAnimationLater();
    clock.Advance(2000);
    display->cancelStopTimer();
    // 7 s after the stop was asked for, past the 4 s at which it would have come.
    clock.Advance(5000);
    EXPECT_TRUE(display->isScrolling());
}

TEST_F(DisplayTest, ThePictureHasTheIconAtTheLeftAndTheTextTwiceWithA20PointGap) {
    const QString text = QStringLiteral("Wait");
    const int W = int(std::ceil(textWidth(text)));
    // The text has 100 - 22 = 78 points of room, and the second copy starts W + 20 into it.
    ASSERT_LT(W + 20, 78) << "a short text is drawn twice";
    display->startStatusAnimation();
    display->updateStatus(text);
    clock.Advance(1000);
    const QImage first = display->renderExtraImage();

    // The icon: x 0..15, rows 3..18, nothing of it above or below.
    EXPECT_EQ(first.pixelColor(0, 3), QColor(255, 0, 0));
    EXPECT_EQ(first.pixelColor(15, 18), QColor(255, 0, 0));
    // The 16 rows of the icon are centred in 22, which leaves 3 empty rows above (0 to 2) and 3
    // below (19 to 21).
    EXPECT_EQ(qAlpha(first.pixel(8, 2)), 0);
    EXPECT_EQ(qAlpha(first.pixel(8, 19)), 0);
    EXPECT_EQ(qAlpha(first.pixel(19, 10)), 0) << "nothing between the icon and the text";
    EXPECT_EQ(first.size(), QSize(100, 22));
}

TEST_F(DisplayTest, TheTextScrollsLeftOnePointPerTickAndRepeatsAfterItsGap) {
    const QString text = QStringLiteral("Wait");
    const double W = std::ceil(textWidth(text));
    // The animation is not started, so the offset stays 0. renderExtraImage still gives the full
    // 100 points, although the item itself has not grown.
    display->updateStatus(text);
    // At offset 0 the text starts at x 22 and again at x W + 42.
    const QImage at0 = display->renderExtraImage();
    const std::vector<int> copy1 = darkColumns(at0, 22, int(22 + W));
    const std::vector<int> copy2 = darkColumns(at0, int(W + 42), 100);
    ASSERT_FALSE(copy1.empty());
    // Equal counts need the second copy to fit whole: 2 * W + 42 may be at most 100, so W at most
    // 29.
    ASSERT_EQ(copy1.size(), copy2.size());
    for (size_t i = 0; i < copy1.size(); ++i) EXPECT_EQ(copy2[i] - copy1[i], int(W + 20));
    EXPECT_TRUE(darkColumns(at0, int(22 + W), int(W + 42)).empty()) << "the gap is empty";

    // Five ticks of 0.03 s: everything moved five points left.
    display->startStatusAnimation();
    clock.Advance(150);
    ASSERT_EQ(display->windowOffset(), 5);
    const QImage at5 = display->renderExtraImage();
    std::vector<int> moved;
    // Starts at 27 because columns 22 to 26 have moved out past the text's left edge. The
    // comparison ends at 95 because columns 95 to 99 now show what lay beyond the picture before.
    for (int x : darkColumns(at0, 27, 100)) moved.push_back(x - 5);
    EXPECT_EQ(darkColumns(at5, 22, 95), moved);

    // One whole turn (text and gap) later the picture is the first one again.
    clock.Advance(qint64(W + 20 - 5) * 30);
    // With the 5 ticks from before, W + 20 ticks have passed. For W = 25 that is 40 more ticks, or
    // 1200 ms, and offset 45 becomes 0 again.
    const QImage turned = display->renderExtraImage();
    EXPECT_EQ(display->windowOffset(), 0);
    EXPECT_EQ(darkColumns(turned, 0, 100), darkColumns(at0, 0, 100));
}

}  // namespace
