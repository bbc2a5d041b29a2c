#pragma once
// The one QApplication of a widget test binary, and a fixture that closes what a test left open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

namespace appkittest {

QApplication& guiApp();

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Collects the warnings the code logs while it lives.
class WarningLog {
  public:
    WarningLog();
    ~WarningLog();
    const QStringList& lines() const;
};

}  // namespace appkittest
