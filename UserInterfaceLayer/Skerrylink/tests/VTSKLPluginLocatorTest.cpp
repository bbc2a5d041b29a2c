// The locator over real plug-in bundles laid out in a temporary folder.
#include "GuiTestApp.h"
#include "PluginBundles.h"
#include "VTException.h"
#include "VTSKLPluginLocator.h"

#include "SerialClock/Clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using surfacetest::makeBundle;

namespace {

// Real plug-in bundles are laid out in a temporary folder, and the checks cover what the locator
// finds there, in which order, and how it passes calls on. A test first builds the bundles, then
// registers their parent folder with addPlugInsLocation() and calls load(). After that,
// getIterator() gives the plug-ins of the latest load, while the two broadcast methods and the
// lookups by UUID and service work on what was loaded. Plug-ins are told apart by object name, and
// the calls they received are read back from dynamic Qt properties. The locator is declared after
// the folder, so it is destroyed while the bundle files still exist.
class VTSKLPluginLocatorTest : public appkittest::GuiTest {
  protected:
    QString path(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }

    static QStringList names(const QList<VTSKLAbstractPlugin*>& plugins) {
        QStringList result;
        for (VTSKLAbstractPlugin* plugin : plugins) result.append(plugin->objectName());
        return result;
    }
    // A property that was never set reads as an invalid QVariant, which toInt() turns into 0, so a
    // plug-in that was never called counts as 0.
    static int count(VTSKLAbstractPlugin* plugin, const char* name) { return plugin->QObject::property(name).toInt(); }

    QTemporaryDir dir;
    VTSKLPluginLocator locator;
};

TEST_F(VTSKLPluginLocatorTest, SlotFoldersLoadInNumericOrderDepthFirstAndOrderSortsWithinAFolder) {
    makeBundle(path("Loc"), "Timer", "Timer");        // order 100
    makeBundle(path("Loc"), "Activity", "Activity");  // order 50
    makeBundle(path("Loc/Slot10"), "Session", "Session");
    makeBundle(path("Loc/Slot2"), "Periods", "Periods");
    makeBundle(path("Loc/Slot2/Slot1"), "NoView", "NoView");
    makeBundle(path("Loc/MySlot 3"), "Signal", "Signal");  // order 0 stays behind its folder
    // Slot0 is no slot. If it were, SignalTwin would load ahead of Signal, take the UUID both
    // share and show up in the list below.
    makeBundle(path("Loc/Slot0"), "SignalTwin", "SignalTwin");
    makeBundle(path("Loc/Plain"), "SignalTwin", "SignalTwin");

    // The list is null, not empty, until the first load().
    EXPECT_EQ(nullptr, locator.getIterator());
    locator.addPlugInsLocation(path("Loc"));
    ASSERT_TRUE(locator.load());
    // A folder's own bundles come first, sorted by order (Activity 50, Timer 100), then its slots
    // by number: Slot2 with its nested Slot1, MySlot 3, Slot10. Signal has order 0 and still comes
    // fifth, because order counts only inside one folder.
    EXPECT_EQ(QStringList({"Activity", "Timer", "Periods", "NoView", "Signal", "Session"}),
              names(*locator.getIterator()));
    EXPECT_EQ("Signal", locator.getPluginByUUID("F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54")->objectName());
    // The lookup compares case: the same UUID in lower case finds nothing and gives null.
    EXPECT_EQ(nullptr, locator.getPluginByUUID("f8094cec-dc0d-4dd1-8cde-fcb593ef5c54"));
}

// Compared as text, Slot10 would sort before Slot2; as numbers, 2 is below 10. Text after the
// digits is ignored (Slot12b is 12), and so are leading zeros and the parent folder, which makes
// /y/Slot1 and /x/Slot01 equal.
TEST_F(VTSKLPluginLocatorTest, SlotNumbersAreReadFromTheFirstDigit) {
    // clang-format off
    const struct { const char* a; const char* b; int expected; } cases[] = {
        {"/x/Slot2",     "/x/Slot10",  -1},
        {"/x/MySlot 3",  "/x/Slot3",    0},
        {"/x/Slot12b",   "/x/Slot9",    1},
        {"/y/Slot1",     "/x/Slot01",   0},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(c.expected, compareSlotsPaths(c.a, c.b, nullptr)) << c.a << " " << c.b;
    surfacetest::makeFolder(path("L/Slot0"));
    surfacetest::makeFolder(path("L/Slotted"));
    surfacetest::makeFolder(path("L/slot4"));
    surfacetest::makeFolder(path("L/Slot12b"));
    surfacetest::makeFolder(path("L/9 Slot"));
    // A slot needs the word Slot in this exact case and a number other than 0, on either side of
    // the word. That drops Slot0, Slotted and slot4, and 9 sorts before 12.
    EXPECT_EQ(QStringList({path("L/9 Slot"), path("L/Slot12b")}),
              VTSKLPluginLocator::getAvailableSlotsFromLocation(path("L")));
}

TEST_F(VTSKLPluginLocatorTest, TheFirstOfTwoBundlesWithOneUuidWinsAndCodeOthersMayWriteIsNotLoaded) {
    makeBundle(path("A"), "Signal", "Signal");
    makeBundle(path("A/Slot1"), "SignalTwin", "SignalTwin");
    // Mode 0775 lets the group write to the executable, which is enough for the bundle to be left
    // out.
    const QString writable = makeBundle(path("B"), "Timer", "Timer");
    ::chmod(QFile::encodeName(writable + "/Contents/MacOS/Timer").constData(), 0775);
    // Here the bundle folder itself is writable by others (0757), with the same result, while
    // Periods beside it still loads.
    const QString writableFolder = makeBundle(path("B"), "Session", "Session");
    ::chmod(QFile::encodeName(writableFolder).constData(), 0757);
    makeBundle(path("B"), "Periods", "Periods");
    locator.addPlugInsLocation(path("A"));
    locator.addPlugInsLocation(path("B"));
    ASSERT_TRUE(locator.load());
    EXPECT_EQ(QStringList({"Signal", "Periods"}), names(*locator.getIterator()));
    // Signal lies in A and its twin in the deeper A/Slot1, so Signal is met first and keeps the
    // UUID.
    EXPECT_EQ("Signal", locator.getPluginByUUID("F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54")->objectName());
}

TEST_F(VTSKLPluginLocatorTest, ALocationWithoutBundlesLoadsNothingAndBroadcastsDoNothing) {
    surfacetest::makeFolder(path("Empty/Slot1"));
    // The .plugin suffix alone does not make a folder a bundle.
    surfacetest::makeFolder(path("Empty/NotABundle.plugin"));
    locator.addPlugInsLocation(path("Empty"));
    locator.addPlugInsLocation(path("Missing"));
    // Both broadcasts run before load(), while the plug-in list is still null, and have to cope
    // with that.
    locator.sendMessageToAllPlugins(&VTSKLPlugInProtocol::update, true);
    locator.sendStatusToAllPlugins(&VTSKLCommProtocol::statusDidChange, 4);
    EXPECT_FALSE(locator.load());
    // A load that finds nothing returns false but still replaces the null list with an empty one.
    ASSERT_NE(nullptr, locator.getIterator());
    EXPECT_TRUE(locator.getIterator()->isEmpty());
}

TEST_F(VTSKLPluginLocatorTest, ASecondLoadCollectsOnlyBundlesNotLoadedBefore) {
    makeBundle(path("L"), "Signal", "Signal");
    locator.addPlugInsLocation(path("L"));
    ASSERT_TRUE(locator.load());
    // Signal is already loaded, so there is nothing new to collect and the result is false.
    EXPECT_FALSE(locator.load());
    makeBundle(path("L"), "Timer", "Timer");
    ASSERT_TRUE(locator.load());
    // The list is replaced, not extended: Signal from the first load is no longer in it.
    EXPECT_EQ(QStringList({"Timer"}), names(*locator.getIterator()));
}

TEST_F(VTSKLPluginLocatorTest, UpdatesAreStaggeredByATenthOfASecondAndStopRunsAtOnce) {
    serialclock::VirtualClock clock;
    makeBundle(path("L"), "Signal", "Signal");
    makeBundle(path("L"), "Activity", "Activity");
    makeBundle(path("L"), "Timer", "Timer");
    locator.addPlugInsLocation(path("L"));
    ASSERT_TRUE(locator.load());
    const QList<VTSKLAbstractPlugin*> plugins = *locator.getIterator();

    // With true the calls are made before the method returns, so the counts are right without
    // moving the clock.
    locator.sendMessageToAllPlugins(&VTSKLPlugInProtocol::stop, true);
    for (VTSKLAbstractPlugin* plugin : plugins) EXPECT_EQ(1, count(plugin, "stops"));

    locator.sendMessageToAllPlugins(&VTSKLPlugInProtocol::update, false);
    // Row n is what is expected from n * 100 ms until just before the next step: plug-in 0 is
    // updated at 100 ms, plug-in 1 at 200, plug-in 2 at 300. The last row repeats the one before
    // it, to show that no second round follows.
    const QList<QList<int>> expected = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}};
    for (int step = 0; step < expected.size(); ++step) {
        QList<int> seen;
        for (VTSKLAbstractPlugin* plugin : plugins) seen.append(count(plugin, "updates"));
        EXPECT_EQ(expected[step], seen) << "at " << clock.Now() << " ms";
        // Moving by 99 ms and then by 1 pins each update to its exact millisecond.
        clock.Advance(99);
        EXPECT_EQ(expected[step],
                  [&] {
                      QList<int> now;
                      for (VTSKLAbstractPlugin* plugin : plugins) now.append(count(plugin, "updates"));
                      return now;
                  }())
            << "just before " << clock.Now() + 1 << " ms";
        clock.Advance(1);
    }
    EXPECT_EQ(-1, clock.NextDueIn());
}

TEST_F(VTSKLPluginLocatorTest, StatusGoesToEveryPluginButTheSenderAndServicesFindTheFirstOfferer) {
    makeBundle(path("L"), "Signal", "Signal");
    makeBundle(path("L"), "Activity", "Activity");
    // The locator needs a name because it is itself reported as the sender when a call names none.
    locator.setObjectName("locator");
    locator.addPlugInsLocation(path("L"));
    ASSERT_TRUE(locator.load());
    VTSKLAbstractPlugin* signal = locator.getPluginByService(1);
    VTSKLAbstractPlugin* activity = locator.getPluginByService(2);
    ASSERT_EQ("Signal", signal->objectName());
    ASSERT_EQ("Activity", activity->objectName());

    locator.sendStatusToAllPlugins(&VTSKLCommProtocol::statusWillChange, 4, signal);
    // The sender is skipped, so its property was never set and is invalid.
    EXPECT_FALSE(signal->QObject::property("willChange").isValid());
    EXPECT_EQ("4:Signal", activity->QObject::property("willChange").toString());
    locator.sendStatusToAllPlugins(&VTSKLCommProtocol::statusDidChange, 5);
    EXPECT_EQ("5:locator", signal->QObject::property("didChange").toString());
    EXPECT_EQ("5:locator", activity->QObject::property("didChange").toString());

    // An unknown service throws, unlike an unknown UUID, which gives null.
    try {
        locator.getPluginByService(9);
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_EQ("VTSKLPluginLocatorException", e.name());
        EXPECT_EQ("Service not supported by SKL plugins", e.reason());
    }
}

}  // namespace
