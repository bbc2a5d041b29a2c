/*
 * Checks the display queries first without and then with a GUI application.
 */
#include "DisplayMBS.h"

#include <gtest/gtest.h>
#include <QGuiApplication>

using mbs::DisplayMBS;

// Holds only while no QGuiApplication exists in the process; the next case keeps its own as a
// local for that reason.
TEST(DisplayMBS, NoWindowSystemMeansNotAvailable) {
    EXPECT_FALSE(DisplayMBS::Available());
    EXPECT_EQ(DisplayMBS::DisplayCount(), 0);
    EXPECT_FALSE(DisplayMBS::CurrentMode(0).has_value());
}

TEST(DisplayMBS, ReportsTheMainDisplay) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Needs a Qt platform plugin that can start and reports at least one screen.
    QGuiApplication app(argc, argv);
    ASSERT_TRUE(DisplayMBS::Available());
    ASSERT_GE(DisplayMBS::DisplayCount(), 1);
    const auto mode = DisplayMBS::CurrentMode(0);
    ASSERT_TRUE(mode.has_value());
    EXPECT_GT(mode->width, 0);
    EXPECT_GT(mode->height, 0);
    // An index equal to the count is one past the last display.
    EXPECT_FALSE(DisplayMBS::CurrentMode(DisplayMBS::DisplayCount()).has_value());
    EXPECT_FALSE(DisplayMBS::CurrentMode(-1).has_value());
}
