// The rounded box on real widgets: its outline, and what a whole and a partial drawing fill.
#include "GuiTestApp.h"
#include "Pixels.h"
#include "VTBox.h"

using namespace appkittest;

class VTBoxTest : public GuiTest {};

TEST_F(VTBoxTest, ARoundedBoxLeavesItsCornersAndFillsTheRest) {
    VTBox box(QRect(10, 10, 100, 40));
    box.setBoxColor(Qt::blue);
    box.setBoxRadius(5);
    EXPECT_EQ(box.boxRadius(), 5.f);
    const QImage image = drawnAlone(box);
    // Pixels are counted from 0, so 99 and 39 are the last column and row of a 100 by 40 box.
    for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 39), QPoint(99, 39)})
        EXPECT_TRUE(isBlank(image.pixel(corner))) << corner.x() << "," << corner.y();
    // Besides the middles of the edges, (3, 3) lies within the corner's arc: its centre is about
    // 2.1 from the arc's centre at (5, 5), less than the radius of 5.
    for (QPoint inside :
         {QPoint(50, 20), QPoint(50, 0), QPoint(50, 39), QPoint(0, 20), QPoint(99, 20), QPoint(3, 3), QPoint(96, 36)})
        EXPECT_TRUE(isBlue(image.pixel(inside))) << inside.x() << "," << inside.y();
}

TEST_F(VTBoxTest, WithoutRadiusOrOnAPartialDrawingTheCornersAreFilled) {
    VTBox box(QRect(0, 0, 100, 40));
    box.setBoxColor(Qt::blue);
    QImage image = drawnAlone(box);
    for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 39), QPoint(99, 39)})
        EXPECT_TRUE(isBlue(image.pixel(corner))) << corner.x() << "," << corner.y();

    box.setBoxRadius(5);
    // The area is exactly the corner that rounding would cut, yet a partial drawing fills its
    // whole rectangle and ignores the radius.
    image = drawnAlone(box, QRect(0, 0, 5, 5));
    ASSERT_EQ(image.size(), QSize(5, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_TRUE(isBlue(image.pixel(x, y))) << x << "," << y;
}

TEST_F(VTBoxTest, TheOutlineStartsAtTheOriginWhateverTheRectangle) {
    const QPainterPath path = VTBox::getRoundedPathForRect(QRectF(30, 20, 100, 40), 5);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 40));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(path.contains(QPointF(99.5, 39.5)));
    EXPECT_TRUE(path.contains(QPointF(5, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(50, 20)));
    // With no radius the rectangle comes back where it was, not moved to the origin.
    EXPECT_EQ(VTBox::getRoundedPathForRect(QRectF(30, 20, 100, 40), 0).boundingRect(), QRectF(30, 20, 100, 40));
}

TEST_F(VTBoxTest, ABoxWithoutColourDrawsNothing) {
    VTBox box(QRect(0, 0, 20, 20));
    const QImage image = drawnAlone(box);
    // drawnAlone starts from a transparent image, so a blank pixel means that nothing was painted
    // there.
    EXPECT_TRUE(isBlank(image.pixel(10, 10)));
}
