// The card turn's frames as pictures, its frame parameters and its texture sizes.
#include "GLTransitionRenderer.h"
#include "GuiTestApp.h"
#include "VTException.h"
#include "VTPlaneRotateTransitionFilter.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Four quadrants of distinct colours, so a picture shown upside down or mirrored is told apart.
QImage quadrants(QSize size, QColor topLeft, QColor topRight, QColor bottomLeft, QColor bottomRight) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The right and lower rectangles take what the halving leaves over, so an odd size is covered
    // too; the new image holds undefined pixels until it is filled.
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, topLeft);
    painter.fillRect(w, 0, size.width() - w, h, topRight);
    painter.fillRect(0, h, w, size.height() - h, bottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, bottomRight);
    return image;
}

// The pixel at a fraction of the width and height. Fractions must stay below 1: 0.75 of 300 is
// column 225, but 1.0 would be column 300, just outside.
QColor at(const QImage& image, double fx, double fy) {
    return image.pixelColor(int(fx * image.width()), int(fy * image.height()));
}

// A filter without an output view, whose two pictures share no colour, so one pixel tells which
// side is shown and which quadrant of it.
class VTPlaneRotateTransitionFilterTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        filter.setValue(quadrants({300, 100}, Qt::red, Qt::green, Qt::blue, Qt::yellow), "inputImage");
        filter.setValue(quadrants({300, 100}, Qt::cyan, Qt::magenta, Qt::black, Qt::gray), "finalImage");
    }
    VTPlaneRotateTransitionFilter filter;
};

// Runs the same expectations through both ways of drawing, chosen by a member pointer. The camera
// is checked after a draw because drawing a frame is what moves it.
TEST_F(VTPlaneRotateTransitionFilterTest, TheFrontShowsUprightAtTheStartNearlyNothingHalfwayAndTheBackUprightAtTheEnd) {
    // clang-format off
    const struct { const char* form; QImage (VTPlaneRotateTransitionFilter::*draw)(); } forms[] = {
        {"painter", &VTPlaneRotateTransitionFilter::paintedFrameImage},
        {"OpenGL",  &VTPlaneRotateTransitionFilter::glFrameImage},
    };
    // clang-format on
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const auto frameAt = [&](double t) {
            filter.setValue(t, "inputTime");
            return (filter.*f.draw)();
        };
        const QImage start = frameAt(0.0);
        // Without OpenGL the first frame is null and the remaining checks of this form are left
        // out. Only on an X server does that count as a failure.
        if (start.isNull()) {
            // An X server has OpenGL, if only Mesa's software renderer.
            EXPECT_NE("xcb", QGuiApplication::platformName()) << "no OpenGL context";
            continue;
        }
        ASSERT_EQ(QSize(300, 100), start.size());
        EXPECT_EQ(QColor(Qt::red), at(start, 0.25, 0.25));
        EXPECT_EQ(QColor(Qt::green), at(start, 0.75, 0.25));
        EXPECT_EQ(QColor(Qt::blue), at(start, 0.25, 0.75));
        EXPECT_EQ(QColor(Qt::yellow), at(start, 0.75, 0.75));
        EXPECT_EQ(0, at(start, 0.01, 0.01).alpha()) << "the plane at rest leaves a margin";
        // At rest the camera stands at -1.5. Halfway the frame offset of -0.25 puts it at -1.75,
        // and at the end it is back.
        EXPECT_DOUBLE_EQ(-1.5, filter.camera().viewPos.z);

        const QImage half = frameAt(0.5);
        // At 90 degrees the plane is seen edge on. Fewer than one pixel in fifty may be drawn,
        // here under 600 of 30000.
        int drawn = 0;
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x) drawn += half.pixelColor(x, y).alpha() > 0;
        EXPECT_LT(drawn, half.width() * half.height() / 50);
        EXPECT_DOUBLE_EQ(-1.75, filter.camera().viewPos.z);

        // Turned part way, only the band between the near and far planes shows, upright.
        // clang-format off
        const struct { double t; QColor aboveCentre, belowCentre; } turning[] = {
            {0.25, Qt::red,  Qt::yellow},
            {0.75, Qt::cyan, Qt::gray},
        };
        // clang-format on
        for (const auto& c : turning) {
            // A quarter of the time is 45 degrees, still the front; three quarters is 135 degrees,
            // already the back. Rows 46 and 54 lie just either side of the centre line at row 50,
            // inside the band that is left.
            const QImage frame = frameAt(c.t);
            EXPECT_EQ(c.aboveCentre, at(frame, 0.25, 0.46)) << c.t;
            EXPECT_EQ(c.belowCentre, at(frame, 0.75, 0.54)) << c.t;
            EXPECT_EQ(0, at(frame, 0.5, 0.05).alpha()) << c.t << ": the plane's far edge is cut off";
        }

        const QImage end = frameAt(1.0);
        // Turning about a horizontal line swaps top and bottom, so a back laid on the plane the
        // same way up as the front would end upside down. Cyan at the top left shows that it
        // doesn't.
        EXPECT_EQ(QColor(Qt::cyan), at(end, 0.25, 0.25));
        EXPECT_EQ(QColor(Qt::magenta), at(end, 0.75, 0.25));
        EXPECT_EQ(QColor(Qt::black), at(end, 0.25, 0.75));
        EXPECT_EQ(QColor(Qt::gray), at(end, 0.75, 0.75));
        // The way back is a computed slope that need not end at exactly zero, hence a tolerance
        // here and an exact comparison at the start.
        EXPECT_NEAR(-1.5, filter.camera().viewPos.z, 1e-6);
    }
}

// Compares the two ways of drawing pixel by pixel at times on both sides of the halfway point.
// Unlike the test above, this one fails where there is no OpenGL, as there is then nothing to
// compare with.
TEST_F(VTPlaneRotateTransitionFilterTest, ThePainterDrawsWhatOpenGLDraws) {
    for (double t : {0.0, 0.1, 0.25, 0.4, 0.6, 0.75, 0.95, 1.0}) {
        filter.setValue(t, "inputTime");
        const QImage drawn = filter.glFrameImage();
        ASSERT_FALSE(drawn.isNull()) << "no OpenGL here";
        const QImage painted = filter.paintedFrameImage();
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y), b = painted.pixelColor(x, y);
                // A pixel differs only when a channel is more than 128 apart, so edges smoothed in
                // another way pass. Under 600 of the 30000 pixels may differ.
                differing += std::abs(a.alpha() - b.alpha()) > 128 || std::abs(a.red() - b.red()) > 128 ||
                             std::abs(a.green() - b.green()) > 128 || std::abs(a.blue() - b.blue()) > 128;
            }
        EXPECT_LT(differing, drawn.width() * drawn.height() / 50) << t;
    }
}

// Each turn is a filter of its own that dies at the end of its round, while the context has to
// stay with the view. Every picture has one plain colour not used before, so a texture left from
// an earlier turn would show at once. The third turn also changes the picture size under the same
// context.
TEST_F(VTPlaneRotateTransitionFilterTest, TurnsOverOneViewShowTheirOwnPicturesWithOneContextThatEndsWithTheView) {
    auto view = std::make_unique<QWidget>();
    QPointer<QOpenGLContext> kept;
    // clang-format off
    const struct { QSize size; QColor front, back; } turns[] = {
        {{300, 100}, Qt::red,     Qt::blue},
        {{300, 100}, Qt::green,   Qt::cyan},
        {{200, 200}, Qt::magenta, Qt::yellow},
    };
    // clang-format on
    for (size_t i = 0; i < std::size(turns); ++i) {
        SCOPED_TRACE(i);
        const auto& c = turns[i];
        VTPlaneRotateTransitionFilter turn;
        turn.setValue(quadrants(c.size, c.front, c.front, c.front, c.front), "inputImage");
        turn.setValue(quadrants(c.size, c.back, c.back, c.back, c.back), "finalImage");
        turn.setValue(QVariant::fromValue<QObject*>(view.get()), "filterOutputView");
        turn.setValue(0.0, "inputTime");
        const QImage start = turn.glFrameImage();
        ASSERT_FALSE(start.isNull()) << "no OpenGL here";
        EXPECT_EQ(c.size, start.size());
        EXPECT_EQ(c.front, at(start, 0.5, 0.5));
        turn.setValue(1.0, "inputTime");
        EXPECT_EQ(c.back, at(turn.glFrameImage(), 0.5, 0.5));
        if (i == 0) {
            // Drawing leaves its context current, which is how the test gets hold of it. The
            // guarded pointer turns null when the context is destroyed, so it shows both that the
            // context outlives the first turn and that it ends with the view.
            kept = QOpenGLContext::currentContext();
            continue;
        }
        ASSERT_FALSE(kept.isNull()) << "the first turn's context ended with it";
        EXPECT_EQ(kept.data(), QOpenGLContext::currentContext());
    }
    view.reset();
    EXPECT_TRUE(kept.isNull()) << "the context outlives its view";
}

TEST_F(VTPlaneRotateTransitionFilterTest, AViewPreparedAheadTurnsWithTheContextMadeThenAndShowsTheTurnsOwnPictures) {
    QWidget view;
    view.resize(300, 100);
    VTPlaneRotateTransitionFilter::prepareForView(&view, 20);
    // The renderer is a child of the view, so it can be counted from outside. One must exist
    // before any filter is given this view, and still only one after the turn.
    ASSERT_EQ(1, view.findChildren<GLTransitionRenderer*>().size()) << "no OpenGL here";
    const QPointer<QOpenGLContext> made = QOpenGLContext::currentContext();
    ASSERT_FALSE(made.isNull());

    VTPlaneRotateTransitionFilter turn;
    turn.setValue(quadrants({300, 100}, Qt::red, Qt::red, Qt::red, Qt::red), "inputImage");
    turn.setValue(quadrants({300, 100}, Qt::blue, Qt::blue, Qt::blue, Qt::blue), "finalImage");
    turn.setValue(QVariant::fromValue<QObject*>(&view), "filterOutputView");
    turn.setValue(0.0, "inputTime");
    EXPECT_EQ(QColor(Qt::red), at(turn.glFrameImage(), 0.5, 0.5)) << "the blank pictures drawn ahead are gone";
    turn.setValue(1.0, "inputTime");
    EXPECT_EQ(QColor(Qt::blue), at(turn.glFrameImage(), 0.5, 0.5));
    // The same context and the single renderer show that the turn took over what was prepared and
    // made nothing of its own.
    EXPECT_EQ(made.data(), QOpenGLContext::currentContext());
    EXPECT_EQ(1, view.findChildren<GLTransitionRenderer*>().size());
}

TEST_F(VTPlaneRotateTransitionFilterTest, AViewTooLargeForATextureIsPreparedForNothingAndItsTurnSaysWhy) {
    QWidget view;
    view.resize(1100, 100);
    // A width of 1100 is over the largest texture side of 1024. Preparing ahead swallows that and
    // leaves no renderer behind, while the turn itself raises the reason to its caller.
    EXPECT_NO_THROW(VTPlaneRotateTransitionFilter::prepareForView(&view, 20));
    EXPECT_TRUE(view.findChildren<GLTransitionRenderer*>().isEmpty());
    VTPlaneRotateTransitionFilter turn;
    turn.setValue(quadrants({1100, 100}, Qt::red, Qt::red, Qt::red, Qt::red), "inputImage");
    turn.setValue(quadrants({1100, 100}, Qt::blue, Qt::blue, Qt::blue, Qt::blue), "finalImage");
    turn.setValue(QVariant::fromValue<QObject*>(&view), "filterOutputView");
    turn.setValue(0.5, "inputTime");
    try {
        turn.frameImage();
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_EQ("Invalid texture size.", e.reason());
    }
}

// The angle is 180 degrees times the time. The offset falls to -0.25 by 0.17, holds until 0.89 and
// climbs back to 0: at 0.95 it has regained 0.06 x 2.2727, about 0.136, which leaves about -0.114.
TEST_F(VTPlaneRotateTransitionFilterTest, FrameParametersBackTheCameraAwayHoldAndComeBack) {
    // clang-format off
    const struct { double t; double angle; double offset; } cases[] = {
        {0.0,  0.0,   0.0},
        {0.1,  18.0, -0.1 * 1.4705882352941175},
        {0.17, 30.6, -0.25},
        {0.5,  90.0, -0.25},
        {0.89, 160.2, -0.25},
        {0.95, 171.0, -(0.25 - 0.06 * 2.272727272727273)},
        {1.0,  180.0, 0.0},
    };
    // clang-format on
    for (const auto& c : cases) {
        filter.setValue(c.t, "inputTime");
        const auto [angle, offset] = filter.getFrameParams();
        EXPECT_NEAR(c.angle, angle, 1e-9) << c.t;
        EXPECT_NEAR(c.offset, offset, 1e-9) << c.t;
    }
}

// The side is not simply the next power of two: 33 gives 128, not 64. 10 is raised to the smallest
// side, 32, and 1024 is the largest that is taken.
TEST_F(VTPlaneRotateTransitionFilterTest, TexturesArePowersOfTwoChosenByTheIntegerQuotient) {
    // clang-format off
    const struct { QSize picture; QSize texture; } cases[] = {
        {{300, 100},  {512, 128}},
        {{32, 32},    {32, 32}},
        {{100, 300},  {128, 512}},
        {{1024, 600}, {1024, 1024}},
        {{33, 10},    {128, 32}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(c.texture, VTPlaneRotateTransitionFilter::scaleTextureImage(c.picture)) << c.picture.width();
    try {
        // One pixel over the limit is refused, not scaled down. The exception name is compared
        // letter by letter and differs from the one the other errors in these tests carry.
        VTPlaneRotateTransitionFilter::scaleTextureImage({1025, 100});
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_EQ("NSExpeption", e.name());
        EXPECT_EQ("Invalid texture size.", e.reason());
    }
}

TEST_F(VTPlaneRotateTransitionFilterTest, MissingInputsAndTheBaseRenderRaise) {
    // Both pictures are set but no time, so what is raised comes from the missing "inputTime"; the
    // reason names the key.
    VTPlaneRotateTransitionFilter bare;
    bare.setValue(filter.valueForKey("inputImage"), "inputImage");
    bare.setValue(filter.valueForKey("finalImage"), "finalImage");
    EXPECT_THROW(bare.frameImage(), fnd::VTException);
    try {
        bare.getFrameParams();
    } catch (const fnd::VTException& e) {
        EXPECT_EQ("Fatal error. Invalid filter parameter: inputTime.", e.reason());
    }
    VTImageFilter base;
    try {
        // The base class can be created but not drawn: its render is there only to raise for a
        // class that doesn't override it.
        base.render();
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_EQ("NSException", e.name());
        EXPECT_EQ("[VTImageFilter render] should be overrided by child class", e.reason());
    }
}

TEST(VTImageFilter, FilterWithNameMakesTheNamedFilterClass) {
    // Registers a class that is no filter, so that its name can be found. "QTimer" is then refused
    // for its type, while "NoSuchFilter" is refused because nothing goes by that name.
    qRegisterMetaType<QTimer*>();
    const std::unique_ptr<VTImageFilter> filter = VTImageFilter::filterWithName("VTPlaneRotateTransitionFilter");
    EXPECT_NE(nullptr, dynamic_cast<VTPlaneRotateTransitionFilter*>(filter.get()));
    // clang-format off
    const struct { const char* name; const char* reason; } refused[] = {
        {"NoSuchFilter", "Undefined image filter"},
        {"QTimer",       "Unsupported filter. Wrong filter type"},
    };
    // clang-format on
    for (const auto& c : refused) {
        try {
            VTImageFilter::filterWithName(c.name);
            ADD_FAILURE() << c.name;
        } catch (const fnd::VTException& e) {
            EXPECT_EQ("NSException", e.name());
            EXPECT_EQ(c.reason, e.reason());
        }
    }
}

}  // namespace
