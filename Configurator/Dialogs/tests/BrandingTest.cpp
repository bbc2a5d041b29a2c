// The distributor's branding drawings: a text in a box and a picture on a canvas.
#include "../../tests/TestApplication.h"
#include "Canvas.h"
#include "DrawBox.h"
#include "DrawIcon.h"
#include "FolderItem.h"
#include "Picture.h"
#include "RuntimeExceptions.h"
#include "StaticText.h"
#include "Window.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Gives each test a window with a canvas of 200 by 100 at (10, 20) and a temporary folder with one
// readable picture and one text file. The folder is declared before the window, so it is destroyed
// after it.
class BrandingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Widgets need the application object, so this comes before the window is made.
        configuratortest::app();
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<rb::Window>(QStringLiteral("Fenster6"));
        canvas = new rb::Canvas(*window, {QStringLiteral("CanvasMainLogo"), {10, 20, 200, 100}});
        // The picture's 120 by 60 differs from both the canvas and the cut size, so the resulting
        // bounds tell which of the three was used.
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        // One blue pixel in the red area marks the top left corner. PNG is lossless, so its colour
        // can be compared exactly.
        image.setPixel(0, 0, qRgb(0, 0, 255));
        ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("logo.png"))));
        QFile text(dir.filePath(QStringLiteral("logo.txt")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    // DrawIcon is given classic paths here, so the POSIX path of the temporary folder is converted
    // first.
    QString classic(const char* name) const {
        return rb::ClassicPath::FromPOSIX(dir.filePath(QString::fromLatin1(name)), false);
    }
    QTemporaryDir dir;
    std::unique_ptr<rb::Window> window;
    rb::Canvas* canvas;
};

// The frame switch alone gives the canvas the picture's 120 by 60, and scaling the image alone
// leaves it at 200 by 100. Adding the cut gives 50 by 40 in both cases. The position (10, 20) does
// not change in any case.
TEST_F(BrandingTest, TheSwitchesSizeTheCanvasAndThePictureBecomesItsBackdrop) {
    struct Case {
        bool frame;
        bool scaleImage;
        bool cut;
        QRect canvas;
    } cases[] = {
        {true, false, false, {10, 20, 120, 60}},   {true, false, true, {10, 20, 50, 40}},
        {false, true, false, {10, 20, 200, 100}},  {false, true, true, {10, 20, 50, 40}},
        {false, false, false, {10, 20, 200, 100}},
    };
    for (const auto& c : cases) {
        // Undoes the size and the backdrop of the previous case, so that each case starts alike.
        canvas->SetBounds({10, 20, 200, 100});
        canvas->SetBackdrop(nullptr);
        DrawIcon icon(classic("logo.png"), canvas);
        icon.AutoScaleFrame = c.frame;
        icon.AutoscaleImage = c.scaleImage;
        icon.cut = c.cut;
        icon.cut_width = 50;
        icon.cut_heigth = 40;
        icon.ShowIcon();
        EXPECT_EQ(canvas->Bounds(), c.canvas) << c.frame << c.scaleImage << c.cut;
        ASSERT_TRUE(canvas->Backdrop());
        // Shown unscaled from the corner, clipped by the canvas.
        EXPECT_EQ(canvas->Backdrop()->Width(), 120);
        EXPECT_EQ(canvas->grab().toImage().pixel(0, 0), qRgb(0, 0, 255));
        // A second call must not change the bounds again.
        icon.ShowIcon();
        EXPECT_EQ(canvas->Bounds(), c.canvas);
    }
}

TEST_F(BrandingTest, WithoutAPictureOnlyTheCutApplies) {
    DrawIcon notAPicture(classic("logo.txt"), canvas);
    notAPicture.cut = true;
    notAPicture.cut_width = 30;
    // A negative size is taken as 0, so the canvas becomes 30 wide and 0 high.
    notAPicture.cut_heigth = -5;
    notAPicture.ShowIcon();
    EXPECT_EQ(canvas->Bounds(), QRect(10, 20, 30, 0));
    EXPECT_FALSE(canvas->Backdrop());

    canvas->SetBounds({10, 20, 200, 100});
    // Unlike the unreadable file above, a path that does not resolve leaves even the cut without
    // effect: the bounds stay and mycavas is null.
    DrawIcon unresolved(QStringLiteral("NoSuchVolume:nowhere:logo.png"), canvas);
    unresolved.cut = true;
    unresolved.AutoScaleFrame = true;
    unresolved.ShowIcon();
    EXPECT_EQ(canvas->Bounds(), QRect(10, 20, 200, 100));
    EXPECT_EQ(unresolved.mycavas, nullptr);

    // Any value but 0 counts as true, negative ones included.
    EXPECT_TRUE(DrawIcon::int2bool(-1));
    EXPECT_TRUE(DrawIcon::int2bool(2));
    EXPECT_FALSE(DrawIcon::int2bool(0));
}

TEST_F(BrandingTest, BoxMovesAndSizesItsLabel) {
    auto* label = new rb::StaticText(*window, {QStringLiteral("StaticTextSupportZ1"), {40, 50, 60, 20}});
    // With no position or size set, the label shrinks from 60 by 20 to an empty rectangle at (0,
    // 0), but still receives the text.
    DrawBox unset(QStringLiteral("Support"), label);
    unset.ShowBox();
    EXPECT_EQ(label->Bounds(), QRect(0, 0, 0, 0));
    EXPECT_EQ(label->Text(), QStringLiteral("Support"));
    DrawBox box(QStringLiteral("Hotline"), label);
    box.iX = 5;
    box.iY = 7;
    box.iWidth = 300;
    // A negative height becomes 0 here as well, while the other three values are taken over as
    // they are.
    box.iHeight = -3;
    box.ShowBox();
    EXPECT_EQ(label->Bounds(), QRect(5, 7, 300, 0));
    // A box without a label can be made; only showing it throws.
    DrawBox none(QStringLiteral("x"), nullptr);
    EXPECT_THROW(none.ShowBox(), rb::NilObjectException);
}

}  // namespace
