// Loggers that show their entries write into the one log window.
#include "../../tests/TestApplication.h"
#include "ListBox.h"
#include "Logger.h"
#include "LoggerWin.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

class LoggerWinTest : public ::testing::Test {
  protected:
    void SetUp() override { configuratortest::app(); }
    void TearDown() override { rb::Window::DestroyAll(); }
    static QStringList rows() {
        QStringList out;
        const rb::ListBox& list = *LoggerWin::Get().ListBox1;
        for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
        return out;
    }
};

TEST_F(LoggerWinTest, TwoLoggersShareTheListEachWithItsPrefix) {
    Logger ops(QStringLiteral("SetOps_ID"));
    Logger modem(QStringLiteral("ModemError"));
    ops.showInGui = true;
    modem.showInGui = true;
    ops.addEntry(QStringLiteral("one"));
    modem.addEntry(QStringLiteral("two"));
    ops.addEntry(QStringLiteral("three"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("SetOps_ID: one"), QStringLiteral("ModemError: two"),
                                   QStringLiteral("SetOps_ID: three")}));
    EXPECT_TRUE(LoggerWin::Get().Visible());
    EXPECT_EQ(LoggerWin::Get().Title(), QStringLiteral("Log"));
    EXPECT_EQ(ops.Status, 1);
    EXPECT_EQ(modem.Status, 1);
    // Rows that fit leave the list at its top.
    EXPECT_EQ(LoggerWin::Get().ListBox1->ScrollPosition(), 0);

    // A logger that does not show its entries leaves the window alone.
    Logger quiet(QStringLiteral("Quiet"));
    quiet.addEntry(QStringLiteral("x"));
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(LoggerWinTest, OverflowingRowsMoveTheViewOneRowPerEntry) {
    Logger log(QStringLiteral("L"));
    log.showInGui = true;
    for (int i = 0; i < 60; ++i) log.addEntry(QString::number(i));
    rb::ListBox& list = *LoggerWin::Get().ListBox1;
    const int top = list.ScrollPosition();
    EXPECT_GT(top, 0);
    // The user scrolls up; the next entry moves the view one row down from there.
    list.SetScrollPosition(3);
    log.addEntry(QStringLiteral("next"));
    EXPECT_EQ(list.ScrollPosition(), 4);
    EXPECT_EQ(list.ListCount(), 61);
}

TEST_F(LoggerWinTest, AfterTheUserClosedItTheNextEntryMakesANewWindow) {
    Logger log(QStringLiteral("L"));
    log.showInGui = true;
    log.addEntry(QStringLiteral("before"));
    LoggerWin::Get().Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    log.addEntry(QStringLiteral("after"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("L: after")});
    EXPECT_TRUE(LoggerWin::Get().Visible());
}

}  // namespace
