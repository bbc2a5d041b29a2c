#pragma once
// The one QApplication of the UI tests, and a fixture that removes every
// framework window after each test.
#include <gtest/gtest.h>

#include <QApplication>

namespace rbtest {

QApplication& UiApp();

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace rbtest
