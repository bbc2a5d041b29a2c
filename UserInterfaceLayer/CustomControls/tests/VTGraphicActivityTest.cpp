// The activity graph on real widgets: the rolling values and where the lines are drawn.
#include "GuiTestApp.h"
#include "Pixels.h"
#include "VTGraphicActivity.h"

using namespace appkittest;

namespace {

// The limits leave out blended edge pixels: pure red mixed half and half with a 247 grey has green
// and blue near 123 and is not counted.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
bool isGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80; }

// The rows (top = 0) at which pixels of a kind lie.
template <class Kind>
QList<int> rowsOf(const QImage& image, Kind kind) {
    QList<int> rows;
    // y is the outer loop, so the rows come out in ascending order, and contains() keeps a row
    // once however many of its pixels match. The zero value test needs this to count a flat line
    // as one row.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (kind(image.pixel(x, y)) && !rows.contains(y)) rows << y;
    return rows;
}

// The rows that are black across the view.
QList<int> blackLines(const QImage& image) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int black = 0;
        for (int x = 0; x < image.width(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
        // One pixel may be missing: in a view 100 pixels wide, 99 black ones still make a line.
        if (black >= image.width() - 1) rows << y;
    }
    return rows;
}

}  // namespace

// Adds nothing to GuiTest; it gives these tests their suite name.
class VTGraphicActivityTest : public GuiTest {};

TEST_F(VTGraphicActivityTest, AViewKeepsOneValueForEveryTwoPointsAndDropsTheOldest) {
    VTGraphicActivity view(QRect(0, 0, 100, 40));
    // One value for two points of width: 100 / 2 = 50.
    EXPECT_EQ(view.getCountTics(), 50u);
    EXPECT_EQ(view.getViewMode(), 2);
    // The second graph gets values 100 higher, so a mix-up of the two lists would show.
    for (int i = 1; i <= 50; ++i) view.addGraphicActivityValue1(i, 100 + i);
    EXPECT_EQ(view.getGraphic1().size(), 50);
    EXPECT_EQ(view.getGraphic1().front(), 1.f);
    // The list is full, so the 51st pair pushes out the first: graph 1 now runs from 2 to 51 and
    // graph 2 from 102 to 151.
    view.addGraphicActivityValue1(51, 151);
    ASSERT_EQ(view.getGraphic1().size(), 50);
    EXPECT_EQ(view.getGraphic1().front(), 2.f);
    EXPECT_EQ(view.getGraphic1().back(), 51.f);
    EXPECT_EQ(view.getGraphic2().front(), 102.f);
    EXPECT_EQ(view.getGraphic2().back(), 151.f);

    // Neither call may change the newest values: 3, 0 and 7 must not turn up at the end of the
    // lists.
    view.continueGraphic(3, 7);
    view.continueGraphic(0, 7);
    EXPECT_EQ(view.getGraphic1().back(), 51.f);
    EXPECT_EQ(view.getGraphic2().back(), 151.f);

    // A count taken from the new width would be 150, and ten more steps could then carry the list
    // past 50.
    view.resize(300, 40);
    for (int i = 0; i < 10; ++i) view.continueGraphic(1, 0);
    EXPECT_EQ(view.getGraphic1().size(), 50) << "the count stays the one of the first frame";

    view.reset();
    EXPECT_TRUE(view.getGraphic1().isEmpty());
    EXPECT_TRUE(view.getGraphic2().isEmpty());
}

TEST_F(VTGraphicActivityTest, PathsStepTwoPointsFromZeroScaledToTheirOwnLargestValue) {
    EXPECT_EQ(VTGraphicActivity::getMaxFrom({}), 0.f);
    // With no positive value in the list the result is 0, the same as for an empty list.
    EXPECT_EQ(VTGraphicActivity::getMaxFrom({-3, -1}), 0.f);
    EXPECT_EQ(VTGraphicActivity::getMaxFrom({2, 9, 4}), 9.f);

    // The rectangle starts at x = 30, yet the paths start at x = 0: only its y and height count.
    // With 10 as the largest value, 5 lies at 10 + 20 * 5 / 10 = 20.
    const QRectF rect(30, 10, 100, 20);
    const QPainterPath rising = VTGraphicActivity::bezierPathForArray({0, 5, 10}, rect, false);
    ASSERT_EQ(rising.elementCount(), 3);
    EXPECT_EQ(QPointF(rising.elementAt(0)), QPointF(0, 10));
    EXPECT_EQ(QPointF(rising.elementAt(1)), QPointF(2, 20));
    EXPECT_EQ(QPointF(rising.elementAt(2)), QPointF(4, 30));
    // Inverted, the same values are measured back from y + height = 30, so 0 lies at 30 and 10 at
    // 10.
    const QPainterPath inverted = VTGraphicActivity::bezierPathForArray({0, 5, 10}, rect, true);
    EXPECT_EQ(QPointF(inverted.elementAt(0)), QPointF(0, 30));
    EXPECT_EQ(QPointF(inverted.elementAt(2)), QPointF(4, 10));
    // All zero: on the base line, which for an inverted graph is the top of its rectangle.
    EXPECT_EQ(QPointF(VTGraphicActivity::bezierPathForArray({0, 0}, rect, false).elementAt(1)), QPointF(2, 10));
    // The largest value is 0 here, so a plain value / largest would be 0 / 0; the points must
    // still be finite.
    EXPECT_EQ(QPointF(VTGraphicActivity::bezierPathForArray({0, 0}, rect, true).elementAt(1)), QPointF(2, 30));
    EXPECT_TRUE(VTGraphicActivity::bezierPathForArray({}, rect, false).isEmpty());
}

TEST_F(VTGraphicActivityTest, MirroredGraphsGrowAwayFromTheMiddleLine) {
    VTGraphicActivity view(QRect(0, 0, 100, 40));
    // Both graphs get the same ramp from 0 to 49, so each must reach its own outer edge at the
    // end.
    for (int i = 0; i < 50; ++i) view.addGraphicActivityValue1(i, i);
    const QImage image = drawnAlone(view);
    const QList<int> middle = blackLines(image);
    ASSERT_EQ(middle.size(), 1);
    const QList<int> red = rowsOf(image, isRed), green = rowsOf(image, isGreen);
    // These stop the test before max_element and min_element are dereferenced on an empty list.
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(green.isEmpty());
    // Graph 2 (red) rises above the line up to the top; graph 1 (green) grows down to the bottom.
    EXPECT_LT(*std::max_element(red.begin(), red.end()), middle[0]);
    // Row 0 or 1 will do, which leaves room for the thickness and blending of the line; the bottom
    // edge gets the same one-row tolerance.
    EXPECT_LE(*std::min_element(red.begin(), red.end()), 1);
    EXPECT_GT(*std::min_element(green.begin(), green.end()), middle[0]);
    EXPECT_GE(*std::max_element(green.begin(), green.end()), image.height() - 2);
}

TEST_F(VTGraphicActivityTest, ZeroValuesLieOnTheirBaseLines) {
    VTGraphicActivity view(QRect(0, 0, 100, 40));
    for (int i = 0; i < 50; ++i) view.addGraphicActivityValue1(0, 0);
    QImage image = drawnAlone(view);
    // Without a black line value() gives -1, so the next check fails instead of an index running
    // out of range.
    const int middle = blackLines(image).value(0, -1);
    ASSERT_GT(middle, 0);
    const QList<int> red = rowsOf(image, isRed), green = rowsOf(image, isGreen);
    ASSERT_EQ(red.size(), 1);
    ASSERT_EQ(green.size(), 1);
    EXPECT_EQ(red[0], middle - 1) << "just above the middle line";
    EXPECT_EQ(green[0], middle + 1) << "just below the middle line";

    // In mode 1 there is no middle line and zero lies on the last row. Graph 1 turns blue so that
    // it can be told from the red of graph 2 on that shared row.
    view.setViewMode(1);
    view.setColor1(Qt::blue);
    image = drawnAlone(view);
    EXPECT_TRUE(blackLines(image).isEmpty());
    EXPECT_EQ(rowsOf(image, isBlue), QList<int>{image.height() - 1}) << "graph 1 is drawn over graph 2";
    EXPECT_TRUE(rowsOf(image, isGreen).isEmpty());
}

TEST_F(VTGraphicActivityTest, AnotherModeShowsOnlyTheLightGreyBackground) {
    VTGraphicActivity view(QRect(0, 0, 100, 40));
    // Most of these values are above 0, so a graph drawn by mistake would leave coloured pixels
    // away from the edges.
    for (int i = 0; i < 50; ++i) view.addGraphicActivityValue1(i % 7, i % 5);
    view.setViewMode(3);
    const QImage image = drawnAlone(view);
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 4000 of them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(247, 247, 247)) << x << "," << y;
}
