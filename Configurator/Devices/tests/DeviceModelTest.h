#pragma once
// Common fixture of the device-model tests: program-wide state at its start values, with
// the character constants and query names that start-up sets.
#include "App.h"
#include "GlobalsAndUtils.h"

#include <gtest/gtest.h>

class DeviceModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetAll();
        using namespace GlobalsAndUtils;
        CR = QStringLiteral("\r");
        LF = QStringLiteral("\n");
        AT_CR = CR;
        SK = QStringLiteral(";");
        GMI = QStringLiteral("+CGMI");
        GMM = QStringLiteral("+CGMM");
        GMR = QStringLiteral("+CGMR");
    }
    void TearDown() override { resetAll(); }

  private:
    static void resetAll() {
        GlobalsAndUtils::reset();
        App::reset();
    }
};
