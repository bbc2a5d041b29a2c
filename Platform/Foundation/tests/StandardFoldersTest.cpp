#include "Exceptions.h"
#include "StandardFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(StandardFolders, SystemPathsLieUnderTheSystemRoot) {
    struct Case {
        const char* root;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"", "/var/run/pppconfd", "/run/pppconfd"},
        {"/tmp/r", "/var/run/pppconfd", "/tmp/r/run/pppconfd"},
        {"/tmp/r/", "/etc/ppp/peers", "/tmp/r/etc/ppp/peers"},
        {"/tmp/r", "/var/runner", "/tmp/r/var/runner"},
    };
    for (const auto& c : cases) {
        setenv("SKL_ROOT", c.root, 1);
        EXPECT_EQ(fnd::systemPath(c.path), c.expected) << c.root << c.path;
    }
    unsetenv("SKL_ROOT");
}

TEST(StandardFolders, BundleResourcesByIdentifier) {
    auto folder = std::filesystem::temp_directory_path() / ("bundle-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "thing.xml") << "x";
    fnd::Bundle::registerBundle("test.bundle", folder.string());
    const fnd::Bundle* bundle = fnd::Bundle::withIdentifier("test.bundle");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->resourcePath("thing.xml"), (folder / "thing.xml").string());
    EXPECT_EQ(bundle->resourcePath("missing.xml"), "");
    EXPECT_EQ(bundle->resourcePath("../thing.xml"), "");
    EXPECT_EQ(fnd::Bundle::withIdentifier("other.bundle"), nullptr);
    EXPECT_TRUE(fnd::makeFolders((folder / "a/b/c").string(), 0700));
    std::filesystem::remove_all(folder);
}

TEST(Exceptions, ThrowTheTextAfterTheExceptionLine) {
    testing::internal::CaptureStderr();
    try {
        VT_THROW(fnd::format("Interface with index '%d' doesn't exists.\n", 7));
        FAIL();
    } catch (const char* text) {
        EXPECT_STREQ(text, "Interface with index '7' doesn't exists.\n");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("EXCEPTION: Interface with index '7' doesn't exists.\n. In ", 0), 0u) << err;
}
