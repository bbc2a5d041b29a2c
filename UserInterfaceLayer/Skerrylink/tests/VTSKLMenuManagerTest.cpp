// The menu manager over a real profile store in a temporary home and real Qt menus.
#include "GuiTestApp.h"
#include "TestHost.h"
#include "VTSKLMenuManager.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a small menu bar and a separate dock menu whose items carry the tags the manager looks
// for. The manager is a single shared instance, so each test hands it its own bar and host before
// using it.
class VTSKLMenuManagerTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(home.isValid());
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        store = VTSKLProfilesManager::getInstance();
        bar = new QMenuBar;
        // A tag of -1 leaves the item untagged.
        application = addMenu(1000, {{"About", -1}, {"Preferences", 1001}, {"Check for Updates", 1005}, {"Quit", -1}});
        profiles = addMenu(2000, {{"Configure", 2001}});
        third = addMenu(3000, {{"Connect", 3001}});
        dock = new QMenu;
        VTSKLMenuManager::setTag(dock->addAction("Connect"), 6002);
        menus().setMainMenu(bar);
        menus().setHost(&host);
    }
    void TearDown() override {
        // The dock menu has no parent and is not part of the bar, so it is deleted by hand.
        delete dock;
        VTSKLProfilesManager::release(store);
        unsetenv("XDG_DATA_HOME");
        GuiTest::TearDown();
    }
    static VTSKLMenuManager& menus() { return VTSKLMenuManager::getInstance(); }

    QMenu* addMenu(int tag, std::initializer_list<std::pair<const char*, int>> items) {
        QMenu* menu = bar->addMenu("menu");
        // A menu is tagged through its menuAction, the action that stands for it in the bar.
        VTSKLMenuManager::setTag(menu->menuAction(), tag);
        for (const auto& [title, itemTag] : items) {
            QAction* item = menu->addAction(title);
            if (itemTag >= 0) VTSKLMenuManager::setTag(item, itemTag);
        }
        return menu;
    }
    // The monitor name is derived from the device name: "VTGps" gives "VTGps-Monitor", which is
    // what the GPS calls are expected to carry.
    void makeProfile(const QString& name, const QString& provider, const QString& device, const QString& imsi,
                     unsigned deviceId = 1) {
        VTSKLProfile* p = store->open(name);
        p->setHomeProviderName(provider);
        p->setModemName("E220");
        p->setProtocol("UMTS");
        p->setDeviceName(device);
        p->setMonitorDeviceName(device + "-Monitor");
        p->setIMSINumber(imsi);
        p->setDeviceId(deviceId);
        p->close();
    }
    // Tag, title, enabled, checked of every item of a menu, "-" for untagged ones.
    static QStringList itemsOf(QMenu* menu) {
        // A checked, enabled profile reads "2005 Veltel / E220 (UMTS) - SIM #1 *" and the
        // separator "2500 ---", so one comparison covers order, tags, titles and states.
        QStringList items;
        for (QAction* a : menu->actions())
            items.append(QStringLiteral("%1 %2%3%4")
                             .arg(VTSKLMenuManager::tagOf(a))
                             .arg(a->isSeparator() ? "---" : a->text())
                             .arg(a->isEnabled() ? "" : " (off)")
                             .arg(a->isChecked() ? " *" : ""));
        return items;
    }

    QTemporaryDir home;
    VTSKLProfilesManager* store = nullptr;
    surfacetest::TestHost host;
    QMenuBar* bar = nullptr;
    QMenu *application = nullptr, *profiles = nullptr, *third = nullptr, *dock = nullptr;
};

TEST_F(VTSKLMenuManagerTest, ProfilesAreItemsFrom2005WithTheDefaultCheckedAndEqualTitlesNumbered) {
    // Home is the default. Twin shares its provider, device and IMSI, so the two titles are equal
    // and get numbers. OtherSim has the same device but another IMSI, and Phone has another
    // device; both are expected to be off.
    makeProfile("Home", "Veltel", "HUAWEIMobile-Modem", "262011234567890");
    makeProfile("Twin", "Veltel", "HUAWEIMobile-Modem", "262011234567890");
    makeProfile("OtherSim", "Oranje", "HUAWEIMobile-Modem", "262019999999999");
    makeProfile("Phone", "Nordfunk", "Nokia-Phone", "262015555555555", 7);
    ASSERT_TRUE(store->changeDefault("Home"));
    // The store decides the order of the names, so expectations are kept by name and the tags are
    // worked out from the position in this list.
    const QStringList names = *store->findAndCopyAll(nullptr);
    ASSERT_EQ(4, names.size());

    menus().updateMainMenu();
    // clang-format off
    const std::map<QString, QString> expected = {
        {"Home",     "Veltel / E220 (UMTS) - SIM #%1 *"},
        {"Twin",     "Veltel / E220 (UMTS) - SIM #%1"},
        {"OtherSim", "Oranje / E220 (UMTS) (off)"},
        {"Phone",    "Nordfunk / E220 (UMTS) (off)"},
    };
    // clang-format on
    QStringList want = {"2001 Configure"};
    // Numbers are handed out in store order among the equal titles only: if Twin is listed before
    // Home, Twin is #1 and Home #2.
    int sim = 0;
    for (int i = 0; i < names.size(); ++i) {
        QString line = expected.at(names[i]);
        if (line.contains("%1")) line = line.arg(++sim);
        want.append(QStringLiteral("%1 %2").arg(2005 + i).arg(line));
    }
    // The separator and Remove All have fixed tags, however many profiles come before them.
    want << "2500 ---"
         << "2501 Remove All (off)";
    EXPECT_EQ(want.join('\n').toStdString(), itemsOf(profiles).join('\n').toStdString());
    QAction* phone = VTSKLMenuManager::itemWithTag(profiles, 2005 + names.indexOf("Phone"));
    EXPECT_EQ("Phone", phone->data().toString());
    // Device 7 is the one the test host has a picture for; Home has the preset device 1 and so
    // gets no icon.
    EXPECT_FALSE(phone->icon().isNull());
    EXPECT_TRUE(VTSKLMenuManager::itemWithTag(profiles, 2005 + names.indexOf("Home"))->icon().isNull());

    host.readyDevices = {"Nokia-Phone"};
    // The action found before this update is read again after it, so the update has to reuse
    // existing items. The count must stay at seven: Configure, four profiles, separator and Remove
    // All.
    menus().updateMainMenu();
    EXPECT_TRUE(phone->isEnabled()) << "another device is enabled when the kit reports it ready";
    EXPECT_EQ(want.size(), profiles->actions().size());
}

TEST_F(VTSKLMenuManagerTest, FiveProfilesShrinkingToThreeLeaveRemoveAllAfter2007AndNoStoreShowsNothing) {
    menus().updateMainMenu();
    // Without profiles the separator and Remove All are not there either.
    EXPECT_EQ(QStringList({"2001 Configure"}), itemsOf(profiles));

    for (const char* name : {"A", "B", "C", "D", "E"}) makeProfile(name, name, "Modem", "1");
    menus().updateMainMenu();
    // Configure, five profiles, separator and Remove All make eight.
    ASSERT_EQ(8, profiles->actions().size());
    for (const char* name : {"D", "E"}) store->open(name)->close();
    VTSKLProfile* d = store->open("D");
    store->remove(*d);
    VTSKLProfile* e = store->open("E");
    store->remove(*e);
    menus().updateMainMenu();
    QStringList tags;
    for (QAction* a : profiles->actions()) tags.append(QString::number(VTSKLMenuManager::tagOf(a)));
    // Five profiles used tags 2005 to 2009. With three left, 2008 and 2009 must be gone, while
    // 2500 and 2501 keep their tags.
    EXPECT_EQ(QStringList({"2001", "2005", "2006", "2007", "2500", "2501"}), tags);
}

TEST_F(VTSKLMenuManagerTest, ChoosingAProfileMakesItTheDefaultAndRemoveAllClearsTheItems) {
    makeProfile("Home", "Veltel", "Modem", "1");
    makeProfile("Work", "Oranje", "Modem", "1");
    ASSERT_TRUE(store->changeDefault("Home"));
    menus().updateMainMenu();
    const QStringList names = *store->findAndCopyAll(nullptr);
    QAction* home = VTSKLMenuManager::itemWithTag(profiles, 2005 + names.indexOf("Home"));
    QAction* work = VTSKLMenuManager::itemWithTag(profiles, 2005 + names.indexOf("Work"));

    home->trigger();
    EXPECT_TRUE(host.calls.isEmpty()) << "the checked profile again changes nothing";
    // Qt flips a checkable action when it is triggered, unless an exclusive group prevents it, so
    // the check mark is tested apart from the calls.
    EXPECT_TRUE(home->isChecked());
    work->trigger();
    EXPECT_EQ("Work", store->copyDefaultProfileName().value_or(""));
    EXPECT_TRUE(work->isChecked());
    EXPECT_FALSE(home->isChecked());
    EXPECT_EQ(QStringList({"updateApp"}), host.calls);

    host.calls.clear();
    // Remove All is off after an update and Qt ignores a trigger on a disabled action, so the test
    // enables it first.
    VTSKLMenuManager::itemWithTag(profiles, 2501)->setEnabled(true);
    VTSKLMenuManager::itemWithTag(profiles, 2501)->trigger();
    EXPECT_EQ(QStringList({"removeAllProfiles", "updateApp"}), host.calls);
    // The test host only records the removal and deletes nothing, so the cleared menu does not
    // depend on the host's work.
    EXPECT_EQ(QStringList({"2001 Configure"}), itemsOf(profiles));
}

TEST_F(VTSKLMenuManagerTest, StartedAndEndedOperationsPairUp) {
    // Gives one digit per item in the order 1001, 2001, 2501, 3001: "1001" means that Preferences
    // and Connect are on and both profile items are off.
    const auto enabled = [this] {
        QString states;
        for (int tag : {1001, 2001, 2501, 3001}) states += menus().mainMenuItemWithTag(tag)->isEnabled() ? '1' : '0';
        return states;
    };
    makeProfile("Home", "Veltel", "Modem", "1");
    menus().updateMainMenu();
    // Remove All starts out off; enabling it makes the first start show that it is switched off by
    // the operation.
    VTSKLMenuManager::itemWithTag(profiles, 2501)->setEnabled(true);
    // clang-format off
    // Each step: start (+) or end (-) of a type, and the states of 1001, 2001, 2501, 3001 after it.
    const struct { char what; unsigned type; const char* states; unsigned previous; } steps[] = {
        {'+', 4, "0000", 4},
        {'+', 3, "0000", 3},
        {'-', 3, "1001", 65535},
        {'-', 4, "1001", 65535},
        {'+', 7, "0000", 7},
        {'+', 9, "0000", 9},
        {'-', 7, "0110", 9},
        {'-', 9, "0110", 65535},
        {'+', 1, "0000", 1},
        {'-', 1, "1000", 65535},
        {'+', 5, "0000", 5},
        {'-', 5, "1111", 65535},
        {'+', 0, "0000", 0},
        {'-', 0, "1111", 65535},
        {'+', 3, "1111", 3},
    };
    // clang-format on
    for (const auto& s : steps) {
        // The type that ends decides which items come back: 3 gives "1001", 7 gives "0110".
        // previousOperation is the type started last, and only the end of that same type resets it
        // to 65535: with 7 and 9 running, the end of 7 leaves 9, and the end of 9 clears it. The
        // last step shows that starting type 3 leaves the items as they were, here all on.
        if (s.what == '+')
            menus().changeMenuStatusForStartedOperation(s.type);
        else
            menus().changeMenuStatusForTerminatedOperation(s.type);
        EXPECT_EQ(s.states, enabled()) << s.what << s.type;
        EXPECT_EQ(s.previous, menus().previousOperation()) << s.what << s.type;
    }
    // In the table type 0 ended in state 2 and turned all four items on. In state 1 the same end
    // brings back only 1001 and 3001.
    host.appState = 1;
    menus().changeMenuStatusForStartedOperation(0);
    menus().changeMenuStatusForTerminatedOperation(0);
    EXPECT_EQ("1001", enabled()) << "type 0 ending away from ready leaves the profile items off";
}

TEST_F(VTSKLMenuManagerTest, TheDockItemFollowsTheApplicationState) {
    // clang-format off
    const struct { int state; const char* title; bool enabled; } cases[] = {
        {2, "Connect", true}, {4, "Stop Connecting", true}, {1, "Disconnect", true}, {5, "Disconnect", false}, {6, "Disconnect", false},
    };
    // clang-format on
    QAction* item = VTSKLMenuManager::itemWithTag(dock, 6002);
    for (const auto& c : cases) {
        host.appState = c.state;
        // The menu passed in is the one returned, and its item 6002 is changed in place. States 1,
        // 5 and 6 share a title and differ only in whether the item can be chosen.
        EXPECT_EQ(dock, menus().updateDockMenu(dock));
        EXPECT_EQ(c.title, item->text()) << c.state;
        EXPECT_EQ(c.enabled, item->isEnabled()) << c.state;
    }
}

TEST_F(VTSKLMenuManagerTest, AGpsDeviceGetsTheGpsItemWhoseActionSwitchesTheStream) {
    makeProfile("Gps", "Veltel", "VTGps", "1", 5119);
    ASSERT_TRUE(store->changeDefault("Gps"));
    // Set before the update, because the item takes its first state from the mode read while the
    // menu is built.
    host.gpsMode = 2;
    menus().updateMainMenu();
    QAction* gps = VTSKLMenuManager::itemWithTag(application, 1006);
    ASSERT_NE(nullptr, gps);
    // Index 2 places it after About and Preferences and before Check for Updates.
    EXPECT_EQ(gps, application->actions().at(2));
    EXPECT_EQ(-1, gps->property("state").toInt()) << "mode 2 is the mixed state";
    EXPECT_EQ(QStringList({"getGpsMode VTGps-Monitor 5119"}), host.calls);

    host.calls.clear();
    // The host does not keep the mode it is sent, so the test sets what the next reading will
    // answer. The first click follows a reading of 2 and sends 2; the second follows a reading of
    // 3 and sends 1. Each click sends first and then reads back, and the item shows the mode read.
    host.gpsMode = 3;
    gps->trigger();
    host.gpsMode = 1;
    gps->trigger();
    EXPECT_EQ(QStringList({"setGpsMode VTGps-Monitor 5119 2", "getGpsMode VTGps-Monitor 5119",
                           "setGpsMode VTGps-Monitor 5119 1", "getGpsMode VTGps-Monitor 5119"}),
              host.calls);
    EXPECT_FALSE(gps->isChecked());

    makeProfile("Plain", "Veltel", "Modem", "1");
    ASSERT_TRUE(store->changeDefault("Plain"));
    menus().updateMainMenu();
    // With a default profile on another device the item is removed, not just switched off.
    EXPECT_EQ(nullptr, VTSKLMenuManager::itemWithTag(application, 1006));
}

TEST_F(VTSKLMenuManagerTest, SetUpRunsTheMenuHookAndDropsTheUpdateItemWithoutTheFeature) {
    menus().setupMainMenu();
    EXPECT_NE(nullptr, VTSKLMenuManager::itemWithTag(application, 1005));
    host.updateFeature = false;
    menus().setupMainMenu();
    EXPECT_EQ(nullptr, VTSKLMenuManager::itemWithTag(application, 1005));
    // The hook runs once for each set-up, also when the update item is dropped.
    EXPECT_EQ(QStringList({"runTuneMainMenuHook", "runTuneMainMenuHook"}), host.calls);
}

TEST_F(VTSKLMenuManagerTest, TheUpdateItemSaysWhenNoUpdateSourceIsConfigured) {
    menus().setupMainMenu();
    QAction* update = VTSKLMenuManager::itemWithTag(application, 1005);
    ASSERT_NE(nullptr, update);
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ("Check for Updates", update->text());
    // Unlike a missing feature, a missing source keeps the same item and turns it off with the
    // reason in its title. The pointer fetched above is used again after the second set-up to
    // check this.
    host.updateSource = false;
    menus().setupMainMenu();
    EXPECT_FALSE(update->isEnabled());
    EXPECT_EQ("Check for Updates (no update source is configured)", update->text());
}

}  // namespace
