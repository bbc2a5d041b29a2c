/*
 * Tests of how paths are found and how exceptions report themselves. The system root from the
 * environment is put before absolute paths, bundles are looked up by identifier, and a framework's
 * resources are located from the place of the code that asks, with a fallback when there are none.
 * The framework cases share a fixture that builds a small suite in a temporary folder and removes
 * it after each test.
 */
#include "Exceptions.h"
#include "StandardFolders.h"
#include "VTException.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(StandardFolders, SystemPathsLieUnderTheSystemRoot) {
    struct Case {
        const char* root;
        const char* path;
        const char* expected;
    };
    // /var/run becomes /run only as a whole path component, so /var/runner stays as it is. A slash
    // at the end of the root is not doubled.
    const Case cases[] = {
        {"", "/var/run/pppconfd", "/run/pppconfd"},
        {"/tmp/r", "/var/run/pppconfd", "/tmp/r/run/pppconfd"},
        {"/tmp/r/", "/etc/ppp/peers", "/tmp/r/etc/ppp/peers"},
        {"/tmp/r", "/var/runner", "/tmp/r/var/runner"},
    };
    for (const auto& c : cases) {
        // The variable changes between calls, so a root remembered from the first call would fail
        // the later rows.
        setenv("SKL_ROOT", c.root, 1);
        EXPECT_EQ(fnd::systemPath(c.path), c.expected) << c.root << c.path;
    }
    // The environment belongs to the whole process, so later tests must not inherit the last root.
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
    // A resource that is not there gives an empty path, not an error.
    EXPECT_EQ(bundle->resourcePath("missing.xml"), "");
    EXPECT_EQ(bundle->resourcePath("../thing.xml"), "");
    EXPECT_EQ(fnd::Bundle::withIdentifier("other.bundle"), nullptr);
    // The parents a and a/b do not exist yet and have to be made on the way.
    EXPECT_TRUE(fnd::makeFolders((folder / "a/b/c").string(), 0700));
    std::filesystem::remove_all(folder);
}

// The installed suite and the build's bundles: frameworks beside the programs, bundles and lib/.
class FrameworkResources : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(suite_ / "VTNetCore.framework/Resources");
        std::filesystem::create_directories(suite_ / "lib");
    }
    // Removes the parent, since the folder named after the process id lies one level above the
    // suite.
    void TearDown() override { std::filesystem::remove_all(suite_.parent_path()); }
    std::filesystem::path suite_ =
        std::filesystem::temp_directory_path() / ("frameworks-" + std::to_string(getpid())) / "skerrylink";
};

TEST_F(FrameworkResources, AreFoundFromEveryPlaceOfCodeInTheSuite) {
    const std::string resources = (suite_ / "VTNetCore.framework/Resources").string();
    struct Case {
        const char* codeFile;
        const char* framework;
        bool found;
    };
    // None of these code files exists: SetUp makes folders only, so the answer comes from the path
    // given and the framework folder found. VTCustomControls fails because it has no such folder,
    // and tests/ is not a place from which the suite is found.
    const Case cases[] = {
        {"lib/libVTCustomControls.so", "VTNetCore", true},
        {"vtnetmgrd", "VTNetCore", true},
        {"skerrylink.app/Contents/MacOS/skerrylink", "VTNetCore", true},
        {"skerrylink.app/Contents/PlugIns/VTSKLTimerPlugin.bundle/Contents/MacOS/VTSKLTimerPlugin", "VTNetCore", true},
        {"skl_device_observer.app/Contents/Resources/VTSKLMenuExtra.menu/Contents/MacOS/VTSKLMenuExtra", "VTNetCore",
         true},
        {"lib/libVTCustomControls.so", "VTCustomControls", false},
        {"tests/VTNetCore_tests", "VTNetCore", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::frameworkResources(c.framework, (suite_ / c.codeFile).string(), "elsewhere"),
                  c.found ? resources : "elsewhere")
            << c.codeFile;
    EXPECT_EQ(fnd::frameworkResources("VTNetCore", "/vtnetmgrd", "elsewhere"), "elsewhere");
}

TEST_F(FrameworkResources, AreFoundFromTheFileThatHoldsLoadedCode) {
    // A shared library loaded from the suite's lib/ finds the suite's frameworks.
    const std::filesystem::path library = suite_ / "lib/libcopy.so";
    // A copy of zlib is a real library that can be loaded from the suite's own lib/. The source
    // path is that of a 64-bit x86 Debian-style system.
    std::filesystem::copy_file("/lib/x86_64-linux-gnu/libz.so.1", library);
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    // Any exported function would do; its address is only looked up, never called.
    void* code = ::dlsym(handle, "zlibVersion");
    ASSERT_NE(code, nullptr);
    // Asked before dlclose, because the address belongs to the library only while it is loaded.
    EXPECT_EQ(fnd::frameworkResourcesOf("VTNetCore", code, "elsewhere"),
              (suite_ / "VTNetCore.framework/Resources").string());
    ::dlclose(handle);
    // This test program lies outside any suite.
    EXPECT_EQ(fnd::frameworkResourcesOf("VTNetCore", reinterpret_cast<void*>(&fnd::systemRoot), "elsewhere"),
              "elsewhere");
}

TEST(Exceptions, ThrowTheTextAfterTheExceptionLine) {
    // Capture has to begin before the throw, as VT_THROW writes its line to stderr.
    testing::internal::CaptureStderr();
    try {
        VT_THROW(fnd::format("Interface with index '%d' doesn't exists.\n", 7));
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Interface with index '7' doesn't exists.\n");
    }
    std::string err = testing::internal::GetCapturedStderr();
    // With start position 0, rfind matches only at the very beginning, so this checks a prefix and
    // leaves open what follows "In ".
    EXPECT_EQ(err.rfind("EXCEPTION: Interface with index '7' doesn't exists.\n. In ", 0), 0u) << err;
}
