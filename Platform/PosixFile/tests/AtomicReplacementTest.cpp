/*
 * Checks on a real folder that a replacement either takes effect whole or leaves the old file and
 * no temporary one. The first test runs replaceFile through success and two kinds of failure; the
 * second drops an open replacement before its commit.
 */
#include "AtomicReplacement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that can't be opened reads as "", so comparing with a non-empty text also proves that the
// file is there.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(AtomicReplacement, ReplacesTheFileWholeOrLeavesEverythingAsItWas) {
    // Run-time state skips the syncs, not the replacement's rules.
    for (const auto durability : {posixfile::Durability::Durable, posixfile::Durability::RunTime}) {
        SCOPED_TRACE(durability == posixfile::Durability::Durable ? "durable" : "run-time");
        // The process number keeps test runs going on at the same time out of each other's
        // folders.
        const auto folder = std::filesystem::temp_directory_path() / ("atomic-" + std::to_string(getpid()));
        // Clears what an aborted run with the same process number may have left, which would upset
        // the count of entries.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "taken");
        const auto file = folder / "settings.plist";

        ASSERT_TRUE(posixfile::replaceFile(file.string(), "first", 0600, durability));
        ASSERT_TRUE(posixfile::replaceFile(file.string(), "second", 0644, durability));
        EXPECT_EQ(contentOf(file), "second");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // The first replacement made the file 0600, so 0644 shows that the mode comes from the new
        // file and not from the one it replaced.
        EXPECT_EQ(st.st_mode & 0777, 0644u);

        // A folder in the way: the rename fails, and no temporary file is left behind.
        EXPECT_FALSE(posixfile::replaceFile((folder / "taken").string(), "x", 0600, durability));
        EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));
        // Fails earlier than the case above: with no parent folder, the temporary file can't even
        // be created.
        EXPECT_FALSE(posixfile::replaceFile((folder / "missing" / "f").string(), "x", 0600, durability));
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            (void)entry;
            ++entries;
        }
        // A leftover temporary file would count as a third entry, since the iterator lists hidden
        // names too.
        EXPECT_EQ(entries, 2u) << "only the file and the folder";
        std::filesystem::remove_all(folder);
    }
}

TEST(AtomicReplacement, AnUncommittedReplacementLeavesNoTrace) {
    const auto folder = std::filesystem::temp_directory_path() / ("atomic-open-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "secret";
    ASSERT_TRUE(posixfile::replaceFile(file.string(), "old", 0600));
    {
        // The inner scope ends without a commit, so the destructor has to do the cleanup.
        posixfile::AtomicReplacement replacement(file.string());
        ASSERT_TRUE(replacement.open(0600));
        // The secret is never readable by others, not even while it is being written.
        struct stat st {};
        // Asks through the descriptor because the temporary file's random name isn't known here.
        ASSERT_EQ(::fstat(replacement.descriptor(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_TRUE(replacement.write("new", 3));
    }
    EXPECT_EQ(contentOf(file), "old");
    // Only the old file remains; the temporary one went with its object.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}
