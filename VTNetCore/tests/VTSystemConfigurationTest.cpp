/*
 * Checks VTSystemConfiguration, the shared access point to preferences, dynamic store and bundled
 * resources. open() and close() calls nest around one preferences object, and edits go to that
 * object until commit() stores them. In the other direction, changed store keys are sorted into
 * kinds and passed to a VTNetCfgHandler, either directly through updateConfig() or by the run
 * loop. The failure tests pin the exact exception texts.
 */
#include "DynamicStore.h"
#include "NetCoreTestRoot.h"
#include "Preferences.h"
#include "RunLoop.h"
#include "SCSchemaDefinitions.h"
#include "VTException.h"
#include "VTNetCfgHandler.h"

#include <poll.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using fnd::PlistValue;

namespace {

class RecordingHandler : public VTNetCfgHandler {
  public:
    void fireConfigChanged() override { calls.push_back("config"); }
    // The plus sign records that an interface array was passed, so a call with an unexpected array
    // fails the comparison too.
    void fireIfChanged(VTIfNet** interfaces) override { calls.push_back(interfaces ? "if+" : "if"); }
    void fireIfStatusChanged(VTIfNet** interfaces) override { calls.push_back(interfaces ? "status+" : "status"); }
    std::vector<std::string> calls;
};

using SystemConfiguration = NetCoreTest;

}  // namespace

TEST_F(SystemConfiguration, ChangeBatchesCallTheHandlerOncePerKind) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> calls;
    };
    // Keys are first grouped by kind, so two status keys give one call. Calls come in the fixed
    // order config, status, if: the fourth row names the State IPv4 key first, yet its "if" call
    // comes last.
    const Case cases[] = {
        {{"Setup:/Network/Global/IPv4", "State:/Network/Global/IPv4"}, {"config", "if"}},
        {{"State:/Network/Service/S1/PPP/Status", "State:/Network/Service/S2/PPP/Status"}, {"status"}},
        {{"State:/Network/Interface", "State:/Network/Interface"}, {"status"}},
        {{"State:/Network/Global/IPv4", "State:/Network/Interface", "Setup:/Network/Global/IPv4"},
         {"config", "status", "if"}},
        {{"State:/Network/Service"}, {"status"}},
    };
    auto* config = VTSystemConfiguration::getInstance();
    config->updateConfig({"Setup:/Network/Global/IPv4"});  // no handler: nothing happens
    for (const auto& c : cases) {
        // Each handler lives for one pass of the loop, so the pointer must be replaced before the
        // next updateConfig() and cleared at the end.
        RecordingHandler handler;
        config->setNetEventsHandler(&handler);
        config->updateConfig(c.keys);
        EXPECT_EQ(handler.calls, c.calls) << c.keys.front();
    }
    config->setNetEventsHandler(nullptr);
}

TEST_F(SystemConfiguration, StoreChangesOfAnotherSessionReachTheHandlerOnTheRunLoop) {
    RecordingHandler handler;
    auto* config = VTSystemConfiguration::getInstance();
    config->setNetEventsHandler(&handler);
    // Uses a session of its own, so the change arrives as a notification and not through a direct
    // call.
    auto other = sc::DynamicStore::create("other");
    ASSERT_TRUE(other);
    other->setValue("State:/Network/Interface/ppp0/IPv4", PlistValue(1));   // watched pattern
    other->setValue("State:/Network/Interface/ppp0/Other", PlistValue(1));  // not watched
    // Notifications are delivered only while the loop runs. The limit of 5 seconds keeps a lost
    // one from hanging the test.
    fnd::RunLoop::current().runInMode(5, true);
    EXPECT_EQ(handler.calls, std::vector<std::string>{"status"});
    config->setNetEventsHandler(nullptr);
}

TEST_F(SystemConfiguration, NestedSessionsKeepTheLockUntilTheOuterClose) {
    auto* config = VTSystemConfiguration::getInstance();
    // Without an open session there is nothing to store, and commit() reports that by returning
    // false instead of throwing.
    EXPECT_FALSE(config->commit());  // no session
    sc::Preferences* first = config->open();
    EXPECT_EQ(config->open(), first);
    EXPECT_EQ(config->getOpenCount(), 2);

    // A second process asks for the lock and waits; it tells through the pipe when it has it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Forked while the count is 2, so the waiter starts out against a held lock.
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        sc::Preferences waiter("waiter");
        bool locked = waiter.lock(true);
        (void)!write(fds[1], locked ? "L" : "F", 1);
        // Leaves at once, without the exit handlers and test cleanup that the child inherited from
        // the parent.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early shows up as end of file instead
    // of leaving the read waiting.
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    config->close();
    EXPECT_EQ(config->getOpenCount(), 1);
    // No byte within 300 ms means that the child is still waiting. After the outer close it gets
    // up to 5 s to answer.
    EXPECT_EQ(poll(&p, 1, 300), 0) << "the lock was released by the inner close";
    config->close();
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    char answer = 0;
    EXPECT_EQ(read(fds[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'L');
    close(fds[0]);
    int status = 0;
    // Collects the child so that it doesn't stay behind as a zombie.
    waitpid(child, &status, 0);
}

TEST_F(SystemConfiguration, ServiceOrderAndLinksOfTheCurrentSet) {
    auto* config = VTSystemConfiguration::getInstance();
    sc::Preferences* prefs = config->open();
    EXPECT_TRUE(config->scCopyServicesOrder().arrayValue().empty());
    ASSERT_TRUE(config->scChangeServicesOrder(PlistValue::stringArray({"B", "A"})));
    EXPECT_EQ(config->scCopyServicesOrder(), PlistValue::stringArray({"B", "A"}));
    PlistValue service = PlistValue::dictionary();
    service.set("UserDefinedName", "A service");
    // The arguments are service id, section and key. With both null the value becomes the whole
    // service dictionary; with only a key, as for PPP below, it is placed directly in the service.
    ASSERT_TRUE(config->scSetServiceValueWithPathComponents("A", nullptr, nullptr, &service));
    config->scAddLinkToService("A");
    const std::string set = prefs->getValue(sc::kSCPrefCurrentSet)->stringValue();
    // Read through the set, the link leads to the service's own dictionary, so its values are not
    // duplicated.
    EXPECT_EQ(prefs->pathGetValue(set + "/Network/Service/A")->find("UserDefinedName")->stringValue(), "A service");

    PlistValue ppp = PlistValue::dictionary();
    ASSERT_TRUE(config->scSetServiceValueWithPathComponents("A", nullptr, "PPP", &ppp));
    const PlistValue me("me"), one(1);
    // The PPP section has to exist before a value can go into it; the Modem attempt below shows
    // that a missing section is not created on the way.
    ASSERT_TRUE(config->scSetServiceValueWithPathComponents("A", "PPP", "AuthName", &me));
    EXPECT_EQ(config->scGetServiceValueWithPathComponents("A", "PPP", "AuthName")->stringValue(), "me");
    EXPECT_FALSE(config->scSetServiceValueWithPathComponents("A", "Modem", "Speed", &one));  // no such section
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config->scSetServiceValueWithPathComponents("A", "PPP", "AuthName", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid service value\n");
    ASSERT_TRUE(config->commit());
    // Committing also brings the dynamic store up to date, so the order can be read there without
    // a session.
    EXPECT_EQ(config->copyServicesOrderFromDynamicStore(), PlistValue::stringArray({"B", "A"}));

    // A set without an order dictionary has an empty order; changing it is refused.
    ASSERT_TRUE(prefs->pathRemoveValue(set + "/Network/Global"));
    EXPECT_TRUE(config->scCopyServicesOrder().arrayValue().empty());
    // Reading tolerates the missing dictionary, but writing throws even for an empty order.
    EXPECT_THROW(config->scChangeServicesOrder(PlistValue::array()), fnd::VTException);
    config->close();
    EXPECT_EQ(VTSystemConfiguration::createPathForServiceValue("X", "PPP"), "/NetworkServices/X/PPP");
}

TEST_F(SystemConfiguration, ResourcesAndRefusedCopies) {
    PlistValue modem = VTSystemConfiguration::copyResourcePropertyList("serial-modem.xml");
    for (const char* section : {"Interface", "PPP", "Modem", "DNS", "IPv4"})
        EXPECT_TRUE(modem.find(section)) << section;
    EXPECT_EQ(modem.find("Interface")->find("Type")->stringValue(), "PPP");
    PlistValue ethernet = VTSystemConfiguration::copyResourcePropertyList("ethernet.plist");
    for (const char* section : {"Interface", "IPv4", "DNS"}) EXPECT_TRUE(ethernet.find(section)) << section;

    struct Case {
        std::function<void()> call;
        const char* text;
    };
    // The calls are wrapped in functions so that each one throws inside the try block of the loop
    // and not while the table is built.
    const Case cases[] = {
        {[] { VTSystemConfiguration::copyResourceData("missing.xml"); }, "Resource not found in the bundle"},
        {[] { VTSystemConfiguration::copyResourceDataFromBundle("no.bundle", "x"); },
         "Error get resource data. Bundle is unavailable"},
        {[] { VTSystemConfiguration::copyPropertyListFromData(PlistValue::data("<plist><dict>")); },
         "Error create property list from XML Data"},
        {[] { VTSystemConfiguration copy(*VTSystemConfiguration::getInstance()); }, "Not supported"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const fnd::VTException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST_F(SystemConfiguration, UnreadablePreferencesRefuseTheSession) {
    // A folder where the file belongs: it cannot be read (a damaged file would be set aside).
    std::filesystem::create_directories(sc::Preferences::defaultPath());
    try {
        VTSystemConfiguration::getInstance()->open();
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "open: Error initiate access to the per-system set of configuration preferences");
    }
    // A failed open() is not counted, so it must not be paired with a close().
    EXPECT_EQ(VTSystemConfiguration::getInstance()->getOpenCount(), 0);
}

TEST_F(SystemConfiguration, ConsoleUserIsNullWithoutASeat) {
    uid_t uid = 5;
    gid_t gid = 5;
    // Only the null result is checked; the test says nothing about uid and gid after the call.
    EXPECT_EQ(VTSystemConfiguration::getInstance()->copyConsoleUsernameFromDynamicStore(&uid, &gid), nullptr);
}
