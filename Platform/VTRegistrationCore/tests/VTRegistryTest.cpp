/*
 * Exercises the enciphered key-value file through its public functions, each test in a temporary
 * data folder of its own. A test opens a handle with a callback that supplies the password, reads
 * and writes values by slash-separated paths, and often closes and reopens to prove that the file,
 * not memory, holds them. Other tests look at the file directly: its rights, its bytes, and how
 * often it is replaced. Setters return nonzero on success, while vtRegistryClose returns 0 when
 * the last reference is gone.
 */
#include "VTRegistry.h"

#include "FileReplacements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const char* secretWord = "tobhqwemzpfcdgja";
// The callback returns a pointer to the secret and its length without a closing zero being
// counted. The bytes are static, so they outlive the call.
const void* password(size_t* length, void*) {
    *length = std::strlen(secretWord);
    return secretWord;
}
const void* otherPassword(size_t* length, void*) {
    *length = 4;
    return "abcd";
}
// Null means that there is no secret; the length is then left unset.
const void* noPassword(size_t*, void*) { return nullptr; }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VTRegistryTest : public ::testing::Test {
  protected:
    // mkdtemp writes the real name into pattern. XDG_DATA_HOME must point there before the first
    // open(), or the tests would work on the user's own data folder.
    void SetUp() override {
        char pattern[] = "/tmp/vtregistry-XXXXXX";
        home_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        // Where the registry is expected to put the file for the folder and name that open()
        // passes.
        path_ = home_ + "/skerrylink/skerrylink.rep";
    }
    void TearDown() override {
        std::system(("rm -rf " + home_).c_str());
        unsetenv("XDG_DATA_HOME");
    }
    VTRegistryRef open(VTRegistrySecretCallback callback = password) {
        return vtRegistryCreate(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder, "skerrylink",
                                "skerrylink.rep", callback);
    }
    std::string home_, path_;
};

TEST_F(VTRegistryTest, ValuesAtPathsAndSubtreesRoundTripThroughTheFile) {
    VTRegistryRef r = open();
    ASSERT_NE(r, nullptr);
    // Opening alone makes no file; the first stored value does.
    EXPECT_FALSE(vtRegistryIsExistsEx(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder, "skerrylink",
                                      "skerrylink.rep"));
    EXPECT_NE(vtRegistrySetValue(r, "/Connection Profiles/A/Device/Device Name", "ttyUSB0"), 0);
    EXPECT_NE(vtRegistrySetIntValue(r, "/Connection Profiles/A/Profile/OperatorID", 26202), 0);
    EXPECT_NE(vtRegistrySetDoubleValue(r, "/Connection Profiles/A/Limits/Time", 90.5), 0);
    EXPECT_NE(vtRegistrySetBoolValue(r, "/Connection Profiles/A/Profile/RoamingSituation", true), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);

    // Reopened so that the values below must come from the file.
    r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(vtRegistryCopyValue(r, "/Connection Profiles/A/Device/Device Name")->stringValue(), "ttyUSB0");
    EXPECT_EQ(vtRegistryCopyIntValue(r, "/Connection Profiles/A/Profile/OperatorID"), 26202);
    EXPECT_DOUBLE_EQ(vtRegistryCopyDoubleValue(r, "/Connection Profiles/A/Limits/Time"), 90.5);
    EXPECT_TRUE(vtRegistryCopyBoolValue(r, "/Connection Profiles/A/Profile/RoamingSituation"));
    // A path with a slash at its end names a folder and gives everything below it as a dictionary;
    // here the three entries are Device, Profile and Limits.
    const std::optional<fnd::PlistValue> subtree = vtRegistryCopyValue(r, "/Connection Profiles/A/");
    ASSERT_TRUE(subtree && subtree->isDictionary());
    EXPECT_EQ(subtree->dictValue().size(), 3u);
    EXPECT_FALSE(vtRegistryCopyValue(r, "/Connection Profiles/B/Device/Device Name"));
    // A missing key reads as 0 or false, the same as a stored 0 or false; vtRegistryContainsKey
    // tells them apart.
    EXPECT_EQ(vtRegistryCopyIntValue(r, "/nothing"), 0);
    EXPECT_FALSE(vtRegistryCopyBoolValue(r, "/nothing"));

    // Removing a folder takes the values below it along. Removing it a second time returns 0
    // because nothing is there.
    EXPECT_NE(vtRegistryRemoveKey(r, "/Connection Profiles/A/Limits"), 0);
    EXPECT_FALSE(vtRegistryContainsKey(r, "/Connection Profiles/A/Limits/Time"));
    EXPECT_EQ(vtRegistryRemoveKey(r, "/Connection Profiles/A/Limits"), 0);
    // The empty part between the two slashes makes the path invalid, and the handle keeps the
    // reason.
    EXPECT_EQ(vtRegistrySetValue(r, "/a//b", 1), 0);
    EXPECT_EQ(vtRegistryError(r), kVTRegistryErrPath);
    // A value on the way cannot become a folder.
    EXPECT_EQ(vtRegistrySetValue(r, "/Connection Profiles/A/Device/Device Name/x", 1), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);
}

TEST_F(VTRegistryTest, RetainedHandlesCloseWithEightUntilTheLastReference) {
    VTRegistryRef r = open();
    // Retaining gives back the same handle with one more reference, so it takes two closes to end
    // it.
    ASSERT_EQ(vtRegistryRetain(r), r);
    EXPECT_EQ(vtRegistryClose(r), kVTRegistryStillReferenced);
    EXPECT_EQ(vtRegistryClose(r), 0);
}

TEST_F(VTRegistryTest, TheFileIsPrivateAndHoldsNoTextInClear) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, "/Connection Profiles/A/Credentials/Authentication Password", "geheimwort"), 0);
    vtRegistryClose(r);
    struct stat st {};
    // The file may be read and written by its owner alone, and its folder entered by the owner
    // alone.
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((home_ + "/skerrylink").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string bytes = fileBytes(path_);
    // Neither the value, nor the names in its path, nor the password itself may be found in the
    // stored bytes.
    EXPECT_EQ(bytes.find("geheimwort"), std::string::npos);
    EXPECT_EQ(bytes.find("Connection Profiles"), std::string::npos);
    EXPECT_EQ(bytes.find(secretWord), std::string::npos);
}

TEST_F(VTRegistryTest, AWrongPasswordOrADamagedFileGivesItsCodeAndLeavesTheFile) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, "/k", "v"), 0);
    vtRegistryClose(r);
    const std::string before = fileBytes(path_);

    EXPECT_EQ(open(otherPassword), nullptr);
    // A failed open leaves no handle to ask, so its error is read with a null handle.
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrAuthentication);
    EXPECT_EQ(open(noPassword), nullptr);
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrNoSecret);
    // A refused open must not replace the file with a new, empty one, which would lose the data
    // behind a mistyped password.
    EXPECT_EQ(fileBytes(path_), before);

    std::string damaged = before;
    // One flipped bit in the middle is enough. The code is the same as for a wrong password, as
    // authentication cannot tell the two apart.
    damaged[damaged.size() / 2] ^= 0x40;
    { std::ofstream(path_, std::ios::binary | std::ios::trunc) << damaged; }
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrAuthentication);
    { std::ofstream(path_, std::ios::binary | std::ios::trunc) << "<?xml version=\"1.0\"?>"; }
    EXPECT_EQ(open(), nullptr);
    // Bytes that do not begin as an envelope are reported as a format error, before any question
    // of the password.
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrFormat);
    EXPECT_STREQ(vtRegistryErrorStr(nullptr), "Repository file has an unknown format");
}

// Each write is synced to disk: several values go in one replacement of the file, unchanged ones in none.
TEST_F(VTRegistryTest, SeveralValuesAreOneWriteOfTheFileAndUnchangedValuesNone) {
    VTRegistryRef r = open();
    // Stored before the watch begins, so that the file exists and this write is not counted.
    ASSERT_NE(vtRegistrySetValue(r, "/Application Info/GSM Network Info/SignalStrength", 9), 0);
    FileReplacements replacements(path_);
    ASSERT_TRUE(replacements.watching());
    // One value that changes, from 9 to 17, and two that are new.
    const VTRegistryValues reading = {{"/Application Info/GSM Network Info/SignalStrength", 17},
                                      {"/Application Info/GSM Network Info/OperatorShortName", "26201 TMO D"},
                                      {"/Application Info/GSM Network Info/NetworkStatus", 5}};
    EXPECT_NE(vtRegistrySetValues(r, reading), 0);
    // Three values, one replacement. take() also starts the count afresh, so the later check sees
    // only what follows.
    EXPECT_EQ(replacements.take(), 1);
    // The same values again, one of them alone, and an empty list: each call succeeds, yet none
    // may touch the file.
    EXPECT_NE(vtRegistrySetValues(r, reading), 0);
    EXPECT_NE(vtRegistrySetValue(r, "/Application Info/GSM Network Info/NetworkStatus", 5), 0);
    EXPECT_NE(vtRegistrySetValues(r, {}), 0);
    EXPECT_EQ(replacements.take(), 0);

    // All or none: a bad key or value anywhere stores nothing.
    for (const VTRegistryValues& bad :
         {VTRegistryValues{{"/Application Info/x", 1}, {"/a//b", 2}},
          VTRegistryValues{{"/Application Info/x", 1}, {"/y", fnd::PlistValue()}},
          VTRegistryValues{{"/Application Info/x", 1}, {"/Application Info/GSM Network Info/NetworkStatus/z", 3}}}) {
        // Each list starts with a valid pair, so a setter that stored values as it went would
        // leave /Application Info/x behind. The second pair fails by an empty path part, a null
        // value, or a path that leads through a stored number.
        EXPECT_EQ(vtRegistrySetValues(r, bad), 0);
        EXPECT_NE(vtRegistryError(r), kVTRegistryNoError);
    }
    EXPECT_EQ(replacements.take(), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);

    r = open();
    EXPECT_EQ(vtRegistryCopyIntValue(r, "/Application Info/GSM Network Info/SignalStrength"), 17);
    EXPECT_EQ(vtRegistryCopyValue(r, "/Application Info/GSM Network Info/OperatorShortName")->stringValue(),
              "26201 TMO D");
    // Checked after reopening: the valid first pair of the refused lists was not kept in the file
    // either.
    EXPECT_FALSE(vtRegistryContainsKey(r, "/Application Info/x"));
    EXPECT_EQ(vtRegistryClose(r), 0);
}

// Both processes rewrite the same file at the same time. If either wrote back what it had read
// earlier without regard to the other, some of the 80 keys would be lost.
TEST_F(VTRegistryTest, TwoProcessesWritingDifferentKeysBothPersist) {
    VTRegistryRef mine = open();
    ASSERT_NE(vtRegistrySetValue(mine, "/start", "x"), 0);
    constexpr int kWrites = 40;
    const pid_t child = fork();
    if (child == 0) {
        // The child opens a handle of its own and does not use the one copied by fork.
        VTRegistryRef r = open();
        bool ok = r != nullptr;
        for (int i = 0; ok && i < kWrites; ++i) ok = vtRegistrySetIntValue(r, "/child/" + std::to_string(i), i) != 0;
        // _exit ends the child here. If it went on, it would run the rest of the test and then
        // TearDown, which deletes the folder the parent still uses.
        _exit(ok ? 0 : 1);
    }
    for (int i = 0; i < kWrites; ++i) ASSERT_NE(vtRegistrySetIntValue(mine, "/parent/" + std::to_string(i), i), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The handle sees the other process's writes too.
    for (int i = 0; i < kWrites; ++i) {
        // This handle was opened before the child wrote anything, so a read may not rely on what
        // was loaded at opening.
        EXPECT_EQ(vtRegistryCopyIntValue(mine, "/child/" + std::to_string(i)), i);
        EXPECT_EQ(vtRegistryCopyIntValue(mine, "/parent/" + std::to_string(i)), i);
    }
    vtRegistryClose(mine);
}

}  // namespace
