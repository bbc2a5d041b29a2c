// A status item hands the host at most ten pictures a second: a burst shows its first picture
// at once and its newest 0.1 s later, the ones between never.
#include "GuiTestApp.h"
#include "SerialClock/Clock.h"
#include "StatusItem.h"

#include <gtest/gtest.h>

namespace {

QImage filled(QColor color) {
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class StatusItemTest : public appkittest::GuiTest {};

TEST_F(StatusItemTest, PicturesReachTheHostAtMostTenTimesASecond) {
    serialclock::VirtualClock clock;
    menuextra::StatusItem item;
    const QImage a = filled(Qt::red), b = filled(Qt::green), c = filled(Qt::blue), d = filled(Qt::yellow);
    item.setImage(a);
    EXPECT_EQ(item.shownImage(), a) << "the first picture at once";
    item.setImage(b);
    item.setImage(c);
    EXPECT_EQ(item.shownImage(), a);
    EXPECT_FALSE(item.isImageCurrent());
    clock.Advance(99);
    EXPECT_EQ(item.shownImage(), a);
    clock.Advance(1);
    EXPECT_EQ(item.shownImage(), c) << "the newest of the burst";
    EXPECT_TRUE(item.isImageCurrent());
    clock.Advance(100);
    item.setImage(d);
    EXPECT_EQ(item.shownImage(), d) << "after a quiet 0.1 s a picture goes at once";
}

}  // namespace
