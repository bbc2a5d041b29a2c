// The dock icon's loop on the virtual clock with pictures of a registered bundle.
#include "GuiTestApp.h"
#include "SerialClock/Clock.h"
#include "StandardFolders.h"
#include "VTDockIconManager.h"
#include "VTIconViewManager.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Entry n - 1 is the colour of picture file n, so a colour read back from the icon tells which
// picture is showing. White is left out because it marks the static icon.
const QColor kFrameColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

class VTDockIconManagerTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        QImage icon(128, 128, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        fnd::Bundle::registerBundle("veltrane.skerrylink", dir.path().toStdString());
    }
    // Writes pictures 1 to count into the registered bundle's directory. count may be at most 5,
    // the number of colours.
    void writeFrames(int count) {
        for (int n = 1; n <= count; ++n) {
            QImage frame(32, 32, QImage::Format_ARGB32);
            frame.fill(kFrameColours[n - 1]);
            ASSERT_TRUE(frame.save(dir.path() + QStringLiteral("/skl_dock_icon_frame%1.png").arg(n)));
        }
    }
    // Each picture is one flat colour, so a single pixel from the middle is enough to identify it.
    static QColor iconColour() { return QApplication::windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16); }

    QTemporaryDir dir;
};

TEST_F(VTDockIconManagerTest, EightPicturesLoopAFifthOfASecondApartAndStopBringsBackTheStaticIcon) {
    writeFrames(5);
    // Declared before the manager, so the clock is destroyed after it.
    serialclock::VirtualClock clock;
    VTDockIconManager dock;
    EXPECT_TRUE(dock.isAllFramesAvailable());
    dock.startAnimation();
    // The loop runs up to 5 and back without repeating either end: eight steps, 1 2 3 4 5 4 3 2,
    // and then 1 again. The last two entries check that wrap.
    const int sequence[] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 2};
    for (int n : sequence) {
        // Stopping 1 ms short of each step pins the change to the exact tick: picture 1 comes at
        // 200 ms and not at 199, picture 2 at 400 ms.
        clock.Advance(199);
        EXPECT_NE(kFrameColours[n - 1], iconColour()) << "not before " << clock.Now() + 1 << " ms";
        clock.Advance(1);
        EXPECT_EQ(kFrameColours[n - 1], iconColour()) << "at " << clock.Now() << " ms";
    }
    dock.stopAnimation();
    EXPECT_EQ(QColor(Qt::white), iconColour());
    // -1 means that no timer is pending on the clock.
    EXPECT_EQ(-1, clock.NextDueIn());
    dock.startAnimation();
    // The loop was stopped on picture 2, so picture 1 here shows that the position was reset and
    // not resumed.
    clock.Advance(200);
    EXPECT_EQ(kFrameColours[0], iconColour()) << "a new start begins with the first picture";
}

TEST_F(VTDockIconManagerTest, ABlockedManagerStartsNothingButStillStopsAndOnePictureIsNoLoop) {
    writeFrames(1);
    serialclock::VirtualClock clock;
    VTDockIconManager dock;
    EXPECT_FALSE(dock.isAllFramesAvailable());
    dock.startAnimation();
    EXPECT_EQ(-1, clock.NextDueIn());
    EXPECT_EQ(QColor(Qt::white), iconColour());

    // The files are completed before the second manager is built; the first one was built when
    // only one picture existed.
    writeFrames(5);
    VTDockIconManager blocked;
    // Started before the block, so that the stop below has a running loop to end. The second start
    // comes while blocked and must not leave a timer behind.
    blocked.startAnimation();
    blocked.setBlocked(true);
    blocked.updateDockIconTitleForState("Connecting...", 4);
    EXPECT_EQ(QColor(Qt::white), iconColour()) << "no status picture while blocked";
    blocked.startAnimation();
    blocked.stopAnimation();
    EXPECT_EQ(-1, clock.NextDueIn());
    EXPECT_EQ(QColor(Qt::white), iconColour());
}

TEST_F(VTDockIconManagerTest, TheStatusPictureIsTheIconWithTheWordCentredBelowTheMiddle) {
    VTDockIconManager dock;
    const QImage picture = dock.statusPicture("Connecting...");
    ASSERT_EQ(QSize(128, 128), picture.size());
    // The box starts inside out, so the first dark pixel sets all four sides. If nothing dark is
    // found, bottom stays -1 and the check after the loop fails.
    int top = 128, bottom = -1, left = 128, right = -1;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "the word is drawn";
    EXPECT_GT(top, 64) << "below the middle";
    EXPECT_LT(bottom, 100);
    EXPECT_NEAR(64, (left + right) / 2.0, 4) << "centred";
    EXPECT_EQ(QColor(Qt::white), picture.pixelColor(5, 5)) << "on the static icon";
    dock.updateDockIconTitleForState("Connecting...", 4);
    // value(0) gives an invalid size for an empty list, so an icon without pictures fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(QSize(128, 128), QApplication::windowIcon().availableSizes().value(0));
}

}  // namespace

namespace {

class VTIconViewManagerTest : public appkittest::GuiTest {
  protected:
    static QImage picture(QColor colour) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    QColor shown() const { return logo->pixmap().toImage().pixelColor(4, 4); }
    void SetUp() override {
        GuiTest::SetUp();
        logo = new QLabel;
    }
    QLabel* logo = nullptr;
};

TEST_F(VTIconViewManagerTest, TheLogoChangesEveryFifthOfASecondAndStopsOnTheDefaultPicture) {
    serialclock::VirtualClock clock;
    VTIconViewManager manager(logo);
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) manager.addImage(picture(c));
    // These three calls must leave red, green, blue. Had the null picture been kept at index 3,
    // yellow would go in at 4 and move down to 3 with the removal, and the fourth tick would show
    // yellow instead of red.
    manager.addImage(QImage());
    manager.insertImageAtIndex(picture(Qt::yellow), 4);
    manager.removeObjectAtIndex(3);
    manager.setDefaultIndex(0);
    manager.setAnimates(true);
    // Switching on twice must not add a second timer, which would move the logo two pictures per
    // 200 ms.
    manager.setAnimates(true);
    const QColor loop[] = {Qt::red, Qt::green, Qt::blue, Qt::red};
    for (QColor c : loop) {
        clock.Advance(200);
        EXPECT_EQ(c, shown()) << clock.Now();
    }
    // The fifth tick moves the loop on from red, so the red seen after stopping comes from the
    // default index and not from the last step.
    clock.Advance(200);
    manager.setAnimates(false);
    EXPECT_EQ(QColor(Qt::red), shown());
    EXPECT_EQ(-1, clock.NextDueIn()) << "one timer only, and it is gone";

    manager.removeObjectAtIndex(0);
    manager.setEnabled(false);
    manager.addImage(picture(Qt::yellow));
    manager.setAnimates(true);
    EXPECT_EQ(-1, clock.NextDueIn());
    manager.setHidden(true);
    EXPECT_TRUE(manager.isHidden());
}

}  // namespace
