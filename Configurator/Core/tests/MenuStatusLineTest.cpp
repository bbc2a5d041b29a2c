/*
 * Checks how App sends status text to the label that is currently its status line. Text shown
 * while no label is set is dropped, and once the window is destroyed the status line is null
 * again. Each test gets a fresh window with two labels, which teardown destroys before the core
 * fixture goes down.
 */
#include "CoreFixture.h"
#include "StaticText.h"
#include "TestWindows.h"
#include "Window.h"

namespace {

class StatusLineTest : public CoreFixture {
  protected:
    void SetUp() override {
        configuratortest::app();
        CoreFixture::SetUp();
        window = new rb::Window(QStringLiteral("StatusWindow"));
        high = new rb::StaticText(*window, {QStringLiteral("High"), {0, 0, 100, 20}});
        low = new rb::StaticText(*window, {QStringLiteral("Low"), {0, 30, 100, 20}});
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        CoreFixture::TearDown();
    }
    rb::Window* window = nullptr;
    rb::StaticText* high = nullptr;
    rb::StaticText* low = nullptr;
};

TEST_F(StatusLineTest, StatusBeforeAnyLabelChangesNothing) {
    App::displayStatus(QStringLiteral("lost"));
    EXPECT_EQ(App::getStatusLine(), nullptr);
    App::setStatusLine(high);
    EXPECT_EQ(high->Text(), QString());
}

TEST_F(StatusLineTest, MovingTheStatusLineCarriesItsText) {
    App::setStatusLine(high);
    App::displayStatus(QStringLiteral("x"));
    // The new label takes over "x" at once. The old one keeps its text but no longer follows, so
    // "y" reaches only low.
    App::setStatusLine(low);
    EXPECT_EQ(App::getStatusLine(), low);
    EXPECT_EQ(low->Text(), QStringLiteral("x"));
    App::displayStatus(QStringLiteral("y"));
    EXPECT_EQ(low->Text(), QStringLiteral("y"));
    EXPECT_EQ(high->Text(), QStringLiteral("x"));
}

TEST_F(StatusLineTest, ClosedWindowTakesItsStatusLineAlong) {
    App::setStatusLine(high);
    rb::Window::DestroyAll();
    EXPECT_EQ(App::getStatusLine(), nullptr);
    App::displayStatus(QStringLiteral("after"));
}

TEST_F(StatusLineTest, DebugAlertShowsNothing) { EXPECT_TRUE(App::allert(true, QStringLiteral("debug"))); }

}  // namespace
