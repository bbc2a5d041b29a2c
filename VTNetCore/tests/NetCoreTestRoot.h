#pragma once
// A fresh system root with the library's singletons made anew for each test.
#include "ScTestRoot.h"
#include "VTNetPrefs.h"
#include "VTSystemConfiguration.h"

#include <gtest/gtest.h>

class NetCoreTest : public testing::Test {
  protected:
    void SetUp() override { releaseAll(); }
    void TearDown() override { releaseAll(); }
    static void releaseAll() {
        VTNetPrefs::releaseInstance();
        VTSystemConfiguration::releaseInstance();
    }
    ScTestRoot root;
};
