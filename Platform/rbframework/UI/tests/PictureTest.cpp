// Pictures from files and of a size, filled and drawn scaled; white made
// transparent; the dock tile; pictures shown by windows and controls.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "DockTile.h"
#include "Picture.h"
#include "SampleWindow.h"
#include "UiTestApp.h"
#include "WindowGrab.h"

using namespace rbtest;

namespace {
// Screens of 16-bit depth round colours a little.
::testing::AssertionResult Near(const QColor& got, const QColor& want) {
  // Adds up the differences of the three channels and allows 12 in all. With 5 bits for red, 200
  // can come back as 206, which gives a difference of 6 and still passes.
  const int d =
      std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue());
  if (d <= 12) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.name().toStdString() << " is not near " << want.name().toStdString();
}
}  // namespace

class PictureTest : public UiTest {
 protected:
  // Created anew for each test and deleted with its files when the test ends.
  QTemporaryDir dir;
};

TEST_F(PictureTest, OpenGivesNoPictureForMissingOrForeignFiles) {
  EXPECT_EQ(rb::Picture::Open(dir.filePath(QStringLiteral("none.png"))), nullptr);
  // The name says PNG but the bytes are plain text, so Open must judge the content and give null.
  // The file is closed first, so that the text is really on disk.
  QFile text(dir.filePath(QStringLiteral("logo.png")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("this is no picture");
  text.close();
  EXPECT_EQ(rb::Picture::Open(text.fileName()), nullptr);

  rb::Picture made(30, 20);
  made.Fill(Qt::red);
  // PNG loses nothing, so the colour read back can be compared exactly, without Near.
  const QString path = dir.filePath(QStringLiteral("red.png"));
  ASSERT_TRUE(made.Image().save(path));
  auto opened = rb::Picture::Open(path);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Width(), 30);
  EXPECT_EQ(opened->Height(), 20);
  EXPECT_EQ(opened->Image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(PictureTest, NewPictureFillDrawScaledAndTransparency) {
  rb::Picture sixteen(200, 200, 16);
  EXPECT_EQ(sixteen.Depth(), 16);
  // A new picture starts out white. The next check reads (199, 199), the last pixel of a 200 by
  // 200 picture, to see that Fill reaches the far corner.
  EXPECT_EQ(sixteen.Image().pixelColor(0, 0), QColor(Qt::white));
  sixteen.Fill(QColor(0, 0, 255));
  EXPECT_EQ(sixteen.Image().pixelColor(199, 199), QColor(0, 0, 255));

  rb::Picture canvas(40, 40);
  canvas.FillRect(Qt::black, 0, 0, 10, 10);
  EXPECT_EQ(canvas.Image().pixelColor(5, 5), QColor(Qt::black));
  EXPECT_EQ(canvas.Image().pixelColor(15, 15), QColor(Qt::white));
  rb::Picture small(4, 4);
  small.Fill(Qt::green);
  // The 4 by 4 picture is stretched to 20 by 20 at (20, 20), so it covers 20 to 39 both ways: (38,
  // 38) is green and (18, 18) is untouched.
  canvas.DrawPicture(small, 20, 20, 20, 20);
  EXPECT_EQ(canvas.Image().pixelColor(38, 38), QColor(Qt::green));
  EXPECT_EQ(canvas.Image().pixelColor(18, 18), QColor(Qt::white));

  // The same white pixel is read before and after SetTransparent: its alpha goes from 255 to 0,
  // while the black one at (5, 5) stays opaque.
  EXPECT_EQ(qAlpha(canvas.Shown().toImage().pixel(15, 15)), 255);
  canvas.SetTransparent(1);
  const QImage shown = canvas.Shown().toImage();
  EXPECT_EQ(qAlpha(shown.pixel(15, 15)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(5, 5)), 255);
}

TEST_F(PictureTest, DockTileBackdropsAndBevelIconAreShown) {
  auto tile = std::make_shared<rb::Picture>(32, 32);
  tile->Fill(Qt::darkCyan);
  rb::DockTile::SetIcon(tile);
  EXPECT_EQ(rb::DockTile::Icon(), tile);
  EXPECT_FALSE(QApplication::windowIcon().isNull());

  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto logo = std::make_shared<rb::Picture>(60, 60);
  logo->Fill(QColor(200, 0, 0));
  w.Find<rb::Canvas>(QStringLiteral("CanvasMainLogo"))->SetBackdrop(logo);
  auto fill = std::make_shared<rb::Picture>(200, 200, 16);
  fill->Fill(QColor(0, 160, 0));
  auto* bevel = w.Find<rb::BevelButton>(QStringLiteral("bevelButtonQVConnectLow"));
  bevel->SetIcon(fill);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  const QImage image = rb::GrabWidget(w);
  // The canvas covers 400 to 459 across and 20 to 79 down, so this is its middle. The bevel button
  // is read near its corner, away from the middle of its face.
  EXPECT_TRUE(Near(image.pixelColor(430, 50), QColor(200, 0, 0)));
  EXPECT_TRUE(Near(image.pixelColor(bevel->Left() + 10, bevel->Top() + 5), QColor(0, 160, 0)));
  // The icon is held by the class and not by an object, so it is taken back here to keep it from
  // later tests.
  rb::DockTile::SetIcon(nullptr);
}

TEST_F(PictureTest, WindowBackdropAndBackColour) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  w.SetBackColor(QColor(250, 250, 0));
  // The sample controls start at x 15 or further right, so the pixel at (5, 345) shows the
  // window's own ground near its lower edge.
  EXPECT_TRUE(Near(rb::GrabWidget(w).pixelColor(5, 345), QColor(250, 250, 0)));
  auto backdrop = std::make_shared<rb::Picture>(40, 40);
  backdrop->Fill(QColor(0, 0, 200));
  w.SetBackdrop(backdrop);
  EXPECT_EQ(w.Backdrop(), backdrop);
  const QImage image = rb::GrabWidget(w);
  // The 40 by 40 backdrop is drawn once in the upper left corner, neither stretched nor repeated:
  // it covers (5, 30), and the back colour still shows at (5, 345).
  EXPECT_TRUE(Near(image.pixelColor(5, 30), QColor(0, 0, 200)));
  EXPECT_TRUE(Near(image.pixelColor(5, 345), QColor(250, 250, 0)));
}
