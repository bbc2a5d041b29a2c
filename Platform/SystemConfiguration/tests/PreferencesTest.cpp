/*
 * Tests the preferences file: a tree of dictionaries addressed by slash-separated paths, with
 * links between its branches. A session works on its own copy, which lock refreshes; commit writes
 * it back to the file and needs the lock, and apply publishes the current set to the DynamicStore.
 * The later tests damage or block the file on disk and check when it is set aside, when a session
 * turns invalid, and that earlier contents survive a failure. Steps that depend on another process
 * or user run in a child that reports back through its return code.
 */
#include "DynamicStore.h"
#include "OtherUser.h"
#include "Preferences.h"
#include "SCError.h"
#include "SCSchemaDefinitions.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <regex>

using fnd::PlistValue;

namespace {

// Builds a dictionary with a single entry. Calls can be nested or extended with set to make deeper
// trees.
PlistValue dictWith(const std::string& key, PlistValue value) {
    PlistValue d = PlistValue::dictionary();
    d.set(key, std::move(value));
    return d;
}

// A binary property list whose only key, "\u00e9\0b" in UTF-16, made libplist abort the reader.
const std::string kKeyHoldingNul(
    "bplist00\xd1\x01\x02\x63\x00\xe9\x00\x00\x00\x62\x10\x01\x08\x0b\x12\x00\x00\x00\x00\x00\x00\x01"
    "\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x14",
    55);

// Creates the folders on the way and writes in binary mode, so that a NUL in the test data arrives
// unchanged.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files set aside beside the preferences file.
std::vector<std::string> damagedCopies(const std::string& path) {
    // Looks for names that begin with the file's own name and ".damaged-"; rfind with position 0
    // matches at the start alone. The folder must already exist, since directory_iterator throws
    // otherwise.
    std::vector<std::string> found;
    const std::filesystem::path file(path);
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

}  // namespace

TEST(Preferences, FreshSystemHasAnEmptyCurrentSet) {
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.isValid());
    // Even with no file on disk a session offers a current set, given as a path into the tree, and
    // the service dictionary below it exists.
    const PlistValue* set = prefs.getValue(sc::kSCPrefCurrentSet);
    ASSERT_TRUE(set && set->isString());
    EXPECT_EQ(set->stringValue().rfind("/Sets/", 0), 0u);
    EXPECT_NE(prefs.pathGetValue(set->stringValue() + "/Network/Service"), nullptr);
    EXPECT_EQ(prefs.path(), root.path() + "/var/lib/vtnetcore/preferences.plist");
}

TEST(Preferences, PathsLinksAndCommit) {
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.lock(true));
    ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1", dictWith("UserDefinedName", "Modem")));
    // Setting a child leaves its parent's other entries alone: UserDefinedName is read back
    // further down.
    ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1/PPP", dictWith("AuthName", "user")));
    // The folders above the link are made on the way.
    ASSERT_TRUE(prefs.pathSetLink("/Sets/X/Network/Service/S1", "/NetworkServices/S1"));
    // The link sits in the middle of this path. It resolves to /NetworkServices/S1 first, and the
    // remaining PPP is looked up there.
    EXPECT_EQ(prefs.pathGetValue("/Sets/X/Network/Service/S1/PPP")->find("AuthName")->stringValue(), "user");
    // Repeated slashes count as one.
    EXPECT_EQ(prefs.pathGetValue("//NetworkServices//S1")->find("UserDefinedName")->stringValue(), "Modem");
    EXPECT_EQ(prefs.pathGetValue("/NetworkServices/S2"), nullptr);
    // Links that lead back to themselves, as a damaged file may hold, resolve to nothing.
    ASSERT_TRUE(prefs.pathSetLink("/Loop/A", "/Loop/B"));
    // This closes the circle. The first link could be set while its target did not exist yet, so
    // nothing stops such a pair from being made.
    ASSERT_TRUE(prefs.pathSetLink("/Loop/B", "/Loop/A"));
    // Checked with the loop at the end of a path and in the middle of one; neither lookup may run
    // forever.
    EXPECT_EQ(prefs.pathGetValue("/Loop/A"), nullptr);
    EXPECT_EQ(prefs.pathGetValue("/Loop/B/PPP"), nullptr);
    ASSERT_TRUE(prefs.pathRemoveValue("/Loop"));
    // A path takes dictionaries; a plain string is refused.
    EXPECT_FALSE(prefs.pathSetValue("/NetworkServices/S3", PlistValue("not a dictionary")));
    ASSERT_TRUE(prefs.commit());
    struct stat st {};
    ASSERT_EQ(stat(prefs.path().c_str(), &st), 0);
    // The file can hold passwords, so nobody but its owner may read it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    prefs.unlock();
    EXPECT_FALSE(prefs.commit());  // committing needs the lock

    // A new session has nothing but the file to read from, so this proves what the commit wrote.
    sc::Preferences other("other");
    EXPECT_EQ(other.pathGetValue("/NetworkServices/S1/PPP")->find("AuthName")->stringValue(), "user");
}

TEST(Preferences, SecondProcessCannotTakeTheLockWhileHeld) {
    ScTestRoot root;
    sc::Preferences prefs("holder");
    ASSERT_TRUE(prefs.lock(true));
    // The child returns 1 if it got the lock. It passes false, so the call has to come back with a
    // refusal while the lock is held instead of waiting for it.
    EXPECT_EQ(runInChild([] { return sc::Preferences("waiter").lock(false) ? 1 : 0; }), 0);
    prefs.unlock();
    EXPECT_EQ(runInChild([] { return sc::Preferences("waiter").lock(false) ? 1 : 0; }), 1);
}

TEST(Preferences, LockSeesAnotherWritersCommit) {
    ScTestRoot root;
    // Opened before the writer commits, so it holds the older state.
    sc::Preferences reader("reader");
    {
        // The block ends the writer's life while it still holds the lock. Its end has to release
        // the lock, or the reader below could not take it.
        sc::Preferences writer("writer");
        ASSERT_TRUE(writer.lock(true));
        ASSERT_TRUE(writer.pathSetValue("/NetworkServices/S9", dictWith("UserDefinedName", "late")));
        ASSERT_TRUE(writer.commit());
    }
    // The commit does not reach a session that is already open; taking the lock is what makes it
    // read the file anew. Changes should therefore be made after lock, not on what was read
    // earlier.
    EXPECT_EQ(reader.pathGetValue("/NetworkServices/S9"), nullptr);
    ASSERT_TRUE(reader.lock(true));
    EXPECT_NE(reader.pathGetValue("/NetworkServices/S9"), nullptr);
}

TEST(Preferences, FailedCommitKeepsThePreviousFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.lock(true));
    ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1", dictWith("UserDefinedName", "first")));
    ASSERT_TRUE(prefs.commit());
    prefs.unlock();
    const std::string before = fileContent(prefs.path());
    // Opens the root, the file and the lock file to other users, so that the child gets as far as
    // the commit and fails there. The folder stays closed to writing.
    chmod(root.path().c_str(), 0755);
    chmod(prefs.path().c_str(), 0644);
    chmod((prefs.path() + ".lock").c_str(), 0666);

    // Another user may read and lock, but cannot write the folder: the commit fails.
    int result = runAsUser(kNobody, [] {
        sc::Preferences p("nobody");
        // 3 means the lock was not granted and 1 that the commit went through; the expected 0 is a
        // refused commit.
        if (!p.lock(true)) return 3;
        p.pathSetValue("/NetworkServices/S1", dictWith("UserDefinedName", "second"));
        return p.commit() ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    // The old file has to be unchanged to the byte, with no half-written content in its place.
    EXPECT_EQ(fileContent(prefs.path()), before);
}

TEST(Preferences, ApplyPublishesTheCurrentSet) {
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.lock(true));
    const std::string set = prefs.getValue(sc::kSCPrefCurrentSet)->stringValue();
    // service is what the store should show, withSecret what goes into the file. They differ in
    // the PPP dictionary, which is published empty because its one entry is the password.
    PlistValue service = dictWith("UserDefinedName", "Modem");
    service.set("Interface", dictWith("DeviceName", "ttyUSB0"));
    PlistValue withSecret = service;
    withSecret.set("PPP", dictWith("AuthPassword", PlistValue::data("s3cret")));
    service.set("PPP", PlistValue::dictionary());
    ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1", withSecret));
    // A service belongs to the set through this link. Being listed under /NetworkServices does not
    // publish it.
    ASSERT_TRUE(prefs.pathSetLink(set + "/Network/Service/S1", "/NetworkServices/S1"));
    ASSERT_TRUE(
        prefs.pathSetValue(set + "/Network/Global/IPv4", dictWith("ServiceOrder", PlistValue::stringArray({"S1"}))));
    ASSERT_TRUE(prefs.commit());
    ASSERT_TRUE(prefs.apply());

    auto store = sc::DynamicStore::create("reader");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->copyValue("Setup:/Network/Global/IPv4")->find("ServiceOrder")->arrayValue().at(0).stringValue(),
              "S1");
    // The service is published whole under its own key, and its Interface and PPP dictionaries
    // once more under keys of their own.
    EXPECT_EQ(*store->copyValue("Setup:/Network/Service/S1"), service);
    EXPECT_EQ(store->copyValue("Setup:/Network/Service/S1/Interface")->find("DeviceName")->stringValue(), "ttyUSB0");
    EXPECT_EQ(*store->copyValue("Setup:/Network/Service/S1/PPP"), PlistValue::dictionary())
        << "no password in the store";
    // The password is left out of the published copy alone; the preferences keep it.
    EXPECT_TRUE(prefs.pathGetValue("/NetworkServices/S1/PPP")->contains("AuthPassword"));

    // A service that left the set leaves the store with the next apply.
    ASSERT_TRUE(prefs.pathRemoveValue(set + "/Network/Service/S1"));
    // There is no commit before this apply, so it publishes the session's present state and not
    // the one last saved. It must also remove the keys derived from the service, not just the
    // service's own.
    ASSERT_TRUE(prefs.apply());
    EXPECT_FALSE(store->copyValue("Setup:/Network/Service/S1"));
    EXPECT_FALSE(store->copyValue("Setup:/Network/Service/S1/Interface"));
}

TEST(Preferences, DamagedFileIsSetAsideOnceTheLockIsHeld) {
    // Each entry must be treated as damage, including a well-formed list whose top is no
    // dictionary and a file with no bytes at all. The second cuts the 55-byte list down to 40.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"key holding NUL", kKeyHoldingNul},
        {"binary cut short", kKeyHoldingNul.substr(0, 40)},
        {"no property list", "not a property list"},
        {"array at the top", "<plist><array/></plist>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case keeps the copies set aside by one from being counted in the
        // next.
        ScTestRoot root;
        const std::string path = sc::Preferences::defaultPath();
        writeFile(path, c.bytes);

        // Reading alone moves nothing: a writer may be about to replace the file.
        sc::Preferences reader("reader");
        EXPECT_TRUE(reader.isValid());
        EXPECT_NE(reader.getValue(sc::kSCPrefCurrentSet), nullptr) << "reads as a fresh system";
        EXPECT_TRUE(damagedCopies(path).empty());

        // Capturing starts before the session is opened, so the log covers both the constructor
        // and lock.
        testing::internal::CaptureStderr();
        sc::Preferences prefs("test");
        ASSERT_TRUE(prefs.lock(true));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(prefs.isValid());
        EXPECT_NE(prefs.getValue(sc::kSCPrefCurrentSet), nullptr);
        const auto copies = damagedCopies(path);
        ASSERT_EQ(copies.size(), 1u);
        // The suffix is a time stamp of eight digits, T, six digits and Z.
        EXPECT_TRUE(std::regex_match(copies[0], std::regex(".*/preferences\\.plist\\.damaged-[0-9]{8}T[0-9]{6}Z")))
            << copies[0];
        // The damaged bytes are kept exactly as they were, so that they can still be examined.
        EXPECT_EQ(fileContent(copies[0]), c.bytes);
        // The log line names the old path, a reason in parentheses and the new path. The reason's
        // wording is left open.
        EXPECT_NE(log.find("ERROR: Damaged preferences file " + path + " ("), std::string::npos) << log;
        EXPECT_NE(log.find(") set aside as " + copies[0]), std::string::npos) << log;

        // The same session can go on to write a good file without being opened again.
        ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1", dictWith("UserDefinedName", "Modem")));
        ASSERT_TRUE(prefs.commit());
        prefs.unlock();
        sc::Preferences next("next");
        ASSERT_TRUE(next.lock(true));
        EXPECT_TRUE(next.isValid());
        EXPECT_NE(next.pathGetValue("/NetworkServices/S1"), nullptr);
        // The next lock finds a readable file, so the count stays at one copy.
        EXPECT_EQ(damagedCopies(path).size(), 1u);
    }
}

TEST(Preferences, FileThatCannotBeReadStaysAndFailsTheSession) {
    ScTestRoot root;
    const std::string path = sc::Preferences::defaultPath();
    // A path that cannot be read as a file is not the same as a damaged file: it is left in place,
    // and no copy is made.
    std::filesystem::create_directories(path);  // a folder where the file belongs
    sc::Preferences prefs("test");
    EXPECT_FALSE(prefs.isValid());
    // Taking the lock succeeds although the session is unusable, so a caller has to ask isValid
    // after lock and not rely on lock's result.
    ASSERT_TRUE(prefs.lock(true));
    EXPECT_FALSE(prefs.isValid());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(damagedCopies(path).empty());
}

TEST(Preferences, DamagedFileThatCannotBeSetAsideFailsTheSession) {
    ScTestRoot root;
    const std::string path = sc::Preferences::defaultPath();
    writeFile(path, kKeyHoldingNul);
    // The lock file is made beforehand, since the other user cannot create one in this folder.
    writeFile(path + ".lock", "");
    chmod(root.path().c_str(), 0755);
    chmod((path + ".lock").c_str(), 0666);
    // A user who may read and lock, but cannot rename in the folder.
    const auto session = [] {
        // The session is valid while it just reads and becomes invalid when lock tries to set the
        // file aside and cannot. 3 and 4 name an earlier step that failed, 1 means it stayed
        // valid, 0 is the expected end.
        sc::Preferences p("nobody");
        if (!p.isValid()) return 3;
        if (!p.lock(true)) return 4;
        return p.isValid() ? 1 : 0;
    };
    int result;
    // Permission bits do not hold root back, so root has to run the session as another user.
    // Anyone else can take the write permission from the folder and run it directly.
    if (geteuid() == 0) {
        result = runAsUser(kNobody, session);
    } else {
        const std::string folder = std::filesystem::path(path).parent_path();
        chmod(folder.c_str(), 0555);
        result = session();
        // Gives the write permission back, without which the folder's contents could not be
        // deleted.
        chmod(folder.c_str(), 0755);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileContent(path), kKeyHoldingNul);
    EXPECT_TRUE(damagedCopies(path).empty());
}

TEST(Preferences, ValuesTheFileCannotHoldAreRefused) {
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.lock(true));
    // The length 5 keeps the NUL and the x behind it in the string; without it the string would
    // end at "web". A lone 0xe9 byte is Latin-1 and not valid UTF-8, which the file needs for keys
    // and values alike.
    const struct {
        const char* name;
        std::string path;
        PlistValue value;
    } cases[] = {
        {"NUL in a string", "/NetworkServices/S1", dictWith("AuthName", std::string("web\0x", 5))},
        {"Latin-1 in a key", "/NetworkServices/S1", dictWith("caf\xe9", 1)},
        {"Latin-1 in the path", "/NetworkServices/S\xe9/PPP", dictWith("AuthName", "web")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the status for each case, so that the code of the previous refusal does not count
        // for this one.
        sc::setSCError(sc::kSCStatusOK);
        EXPECT_FALSE(prefs.pathSetValue(c.path, c.value));
        EXPECT_EQ(sc::SCError(), sc::kSCStatusInvalidArgument);
    }
    EXPECT_EQ(prefs.pathGetValue("/NetworkServices/S1"), nullptr);
    // In the third case the parent of PPP would have to be created first. The path must be checked
    // before that, or a refused call would leave an empty dictionary behind.
    EXPECT_TRUE(prefs.pathGetValue("/NetworkServices")->dictValue().empty()) << "no key made on the way";
    ASSERT_TRUE(prefs.commit());
    // Parsing the committed file again shows that the refused values left nothing in it that would
    // make it unreadable.
    EXPECT_TRUE(PlistValue::readFile(prefs.path()));
}
