#include "DynamicStore.h"
#include "Preferences.h"
#include "SCSchemaDefinitions.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using fnd::PlistValue;

namespace {

PlistValue dictWith(const std::string& key, PlistValue value) {
    PlistValue d = PlistValue::dictionary();
    d.set(key, std::move(value));
    return d;
}

}  // namespace

TEST(Preferences, FreshSystemHasAnEmptyCurrentSet) {
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.isValid());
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
    ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1/PPP", dictWith("AuthName", "user")));
    ASSERT_TRUE(prefs.pathSetLink("/Sets/X/Network/Service/S1", "/NetworkServices/S1"));
    EXPECT_EQ(prefs.pathGetValue("/Sets/X/Network/Service/S1/PPP")->find("AuthName")->stringValue(), "user");
    EXPECT_EQ(prefs.pathGetValue("//NetworkServices//S1")->find("UserDefinedName")->stringValue(), "Modem");
    EXPECT_EQ(prefs.pathGetValue("/NetworkServices/S2"), nullptr);
    // Links that lead back to themselves, as a damaged file may hold, resolve to nothing.
    ASSERT_TRUE(prefs.pathSetLink("/Loop/A", "/Loop/B"));
    ASSERT_TRUE(prefs.pathSetLink("/Loop/B", "/Loop/A"));
    EXPECT_EQ(prefs.pathGetValue("/Loop/A"), nullptr);
    EXPECT_EQ(prefs.pathGetValue("/Loop/B/PPP"), nullptr);
    ASSERT_TRUE(prefs.pathRemoveValue("/Loop"));
    EXPECT_FALSE(prefs.pathSetValue("/NetworkServices/S3", PlistValue("not a dictionary")));
    ASSERT_TRUE(prefs.commit());
    struct stat st{};
    ASSERT_EQ(stat(prefs.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    prefs.unlock();
    EXPECT_FALSE(prefs.commit());  // committing needs the lock

    sc::Preferences other("other");
    EXPECT_EQ(other.pathGetValue("/NetworkServices/S1/PPP")->find("AuthName")->stringValue(), "user");
}

TEST(Preferences, SecondProcessCannotTakeTheLockWhileHeld) {
    ScTestRoot root;
    sc::Preferences prefs("holder");
    ASSERT_TRUE(prefs.lock(true));
    EXPECT_EQ(runInChild([] { return sc::Preferences("waiter").lock(false) ? 1 : 0; }), 0);
    prefs.unlock();
    EXPECT_EQ(runInChild([] { return sc::Preferences("waiter").lock(false) ? 1 : 0; }), 1);
}

TEST(Preferences, LockSeesAnotherWritersCommit) {
    ScTestRoot root;
    sc::Preferences reader("reader");
    {
        sc::Preferences writer("writer");
        ASSERT_TRUE(writer.lock(true));
        ASSERT_TRUE(writer.pathSetValue("/NetworkServices/S9", dictWith("UserDefinedName", "late")));
        ASSERT_TRUE(writer.commit());
    }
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
    chmod(root.path().c_str(), 0755);
    chmod(prefs.path().c_str(), 0644);
    chmod((prefs.path() + ".lock").c_str(), 0666);

    // Another user may read and lock, but cannot write the folder: the commit fails.
    int result = runInChild([] {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) return 2;
        sc::Preferences p("nobody");
        if (!p.lock(true)) return 3;
        p.pathSetValue("/NetworkServices/S1", dictWith("UserDefinedName", "second"));
        return p.commit() ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileContent(prefs.path()), before);
}

TEST(Preferences, ApplyPublishesTheCurrentSet) {
    ScTestRoot root;
    sc::Preferences prefs("test");
    ASSERT_TRUE(prefs.lock(true));
    const std::string set = prefs.getValue(sc::kSCPrefCurrentSet)->stringValue();
    PlistValue service = dictWith("UserDefinedName", "Modem");
    service.set("Interface", dictWith("DeviceName", "ttyUSB0"));
    PlistValue withSecret = service;
    withSecret.set("PPP", dictWith("AuthPassword", PlistValue::data("s3cret")));
    service.set("PPP", PlistValue::dictionary());
    ASSERT_TRUE(prefs.pathSetValue("/NetworkServices/S1", withSecret));
    ASSERT_TRUE(prefs.pathSetLink(set + "/Network/Service/S1", "/NetworkServices/S1"));
    ASSERT_TRUE(prefs.pathSetValue(set + "/Network/Global/IPv4", dictWith("ServiceOrder", PlistValue::stringArray({"S1"}))));
    ASSERT_TRUE(prefs.commit());
    ASSERT_TRUE(prefs.apply());

    auto store = sc::DynamicStore::create("reader");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->copyValue("Setup:/Network/Global/IPv4")->find("ServiceOrder")->arrayValue().at(0).stringValue(), "S1");
    EXPECT_EQ(*store->copyValue("Setup:/Network/Service/S1"), service);
    EXPECT_EQ(store->copyValue("Setup:/Network/Service/S1/Interface")->find("DeviceName")->stringValue(), "ttyUSB0");
    EXPECT_EQ(*store->copyValue("Setup:/Network/Service/S1/PPP"), PlistValue::dictionary()) << "no password in the store";
    EXPECT_TRUE(prefs.pathGetValue("/NetworkServices/S1/PPP")->contains("AuthPassword"));

    // A service that left the set leaves the store with the next apply.
    ASSERT_TRUE(prefs.pathRemoveValue(set + "/Network/Service/S1"));
    ASSERT_TRUE(prefs.apply());
    EXPECT_FALSE(store->copyValue("Setup:/Network/Service/S1"));
    EXPECT_FALSE(store->copyValue("Setup:/Network/Service/S1/Interface"));
}
