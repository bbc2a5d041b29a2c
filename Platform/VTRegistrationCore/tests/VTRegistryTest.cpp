#include "VTRegistry.h"

#include "FileReplacements.h"
#include "VTSecureBuffer.h"
#include "WriteQueue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

const char* secretWord = "tobhqwemzpfcdgja";
const void* password(size_t* length, void*) {
    *length = std::strlen(secretWord);
    return secretWord;
}
const void* otherPassword(size_t* length, void*) {
    *length = 4;
    return "abcd";
}
const void* noPassword(size_t*, void*) { return nullptr; }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value at a key path as another program reads the file: its bytes, deciphered; null when absent.
std::optional<fnd::PlistValue> onDisk(const std::string& file, const std::string& key) {
    const std::optional<std::string> plain = vtsecure::open(fileBytes(file), secretWord);
    if (!plain) return std::nullopt;
    std::optional<fnd::PlistValue> node = fnd::PlistValue::fromData(*plain);
    std::stringstream components(key.substr(1));
    for (std::string c; node && std::getline(components, c, '/');) {
        const fnd::PlistValue* next = node->find(c);
        node = next ? std::optional(*next) : std::nullopt;
    }
    return node;
}

// The store's lock as another program (the daemon, the menu-bar extra) holds it while it writes.
class HeldLock {
  public:
    explicit HeldLock(const std::string& store) : fd_(::open((store + ".lock").c_str(), O_RDWR | O_CREAT, 0600)) {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) release();
    }
    ~HeldLock() { release(); }
    bool held() const { return fd_ >= 0; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

class VTRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vtregistry-XXXXXX";
        home_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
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
    EXPECT_FALSE(vtRegistryIsExistsEx(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder, "skerrylink",
                                      "skerrylink.rep"));
    EXPECT_NE(vtRegistrySetValue(r, "/Connection Profiles/A/Device/Device Name", "ttyUSB0"), 0);
    EXPECT_NE(vtRegistrySetIntValue(r, "/Connection Profiles/A/Profile/OperatorID", 26202), 0);
    EXPECT_NE(vtRegistrySetDoubleValue(r, "/Connection Profiles/A/Limits/Time", 90.5), 0);
    EXPECT_NE(vtRegistrySetBoolValue(r, "/Connection Profiles/A/Profile/RoamingSituation", true), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);

    r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(vtRegistryCopyValue(r, "/Connection Profiles/A/Device/Device Name")->stringValue(), "ttyUSB0");
    EXPECT_EQ(vtRegistryCopyIntValue(r, "/Connection Profiles/A/Profile/OperatorID"), 26202);
    EXPECT_DOUBLE_EQ(vtRegistryCopyDoubleValue(r, "/Connection Profiles/A/Limits/Time"), 90.5);
    EXPECT_TRUE(vtRegistryCopyBoolValue(r, "/Connection Profiles/A/Profile/RoamingSituation"));
    const std::optional<fnd::PlistValue> subtree = vtRegistryCopyValue(r, "/Connection Profiles/A/");
    ASSERT_TRUE(subtree && subtree->isDictionary());
    EXPECT_EQ(subtree->dictValue().size(), 3u);
    EXPECT_FALSE(vtRegistryCopyValue(r, "/Connection Profiles/B/Device/Device Name"));
    EXPECT_EQ(vtRegistryCopyIntValue(r, "/nothing"), 0);
    EXPECT_FALSE(vtRegistryCopyBoolValue(r, "/nothing"));

    EXPECT_NE(vtRegistryRemoveKey(r, "/Connection Profiles/A/Limits"), 0);
    EXPECT_FALSE(vtRegistryContainsKey(r, "/Connection Profiles/A/Limits/Time"));
    EXPECT_EQ(vtRegistryRemoveKey(r, "/Connection Profiles/A/Limits"), 0);
    EXPECT_EQ(vtRegistrySetValue(r, "/a//b", 1), 0);
    EXPECT_EQ(vtRegistryError(r), kVTRegistryErrPath);
    // A value on the way cannot become a folder.
    EXPECT_EQ(vtRegistrySetValue(r, "/Connection Profiles/A/Device/Device Name/x", 1), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);
}

TEST_F(VTRegistryTest, RetainedHandlesCloseWithEightUntilTheLastReference) {
    VTRegistryRef r = open();
    ASSERT_EQ(vtRegistryRetain(r), r);
    EXPECT_EQ(vtRegistryClose(r), kVTRegistryStillReferenced);
    EXPECT_EQ(vtRegistryClose(r), 0);
}

TEST_F(VTRegistryTest, TheFileIsPrivateAndHoldsNoTextInClear) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, "/Connection Profiles/A/Credentials/Authentication Password", "geheimwort"), 0);
    vtRegistryClose(r);
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((home_ + "/skerrylink").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string bytes = fileBytes(path_);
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
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrAuthentication);
    EXPECT_EQ(open(noPassword), nullptr);
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrNoSecret);
    EXPECT_EQ(fileBytes(path_), before);

    std::string damaged = before;
    damaged[damaged.size() / 2] ^= 0x40;
    { std::ofstream(path_, std::ios::binary | std::ios::trunc) << damaged; }
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrAuthentication);
    { std::ofstream(path_, std::ios::binary | std::ios::trunc) << "<?xml version=\"1.0\"?>"; }
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(vtRegistryError(nullptr), kVTRegistryErrFormat);
    EXPECT_STREQ(vtRegistryErrorStr(nullptr), "Repository file has an unknown format");
}

// Each write is synced to disk: several values go in one replacement of the file, unchanged ones in none.
TEST_F(VTRegistryTest, SeveralValuesAreOneWriteOfTheFileAndUnchangedValuesNone) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, "/Application Info/GSM Network Info/SignalStrength", 9), 0);
    FileReplacements replacements(path_);
    ASSERT_TRUE(replacements.watching());
    const VTRegistryValues reading = {{"/Application Info/GSM Network Info/SignalStrength", 17},
                                      {"/Application Info/GSM Network Info/OperatorShortName", "26201 TMO D"},
                                      {"/Application Info/GSM Network Info/NetworkStatus", 5}};
    EXPECT_NE(vtRegistrySetValues(r, reading), 0);
    EXPECT_EQ(replacements.take(), 1);
    EXPECT_NE(vtRegistrySetValues(r, reading), 0);
    EXPECT_NE(vtRegistrySetValue(r, "/Application Info/GSM Network Info/NetworkStatus", 5), 0);
    EXPECT_NE(vtRegistrySetValues(r, {}), 0);
    EXPECT_EQ(replacements.take(), 0);

    // All or none: a bad key or value anywhere stores nothing.
    for (const VTRegistryValues& bad :
         {VTRegistryValues{{"/Application Info/x", 1}, {"/a//b", 2}},
          VTRegistryValues{{"/Application Info/x", 1}, {"/y", fnd::PlistValue()}},
          VTRegistryValues{{"/Application Info/x", 1}, {"/Application Info/GSM Network Info/NetworkStatus/z", 3}}}) {
        EXPECT_EQ(vtRegistrySetValues(r, bad), 0);
        EXPECT_NE(vtRegistryError(r), kVTRegistryNoError);
    }
    EXPECT_EQ(replacements.take(), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);

    r = open();
    EXPECT_EQ(vtRegistryCopyIntValue(r, "/Application Info/GSM Network Info/SignalStrength"), 17);
    EXPECT_EQ(vtRegistryCopyValue(r, "/Application Info/GSM Network Info/OperatorShortName")->stringValue(),
              "26201 TMO D");
    EXPECT_FALSE(vtRegistryContainsKey(r, "/Application Info/x"));
    EXPECT_EQ(vtRegistryClose(r), 0);
}

TEST_F(VTRegistryTest, TwoProcessesWritingDifferentKeysBothPersist) {
    VTRegistryRef mine = open();
    ASSERT_NE(vtRegistrySetValue(mine, "/start", "x"), 0);
    constexpr int kWrites = 40;
    const pid_t child = fork();
    if (child == 0) {
        VTRegistryRef r = open();
        bool ok = r != nullptr;
        for (int i = 0; ok && i < kWrites; ++i) ok = vtRegistrySetIntValue(r, "/child/" + std::to_string(i), i) != 0;
        _exit(ok ? 0 : 1);
    }
    for (int i = 0; i < kWrites; ++i) ASSERT_NE(vtRegistrySetIntValue(mine, "/parent/" + std::to_string(i), i), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The handle sees the other process's writes too.
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(vtRegistryCopyIntValue(mine, "/child/" + std::to_string(i)), i);
        EXPECT_EQ(vtRegistryCopyIntValue(mine, "/parent/" + std::to_string(i)), i);
    }
    vtRegistryClose(mine);
}

const std::string kStrength = "/Application Info/GSM Network Info/SignalStrength";
const std::string kOperator = "/Application Info/GSM Network Info/OperatorShortName";

// A later write returns while another program holds the store's lock, so the writer never waits for
// the disk; every handle reads it back at once, and the file has it once the lock is free.
TEST_F(VTRegistryTest, ALaterWriteIsReadBackAtOnceAndReachesTheFileWhenTheLockIsFree) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, kStrength, 9), 0);
    {
        HeldLock daemon(path_);
        ASSERT_TRUE(daemon.held());
        EXPECT_NE(vtRegistrySetValuesLater(r, {{kStrength, 17}, {kOperator, "26201 TMO D"}}, nullptr), 0);
        EXPECT_NE(vtRegistrySetValuesLater(r, {{kStrength, 20}}, nullptr), 0);
        EXPECT_EQ(vtRegistryCopyIntValue(r, kStrength), 20);
        // A handle opened after the write, as the next reading's session opens one.
        VTRegistryRef fresh = vtRegistryCreateWithAbsolutePath(path_.c_str(), password);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(vtRegistryCopyIntValue(fresh, kStrength), 20);
        EXPECT_EQ(vtRegistryCopyValue(fresh, kOperator)->stringValue(), "26201 TMO D");
        EXPECT_EQ(vtRegistryClose(fresh), 0);
        EXPECT_EQ(onDisk(path_, kStrength)->intValue(), 9);
        EXPECT_FALSE(onDisk(path_, kOperator));
        // Errors of the write itself are told at once, as by a write at once.
        EXPECT_EQ(vtRegistrySetValuesLater(r, {{"/a//b", 1}}, nullptr), 0);
        EXPECT_EQ(vtRegistryError(r), kVTRegistryErrPath);
        EXPECT_EQ(vtRegistrySetValuesLater(r, {{kStrength + "/x", 1}}, nullptr), 0);
        EXPECT_EQ(vtRegistryError(r), kVTRegistryErrPath);
    }
    EXPECT_EQ(vtRegistryClose(r), 0);
    vtRegistrySettle(path_);
    EXPECT_EQ(onDisk(path_, kStrength)->intValue(), 20);
    EXPECT_EQ(onDisk(path_, kOperator)->stringValue(), "26201 TMO D");
}

// Writes later and at once reach the file in the order they were made, whatever the queue's pace.
TEST_F(VTRegistryTest, WritesLaterAndAtOnceReachTheFileInTheirOrder) {
    enum Kind { Later, Now };
    // clang-format off
    const struct { const char* name; std::vector<std::pair<Kind, int>> writes; } cases[] = {
        {"later ones in turn",     {{Later, 1}, {Later, 2}, {Later, 3}}},
        {"at once after later",    {{Later, 1}, {Later, 2}, {Now, 3}}},
        {"later after at once",    {{Later, 1}, {Now, 2}, {Later, 3}}},
        {"back to an older value", {{Later, 1}, {Later, 2}, {Later, 1}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VTRegistryRef r = open();
        ASSERT_NE(vtRegistrySetValue(r, kStrength, 0), 0);
        FileReplacements replacements(path_);
        ASSERT_TRUE(replacements.watching());
        {
            // The later writes queue up behind the lock; the writes at once come as it is given back.
            HeldLock daemon(path_);
            for (const auto& [kind, value] : c.writes) {
                if (kind == Now) daemon.release();
                ASSERT_NE(kind == Now ? vtRegistrySetValue(r, kStrength, value)
                                      : vtRegistrySetValuesLater(r, {{kStrength, value}}, nullptr),
                          0);
                EXPECT_EQ(vtRegistryCopyIntValue(r, kStrength), value);
            }
        }
        vtRegistrySettle(path_);
        EXPECT_EQ(onDisk(path_, kStrength)->intValue(), c.writes.back().second);
        EXPECT_EQ(replacements.take(), int(c.writes.size()));
        EXPECT_EQ(vtRegistryCopyIntValue(r, kStrength), c.writes.back().second);
        EXPECT_EQ(vtRegistryClose(r), 0);
    }
}

// A later write the file cannot take reports its code, and the store reads as the file holds it.
TEST_F(VTRegistryTest, ALaterWriteThatFailsReportsItsCodeAndIsReadNoMore) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, kStrength, 9), 0);
    std::mutex reportedMutex;
    std::vector<int> reported;
    {
        HeldLock daemon(path_);
        ASSERT_NE(vtRegistrySetValuesLater(r, {{kStrength, 17}},
                                           [&](int code) {
                                               const std::lock_guard<std::mutex> lock(reportedMutex);
                                               reported.push_back(code);
                                           }),
                  0);
        EXPECT_EQ(vtRegistryCopyIntValue(r, kStrength), 17);
        // The folder takes no new file: the replacement cannot be made.
        ASSERT_EQ(::chmod((home_ + "/skerrylink").c_str(), 0500), 0);
    }
    vtRegistrySettle(path_);
    ::chmod((home_ + "/skerrylink").c_str(), 0700);
    EXPECT_EQ(reported, std::vector<int>{kVTRegistryErrIO});
    EXPECT_EQ(vtRegistryCopyIntValue(r, kStrength), 9);
    EXPECT_EQ(onDisk(path_, kStrength)->intValue(), 9);
    EXPECT_EQ(vtRegistryClose(r), 0);
}

// A program that ends while its later writes still wait for the disk ends once the file has them.
TEST_F(VTRegistryTest, AProgramThatEndsLeavesTheFileWithItsLaterWrites) {
    VTRegistryRef r = open();
    ASSERT_NE(vtRegistrySetValue(r, kStrength, 9), 0);
    EXPECT_EQ(vtRegistryClose(r), 0);
    HeldLock daemon(path_);
    int queued[2];
    ASSERT_EQ(::pipe(queued), 0);
    // The child starts with no queue thread of its own: none may be running here.
    posixfile::WriteQueue::finish();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The lock stays with the parent's descriptor alone.
        daemon.release();
        VTRegistryRef mine = open();
        const bool ok = mine && vtRegistrySetValuesLater(mine, {{kStrength, 17}, {kOperator, "26201 TMO D"}}, nullptr);
        vtRegistryClose(mine);
        const char done = ok ? 'y' : 'n';
        if (::write(queued[1], &done, 1) != 1) _exit(2);
        std::exit(ok ? 0 : 1);
    }
    ::close(queued[1]);
    char done = 0;
    ASSERT_EQ(::read(queued[0], &done, 1), 1);
    ::close(queued[0]);
    EXPECT_EQ(done, 'y');
    EXPECT_EQ(onDisk(path_, kStrength)->intValue(), 9);
    daemon.release();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(onDisk(path_, kStrength)->intValue(), 17);
    EXPECT_EQ(onDisk(path_, kOperator)->stringValue(), "26201 TMO D");
}

}  // namespace
