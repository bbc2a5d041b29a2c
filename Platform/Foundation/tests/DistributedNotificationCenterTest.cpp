// Distributed notifications on a session bus of the case's own: what it hears is its own traffic,
// not that of other tests of the run.
#include "DistributedNotificationCenter.h"

#include "EventWait.h"
#include "PrivateSessionBus.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using fnd::DistributedNotificationCenter;

// How long a case runs Qt's events for what it waits for.
constexpr int kWaitMs = 5000;

// One delivery, tagged with the observer that got it. The order in the vector is the order of the
// calls.
struct Heard {
    QString observer, name, object;
};

TEST(DistributedNotificationCenter, ObserversHearWhatMatchesTheirNameAndObjectFromAnyProgram) {
    // QCoreApplication keeps a reference to argc and uses argv while it lives, so both are locals
    // declared before it.
    int argc = 1;
    char name[] = "DistributedNotificationCenterTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    PrivateSessionBus bus;
    // The bus has to be in place before the center is first used and before gdbus starts, so that
    // both meet on this one.
    ASSERT_TRUE(bus.startAsSessionBus());
    auto& center = DistributedNotificationCenter::defaultCenter();
    std::vector<Heard> heard;
    // The returned callback outlives this call, so it holds its own copy of who, while all
    // callbacks share heard by reference.
    auto note = [&](const char* who) {
        return [&heard, who](const QString& n, const QString& o) { heard.push_back({who, n, o}); };
    };
    // An empty name or object matches anything: prefs wants both to agree, started only the name,
    // and all takes everything.
    center.addObserver("VTSKLPrefsChangedNotification", "skerrylink_prefs", note("prefs"));
    const int anyObject = center.addObserver("VTSKLConnectionStartedNotification", "", note("started"));
    center.addObserver("", "", note("all"));

    // Another program posts on the bus; then this one.
    ASSERT_EQ(
        QProcess::execute("gdbus", {"emit", "--session", "--object-path", DistributedNotificationCenter::kPath,
                                    "--signal", QString(DistributedNotificationCenter::kInterface) + ".Notification",
                                    "VTSKLPrefsChangedNotification", "skerrylink_prefs"}),
        0);
    // execute waits for gdbus to end, but its signal is delivered only while events run here. It
    // reaches prefs and all, which makes two.
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() == 2; }, kWaitMs));
    // The object "other" does not suit prefs, so this post adds one entry for all. The next adds
    // two, started and all, for a total of five.
    ASSERT_TRUE(center.postNotification("VTSKLPrefsChangedNotification", "other"));
    ASSERT_TRUE(center.postNotification("VTSKLConnectionStartedNotification", "skerrylink_app"));
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() == 5; }, kWaitMs));
    // With started gone, the last post reaches only all and brings the count to six. It names no
    // object, which arrives as an empty string.
    center.removeObserver(anyObject);
    ASSERT_TRUE(center.postNotification("VTSKLConnectionStartedNotification"));
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() == 6; }, kWaitMs));

    // For one post, observers are called in the order they were added, so prefs and started come
    // before all.
    const std::vector<std::array<const char*, 3>> expected = {
        {"prefs", "VTSKLPrefsChangedNotification", "skerrylink_prefs"},
        {"all", "VTSKLPrefsChangedNotification", "skerrylink_prefs"},
        {"all", "VTSKLPrefsChangedNotification", "other"},
        {"started", "VTSKLConnectionStartedNotification", "skerrylink_app"},
        {"all", "VTSKLConnectionStartedNotification", "skerrylink_app"},
        {"all", "VTSKLConnectionStartedNotification", ""},
    };
    // Fatal on a mismatch, because the loop indexes heard by the length of expected.
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard[i].observer, expected[i][0]) << i;
        EXPECT_EQ(heard[i].name, expected[i][1]) << i;
        EXPECT_EQ(heard[i].object, expected[i][2]) << i;
    }
}

}  // namespace
