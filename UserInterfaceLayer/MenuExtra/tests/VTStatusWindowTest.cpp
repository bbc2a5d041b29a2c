// The status window: bars for the progress, the roll down from and up to its top edge, and a
// click that closes it and tells the delegate.
#include "GuiTestApp.h"
#include "VTLevelIndicator.h"
#include "VTStatusWindowController.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fixture is itself the window's delegate and counts the closes it is told of.
class StatusWindowTest : public appkittest::GuiTest, public VTStatusWindowDelegate {
  protected:
    void statusWindowWillClose() override { ++closes; }
    // Returns as soon as no animation runs, so it must be called after the roll has been started.
    static bool rolled(VTStatusWindow& w) {
        return QTest::qWaitFor([&] { return !w.isAnimating(); }, 5000);
    }
    int closes = 0;
};

// The share is cut to whole bars, never rounded up: 0.04 * 20 = 0.8 lights none and 0.99 * 20 =
// 19.8 lights 19. Fractions below 0 or above 1 give the nearest end of the scale.
TEST_F(StatusWindowTest, TheProgressLightsItsShareOf20Bars) {
    VTStatusWindowController controller;
    EXPECT_EQ(controller.progress().getMaxValue(), 20u);
    // clang-format off
    const struct { float fraction; quint32 bars; } cases[] = {
        {0.8f, 16}, {1.0f, 20}, {1.5f, 20}, {0.0f, 0}, {-0.3f, 0}, {0.04f, 0}, {0.05f, 1}, {0.99f, 19},
    };
    // clang-format on
    for (const auto& c : cases) {
        controller.updateProgress(c.fraction);
        EXPECT_EQ(controller.progress().getValue(), c.bars) << c.fraction;
    }
    controller.updateStatusWith(QStringLiteral("<b>Searching network...</b>"));
    EXPECT_EQ(controller.text().text(), QStringLiteral("<b>Searching network...</b>"));
    // Plain text keeps the tags as characters on screen instead of turning them into bold type.
    EXPECT_EQ(controller.text().textFormat(), Qt::PlainText);
}

TEST_F(StatusWindowTest, ItRollsDownAndUpWithItsTopEdgeInPlace) {
    VTStatusWindowController controller;
    VTStatusWindow& window = controller.window();
    EXPECT_EQ(window.geometry().size(), QSize(20, 10)) << "it starts rolled up";
    const QSize full = window.maxSize();
    EXPECT_GT(full.width(), 20);
    EXPECT_GT(full.height(), 10);

    window.move(300, 40);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(rolled(window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(QPoint(300, 40), full));

    window.rollUpAndClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(window.geometry(), QRect(300, 40, 20, 10));
    // -1 gives the frame for rolling down and +1 the one for rolling up. Both keep the top left
    // corner at (300, 40).
    EXPECT_EQ(window.updateFrameWithDirection(-1), QRect(QPoint(300, 40), full));
    EXPECT_EQ(window.updateFrameWithDirection(+1), QRect(300, 40, 20, 10));
}

TEST_F(StatusWindowTest, AClickClosesItAndTheDelegateHearsOfIt) {
    VTStatusWindowController controller;
    controller.setDelegate(this);
    VTStatusWindow& window = controller.window();
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(rolled(window));
    // The point (30, 20) lies outside the rolled-up 20 x 10 window, so the click has to wait for
    // the full size.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(30, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(closes, 1);

    // Shown again, it rolls down once more.
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(rolled(window));
    EXPECT_EQ(window.geometry().size(), window.maxSize());
    window.rollUpAndClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    // Closing by rollUpAndClose() is reported just like the click, which brings the count from 1
    // to 2.
    EXPECT_EQ(closes, 2);
}

}  // namespace
