#pragma once
// A fresh folder as the system root and home of one test; the environment it sets is undone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/sklsirootXXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        root = folder;
    }
    void TearDown() override {
        unsetenv("SKL_ROOT");
        unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(root);
    }
    // Writes the bytes to root + path, folders included; answers the full path.
    std::string write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
        std::ofstream(root + path, std::ios::binary) << bytes;
        return root + path;
    }

    std::string root;
};
