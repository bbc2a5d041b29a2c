/*
 * Exercises a key-value store that keeps its keys as files in a folder shared between processes.
 * Sessions opened with create see each other's values, and a session with a callback gets the
 * changed keys it watches in batches, either when dispatchNotifications is called or from a run
 * loop it is scheduled on. Further tests cover what the store refuses, file names it did not write
 * itself, reading the console user from the seat file, and which keys another user may read.
 */
#include "DynamicStore.h"
#include "OtherUser.h"
#include "RunLoop.h"
#include "SCError.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using fnd::PlistValue;
using Keys = std::vector<std::string>;

// The star stands for exactly one component that is not empty: "ppp0" fits, while the empty part
// in "Interface//Link" and the two parts in "a/b" do not. A pattern must also cover the whole key,
// so ".../S1/PPP" does not match a pattern that goes on to "/Status".
TEST(DynamicStore, PatternsMatchWholeComponents) {
    struct Case {
        const char* key;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"State:/Network/Interface/ppp0/Link", "State:/Network/Interface/*/Link", true},
        {"State:/Network/Interface/ppp0/IPv4", "State:/Network/Interface/*/Link", false},
        {"State:/Network/Interface//Link", "State:/Network/Interface/*/Link", false},
        {"State:/Network/Interface/a/b/Link", "State:/Network/Interface/*/Link", false},
        {"State:/Network/Service/S1/PPP/Status", "State:/Network/Service/*/PPP/Status", true},
        {"State:/Network/Service/S1/PPP", "State:/Network/Service/*/PPP/Status", false},
        {"Setup:/Network/Global/IPv4", "Setup:/Network/Global/IPv4", true},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::DynamicStore::keyMatchesPattern(c.key, c.pattern), c.matches) << c.key;
}

TEST(DynamicStore, ValuesAreSetCopiedListedAndRemoved) {
    ScTestRoot root;
    auto store = sc::DynamicStore::create("test");
    ASSERT_TRUE(store);
    PlistValue value = PlistValue::dictionary();
    value.set("Status", 8);
    ASSERT_TRUE(store->setValue("State:/Network/Service/S1/PPP", value));
    ASSERT_TRUE(store->setValue("State:/Network/Service/S2/PPP", value));
    // Keys become file names, so this one tests the awkward characters: a leading dot, and the
    // percent sign that the store uses for its own escapes.
    ASSERT_TRUE(store->setValue(".odd%key", PlistValue("x")));
    EXPECT_EQ(*store->copyValue("State:/Network/Service/S1/PPP"), value);
    EXPECT_EQ(store->copyValue(".odd%key")->stringValue(), "x");
    EXPECT_EQ(store->copyKeyList("State:/Network/Service/*/PPP"),
              (Keys{"State:/Network/Service/S1/PPP", "State:/Network/Service/S2/PPP"}));
    EXPECT_TRUE(store->removeValue("State:/Network/Service/S1/PPP"));
    EXPECT_FALSE(store->copyValue("State:/Network/Service/S1/PPP"));
    // Removing a key that is already gone reports failure.
    EXPECT_FALSE(store->removeValue("State:/Network/Service/S1/PPP"));
}

TEST(DynamicStore, ValuesThatAreNoPropertyListAreRefused) {
    ScTestRoot root;
    auto store = sc::DynamicStore::create("test");
    ASSERT_TRUE(store);
    // Clears the status first, so that the check below cannot pass on an error left from before.
    sc::setSCError(sc::kSCStatusOK);
    // The byte 0xff never occurs in valid UTF-8. One bad element refuses the whole array, and
    // nothing is stored.
    EXPECT_FALSE(store->setValue("State:/Network/Service/S1/DNS", PlistValue::stringArray({"10.0.0.1", "\xff"})));
    EXPECT_EQ(sc::SCError(), sc::kSCStatusInvalidArgument);
    // Two patterns are needed because a star covers one component: the refused key would be found
    // by the second, and a key for the service itself by the first.
    EXPECT_TRUE(store->copyKeyList("State:/Network/Service/*").empty() &&
                store->copyKeyList("State:/Network/Service/*/*").empty());
}

// Changes gather between dispatches, and one dispatch makes one callback with all of them.
TEST(DynamicStore, ChangesOfWatchedKeysArriveAsOneBatch) {
    ScTestRoot root;
    std::vector<Keys> batches;
    auto watcher =
        sc::DynamicStore::create("watcher", [&](sc::DynamicStore&, const Keys& keys) { batches.push_back(keys); });
    auto writer = sc::DynamicStore::create("writer");
    ASSERT_TRUE(watcher && writer);
    // The first list holds exact keys, the second patterns.
    watcher->setNotificationKeys({"State:/Network/Interface"}, {"State:/Network/Service/*/PPP/Status"});
    writer->setValue("State:/Network/Interface", PlistValue(1));
    writer->setValue("State:/Network/Service/S1/PPP/Status", PlistValue(2));
    writer->setValue("State:/Network/Service/S1/IPv4", PlistValue(3));  // not watched
    // This is the second write to the same key before the dispatch; the key still appears once in
    // the batch.
    writer->setValue("State:/Network/Interface", PlistValue(4));
    watcher->dispatchNotifications();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], (Keys{"State:/Network/Interface", "State:/Network/Service/S1/PPP/Status"}));

    writer->setValue("State:/Network/Interface", PlistValue(4));  // unchanged: no news
    watcher->dispatchNotifications();
    EXPECT_EQ(batches.size(), 1u);
    // A removal is reported like a change of value.
    writer->removeValue("State:/Network/Interface");
    watcher->dispatchNotifications();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], Keys{"State:/Network/Interface"});
}

// A percent sign starts an escape if two hex digits follow. In "%ZZ" there are none, "end%4" is
// one digit short, and in "%4g" the second is no hex digit, so all three names are taken literally
// as keys.
TEST(DynamicStore, StrayFileNamesThatAreNoEscapesStayAsTheyAre) {
    ScTestRoot root;
    Keys heard;
    auto store = sc::DynamicStore::create("test", [&](sc::DynamicStore&, const Keys& keys) { heard = keys; });
    ASSERT_TRUE(store);
    store->setNotificationKeys({}, {"*"});
    // Any process of the suite may put files there; renamed in, like the store's own writes.
    for (const char* name : {"%ZZ", "end%4", "%4g"}) {
        // The content goes into a .tmp file first and the rename makes the final name appear with
        // its content complete. The .tmp names themselves must not be reported as keys.
        const std::string path = sc::DynamicStore::storeFolder() + "/" + name;
        std::ofstream(path + ".tmp") << "x";
        std::filesystem::rename(path + ".tmp", path);
    }
    store->dispatchNotifications();
    // The callback's order is not part of the check, so it is sorted here. copyKeyList is compared
    // as it comes: "%ZZ" was made first but has to be listed after "%4g".
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Keys{"%4g", "%ZZ", "end%4"}));
    EXPECT_EQ(store->copyKeyList("*"), (Keys{"%4g", "%ZZ", "end%4"}));
}

TEST(DynamicStore, TwoProcessesShareKeysAndNotifications) {
    ScTestRoot root;
    fnd::RunLoop loop;
    Keys heard;
    auto store = sc::DynamicStore::create("parent", [&](sc::DynamicStore&, const Keys& keys) {
        heard = keys;
        loop.stop();
    });
    ASSERT_TRUE(store);
    // Only the key that the child writes is watched, so the parent's own write below causes no
    // callback.
    store->setNotificationKeys({"State:/Network/Global/IPv4"}, {});
    ASSERT_TRUE(store->setValue("Setup:/Network/Global/IPv4", PlistValue("from parent")));
    ASSERT_TRUE(store->scheduleWithRunLoop(loop));
    // The child's exit code tells which step failed: 2 for no store, 3 for a missing or wrong
    // value, 4 for a refused write.
    int child = runInChild([] {
        auto own = sc::DynamicStore::create("child");
        if (!own) return 2;
        auto seen = own->copyValue("Setup:/Network/Global/IPv4");
        if (!seen || seen->stringValue() != "from parent") return 3;
        return own->setValue("State:/Network/Global/IPv4", PlistValue("from child")) ? 0 : 4;
    });
    EXPECT_EQ(child, 0);
    // Ends the loop if no notification arrives, so that a failure shows up as an empty list and
    // not as a hang.
    loop.addTimer(10, 0, [&] { loop.stop(); });
    loop.runInMode(10, false);
    EXPECT_EQ(heard, Keys{"State:/Network/Global/IPv4"});
    EXPECT_EQ(store->copyValue("State:/Network/Global/IPv4")->stringValue(), "from child");
}

TEST(DynamicStore, ConsoleUserComesFromTheActiveSeat) {
    ScTestRoot root;
    // The start values differ from the expected 0, so the checks at the end prove that the call
    // filled in both.
    uid_t uid = 99;
    gid_t gid = 99;
    EXPECT_FALSE(sc::DynamicStore::copyConsoleUser(&uid, &gid));
    std::filesystem::create_directories(root.path() + "/run/systemd/seats");
    // The file gives the user's number alone; the name and the group have to be looked up from it.
    std::ofstream(root.path() + "/run/systemd/seats/seat0") << "# seat\nACTIVE=c1\nACTIVE_UID=0\n";
    auto name = sc::DynamicStore::copyConsoleUser(&uid, &gid);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "root");
    EXPECT_EQ(uid, 0u);
    EXPECT_EQ(gid, 0u);
}

TEST(DynamicStore, OnlyALinksStatusIsForEveryUser) {
    ScTestRoot root;
    ::chmod(root.path().c_str(), 0755);
    auto store = sc::DynamicStore::create("test");
    ASSERT_TRUE(store);
    PlistValue ppp = PlistValue::dictionary();
    ppp.set("Status", 8);
    PlistValue service = PlistValue::dictionary();
    service.set("AuthName", "web");
    // The link's status comes first on purpose: its index gives the lowest bit of the mask below.
    const std::pair<const char*, const PlistValue*> keys[] = {
        {"State:/Network/Service/S1/PPP", &ppp},
        {"Setup:/Network/Service/S1", &service},
        {"Setup:/Network/Service/S1/PPP", &service},
        {"State:/Network/Service/S1/DNS", &service},
    };
    for (const auto& [key, value] : keys) ASSERT_TRUE(store->setValue(key, *value)) << key;
    // Another user reads the link's status, and nothing else.
    const int readable = runAsUser(kNobody, [&] {
        // Bit i is set if key i could be read. The expected 1 therefore means the first key and no
        // other; a readable "Setup:/Network/Service/S1/PPP" would add 4.
        int mask = 0;
        for (std::size_t i = 0; i < std::size(keys); ++i)
            if (store->copyValue(keys[i].first)) mask |= 1 << i;
        return mask;
    });
    EXPECT_EQ(readable, 1);
}
