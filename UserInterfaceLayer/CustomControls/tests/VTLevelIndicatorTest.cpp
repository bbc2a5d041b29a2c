// The level indicator on real widgets, read back from what it draws.
#include <QTest>

#include "GuiTestApp.h"
#include "Pixels.h"
#include "VTLevelIndicator.h"

using namespace appkittest;

namespace {

// A bar as drawn: its left column, width and height, from runs of drawn pixels on the bottom row.
struct Bar {
    int x, width, height;
    bool lit;
};

// Scans the bottom row from left to right. This works because the bars of both styles stand on
// that row, even where a rating bar is only half as high as the view.
QList<Bar> barsIn(const QImage& image) {
    QList<Bar> bars;
    const int bottom = image.height() - 1;
    for (int x = 0; x < image.width();) {
        if (isBlank(image.pixel(x, bottom))) {
            ++x;
            continue;
        }
        // end stops one past the bar's last column, so end - x is its width.
        int end = x;
        while (end < image.width() && !isBlank(image.pixel(end, bottom))) ++end;
        // Height and colour are read in the middle column, away from blended edges: a bar over
        // columns 11 to 20 has end 21 and is read at column 16.
        const int middle = (x + end) / 2;
        int height = 0;
        while (height < image.height() && !isBlank(image.pixel(middle, bottom - height))) ++height;
        bars.append({x, end - x, height, isBlue(image.pixel(middle, bottom))});
        // The pixel at x was not blank, so end is greater than x and the scan moves on.
        x = end;
    }
    return bars;
}

QList<bool> litOf(const QList<Bar>& bars) {
    QList<bool> lit;
    for (const Bar& b : bars) lit << b.lit;
    return lit;
}

// The pattern to compare with litOf: lights(3, 5) is three true and two false. With lit above
// count all are true.
QList<bool> lights(int lit, int count) {
    QList<bool> out;
    for (int i = 0; i < count; ++i) out << (i < lit);
    return out;
}

// Notes which bars each drawing draws (by their left edge) and whether lit.
class RecordingIndicator : public VTLevelIndicator {
  public:
    using VTLevelIndicator::VTLevelIndicator;
    // Grows with each painting, so the tests clear it before the step they look at.
    QList<QPair<int, bool>> drawn;

  protected:
    void drawLevelBarInRect(QPainter& p, const QRectF& r, bool selected) override {
        // The left edge is cut to a whole number, which lets it be compared with the multiples of
        // 11 from discreteBars. The base class still draws, so the pixels can be read back too.
        drawn.append({int(r.x()), selected});
        VTLevelIndicator::drawLevelBarInRect(p, r, selected);
    }
};

// Both ends are included, and lit counts from bar 0, not from the first bar in the range:
// discreteBars(4, 7, 4) gives the edges 44, 55, 66 and 77, all unlit.
QList<QPair<int, bool>> discreteBars(int from, int to, int lit) {  // 10-point bars, 1-point gaps
    QList<QPair<int, bool>> out;
    for (int i = from; i <= to; ++i) out.append({i * 11, i < lit});
    return out;
}

}  // namespace

class VTLevelIndicatorTest : public GuiTest {};

TEST_F(VTLevelIndicatorTest, DefaultsDrawTenGreyBarsAtLeastTenPointsWideOnePointApart) {
    VTLevelIndicator view(QRect(0, 0, 120, 20));
    EXPECT_FALSE(view.isOpaque());
    EXPECT_EQ(view.getMaxValue(), 10u);
    EXPECT_EQ(view.getValue(), 0u);
    EXPECT_EQ(view.getStyle(), 1);
    EXPECT_EQ(view.getScaleType(), 1);
    EXPECT_EQ(view.getMinSpaceBetweenBars(), 1u);
    EXPECT_EQ(view.getMinBarWidth(), 10u);
    // Ten bars with a pitch of 11 end at 9 * 11 + 10 = 109, so the last 11 of the 120 points stay
    // blank.
    const QList<Bar> bars = barsIn(drawnAlone(view));
    ASSERT_EQ(bars.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bars[i].x, i * 11) << i;
        EXPECT_EQ(bars[i].width, 10) << i;
        EXPECT_EQ(bars[i].height, 20) << i;
        EXPECT_FALSE(bars[i].lit) << i;
    }
    EXPECT_TRUE(isGrey(drawnAlone(view).pixel(5, 10)));
}

TEST_F(VTLevelIndicatorTest, RatingBarsRiseFromHalfToFullHeight) {
    VTLevelIndicator view(QRect(0, 0, 60, 20));
    view.setStyle(2);
    view.setMaxValue(5);
    view.setValue(3);
    const QList<Bar> bars = barsIn(drawnAlone(view));
    ASSERT_EQ(bars.size(), 5);
    // Five bars climb from 10 to 20 in steps of 2.5. The halves in 12.5 and 17.5 are not seen as a
    // drawn row, so 12 and 17 are read.
    const int heights[] = {10, 12, 15, 17, 20};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[i].height, heights[i]) << i;
        EXPECT_EQ(bars[i].width, bars[0].width) << i;
    }
    EXPECT_EQ(litOf(bars), lights(3, 5));
}

TEST_F(VTLevelIndicatorTest, StretchedBarsShareTheWidthOrTakeTheMinimum) {
    VTLevelIndicator view(QRect(0, 0, 100, 20));
    view.setScaleType(2);
    view.setValue(10);
    // Nine gaps of 1 leave 91 points for ten bars; 9.1 becomes 9.
    const QList<Bar> bars = barsIn(drawnAlone(view));
    ASSERT_EQ(bars.size(), 10);
    for (const Bar& bar : bars) EXPECT_EQ(bar.width, 9);
    EXPECT_EQ(litOf(bars), lights(10, 10));

    // A null picture: the sizes below come from the rectangle and the view's settings.
    const QImage none;
    // The share of 9 is kept although the minimum width is 10. With 5 points the gaps alone need
    // more than there is, and the minimum is taken.
    EXPECT_EQ(view.calculateSizeForImage(none, QRectF(0, 0, 100, 20), true), QSizeF(9, 20));
    EXPECT_EQ(view.calculateSizeForImage(none, QRectF(0, 0, 5, 20), true), QSizeF(10, 20));
    // Bar 0 of a rating is half as high as the rectangle, here 10 of 20.
    EXPECT_EQ(view.calculateRatingSizeForImage(none, QRectF(0, 0, 5, 20), 0, true), QSizeF(10, 10));
    // Keeping the pictures' proportions (12 x 36): a third of the height, at least the minimum.
    EXPECT_EQ(view.calculateSizeForImage(none, QRectF(0, 0, 5, 60), false), QSizeF(20, 60));
    // A third of 20 is below 7, so the minimum of 10 is used.
    EXPECT_EQ(view.calculateSizeForImage(none, QRectF(0, 0, 5, 20), false), QSizeF(10, 20));
}

TEST_F(VTLevelIndicatorTest, ANewValueRedrawsOnlyTheBarsBetweenTheOldAndTheNew) {
    // In a window of black, which the reading takes for blank.
    QWidget window;
    window.resize(120, 20);
    window.setPalette(QPalette(Qt::black));
    window.setAutoFillBackground(true);
    // The window is the parent and deletes the view. Being made before show(), the view is shown
    // along with the window.
    auto& view = *new RecordingIndicator(QRect(0, 0, 120, 20), &window);
    window.show();
    // Until the window is exposed nothing is painted, and the partial drawings below could not be
    // seen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Turns pure black into transparent pixels, so the gaps count as blank when barsIn reads the
    // screen.
    const auto shown = [&] {
        QImage image = shownOnScreen(window);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0)) image.setPixel(x, y, qRgba(0, 0, 0, 0));
        return image;
    };
    // Drops what the showing of the window has drawn.
    view.drawn.clear();
    view.setValue(7);
    // Read with no event loop in between, so setValue must have drawn by the time it returns. The
    // range includes the bar at the new value's index: bar 7 is drawn again but stays grey.
    EXPECT_EQ(view.drawn, discreteBars(0, 7, 7));

    view.drawn.clear();
    view.setValue(4);
    EXPECT_EQ(view.drawn, discreteBars(4, 7, 4)) << "4, 5 and 6 turn grey, 7 stays grey";
    // The other bars keep their pixels: nothing behind them was drawn over them.
    EXPECT_EQ(litOf(barsIn(shown())), lights(4, 10));

    view.drawn.clear();
    view.setValue(4);
    EXPECT_EQ(view.drawn, discreteBars(0, 9, 4)) << "the same value redraws every bar";

    view.drawn.clear();
    view.setValue(15);
    // The range ends at the last bar, 9, although the value is 15.
    EXPECT_EQ(view.drawn, discreteBars(4, 9, 15));
    EXPECT_EQ(litOf(barsIn(shown())), lights(10, 10)) << "above the maximum every bar is lit";

    view.drawn.clear();
    // The range of the last setValue must not carry over into a later painting.
    view.repaint();
    EXPECT_EQ(view.drawn.size(), 10) << "any other drawing draws all bars";
}

TEST_F(VTLevelIndicatorTest, NoBarOrOneBarDrawsWithoutFault) {
    for (int style : {1, 2}) {
        for (int scale : {1, 2}) {
            VTLevelIndicator view(QRect(0, 0, 60, 20));
            view.setStyle(style);
            view.setScaleType(scale);
            // With no bars a width shared by the count would divide by zero, and the value of 3
            // lies above the maximum; nothing may be drawn.
            view.setMaxValue(0);
            view.setValue(3);
            EXPECT_TRUE(barsIn(drawnAlone(view)).isEmpty()) << style << scale;

            view.setMaxValue(1);
            view.setValue(1);
            const QList<Bar> bars = barsIn(drawnAlone(view));
            ASSERT_EQ(bars.size(), 1) << style << scale;
            // The rise from half to full height is spread over count - 1 steps, which is 0 for one
            // bar, so this case has a result of its own.
            EXPECT_EQ(bars[0].height, 20) << "one bar is a full-height bar";
            EXPECT_TRUE(bars[0].lit);
            // Stretched, one bar has no gaps and takes all 60 points; with the other scale type
            // the width is not checked.
            if (scale == 2) {
                EXPECT_EQ(bars[0].width, 60);
            }
        }
    }
}

TEST_F(VTLevelIndicatorTest, AWrongScaleTypeIsLoggedAndDrawsNothing) {
    VTLevelIndicator view(QRect(0, 0, 120, 20));
    view.setValue(5);
    view.setScaleType(3);
    {
        // The log covers a single drawing, so exactly one line is expected. The error ends up as a
        // warning and does not leave the drawing.
        WarningLog log;
        EXPECT_TRUE(barsIn(drawnAlone(view)).isEmpty());
        EXPECT_EQ(log.lines(), QStringList{"NSException: Incorrect scale type for level indicator"});
    }
    // A valid type brings the bars back with the value of 5 set earlier, so the failed drawing did
    // no lasting harm.
    view.setScaleType(1);
    EXPECT_EQ(litOf(barsIn(drawnAlone(view))), lights(5, 10));
}

TEST_F(VTLevelIndicatorTest, AWrongStyleFillsTheViewRed) {
    VTLevelIndicator view(QRect(0, 0, 40, 10));
    view.setStyle(7);
    const QImage image = drawnAlone(view);
    // Two opposite corners and the centre stand for the whole view of 40 x 10.
    for (QPoint at : {QPoint(0, 0), QPoint(39, 9), QPoint(20, 5)}) EXPECT_EQ(image.pixel(at), qRgb(255, 0, 0));
}
