/*
 * Tests writeFileAtomically() in a folder of its own, named after the process id: two writes to
 * one path, two that must fail, then a count of what is left.
 */
#include "AtomicWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(AtomicWrite, ReplacesTheFileWholeOrLeavesEverythingAsItWas) {
    const auto folder = std::filesystem::temp_directory_path() / ("atomic-" + std::to_string(getpid()));
    // Leftovers of an earlier process with the same id would spoil the count at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "taken");
    const auto file = folder / "settings.plist";

    ASSERT_TRUE(fnd::writeFileAtomically(file.string(), "first", 0600));
    ASSERT_TRUE(fnd::writeFileAtomically(file.string(), "second", 0644));
    EXPECT_EQ(contentOf(file), "second");
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The file had mode 0600 before, so the mode of the replacing write must win.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // A folder in the way: the rename fails, and no temporary file is left behind.
    EXPECT_FALSE(fnd::writeFileAtomically((folder / "taken").string(), "x", 0600));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));
    // A missing parent must not be created; that would also raise the count to three.
    EXPECT_FALSE(fnd::writeFileAtomically((folder / "missing" / "f").string(), "x", 0600));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "only the file and the folder";
    std::filesystem::remove_all(folder);
}
