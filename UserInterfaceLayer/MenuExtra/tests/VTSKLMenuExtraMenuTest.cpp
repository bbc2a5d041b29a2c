// The menu of the menu-bar item without a main application: the items by tag, the check marks
// from the preferences, and their switches written to the preferences file; and where the item
// finds the main application of its installation.
#include "MenuExtraFixture.h"
#include "VTLevelIndicator.h"

namespace {

using Tag = VTSKLMenuExtraController;

// A preferences file is not written here, so the check marks show the defaults.
TEST_F(MenuExtraFixture, WithoutTheMainApplicationConnectIsOfferedButDisabled) {
    makeExtra(bundleWithoutMainApplication());
    EXPECT_FALSE(extra->isNative()) << "a status item of its own";
    // False here and true in the next test, where only the place of the extra's bundle differs.
    EXPECT_FALSE(extra->mobileConnector()->hasConnectionManager());
    QAction* process = opened(Tag::kProcessTag);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->text(), QStringLiteral("Connect..."));
    EXPECT_FALSE(process->isEnabled());
    EXPECT_TRUE(opened(Tag::kConfigureTag)->isEnabled()) << "not busy, not connected";
    EXPECT_TRUE(opened(Tag::kOpenTag)->isEnabled());
    // opened() emits aboutToShow on each call, so the state checked is the one the menu has just
    // been given.
    for (int tag : {Tag::kShowTimeTag, Tag::kShowStatusTag, Tag::kShowStatusWindowTag}) {
        EXPECT_TRUE(opened(tag)->isEnabled());
        EXPECT_TRUE(opened(tag)->isChecked()) << tag << ": on by default";
    }
    EXPECT_EQ(extra->mobileConnector()->getConnectionInterval(), 0);
    EXPECT_FALSE(extra->mobileConnector()->isConnected());
}

// Run from the build tree or a staged installation, where the finder's folder has no main
// application, the extra finds the one installed beside it.
TEST_F(MenuExtraFixture, TheMainApplicationBesideTheExtrasInstallationIsFound) {
    makeExtra();
    EXPECT_TRUE(extra->mobileConnector()->hasConnectionManager());
    // Four levels up lead from the .menu bundle through Resources, Contents and the enclosing .app
    // to the folder of the installation. canonicalFilePath is empty when that folder does not
    // exist.
    const QString suite = QFileInfo(QStringLiteral(SKL_MENU_EXTRA_BUNDLE "/../../../..")).canonicalFilePath();
    EXPECT_EQ(VTSKLMobileConnector::sklPathFor(QStringLiteral(SKL_MENU_EXTRA_BUNDLE)), suite + "/skerrylink.app");
    // This bundle is a symbolic link to the same one as above. The search must go by the link's
    // own place; followed to its target, it would find the application there.
    EXPECT_EQ(VTSKLMobileConnector::sklPathFor(bundleWithoutMainApplication()), std::nullopt);
}

TEST_F(MenuExtraFixture, TheMenuShowsTheStoredPreferencesAndItsSwitchesStoreThem) {
    fnd::PlistValue prefs = fnd::PlistValue::dictionary();
    // The opposite of the default, so an unchecked mark can only come from the file. SetUp has
    // already loaded the storage by now, so the stored values must be read afresh.
    prefs.set("MenuExtraShowConnectionTime", false);
    prefs.set("MenuExtraShowConnectionStatus", true);
    writeFile(home.filePath("config/veltrane.skerrylink.plist"), prefs.toXml());
    makeExtra();
    EXPECT_FALSE(opened(Tag::kShowTimeTag)->isChecked());
    EXPECT_TRUE(opened(Tag::kShowStatusTag)->isChecked());

    // clang-format off
    const struct { int tag; const char* key; bool after; } switches[] = {
        {Tag::kShowTimeTag,         "MenuExtraShowConnectionTime",         true},
        {Tag::kShowStatusTag,       "MenuExtraShowConnectionStatus",       false},
        {Tag::kShowStatusWindowTag, "MenuExtraShowConnectionStatusWindow", false},
    };
    // clang-format on
    for (const auto& s : switches) {
        // Triggering flips the mark. The time goes from the stored false to true, the status from
        // the stored true to false, and the window, which the file does not mention, from its
        // default true to false.
        opened(s.tag)->trigger();
        // Read at once, without waiting: the switch must have written the file by the time
        // trigger() returns.
        const auto stored = storedPreferences();
        ASSERT_TRUE(stored);
        ASSERT_TRUE(stored->find(s.key)) << s.key;
        EXPECT_EQ(stored->find(s.key)->boolValue(), s.after) << s.key;
        EXPECT_EQ(opened(s.tag)->isChecked(), s.after) << s.key << " as the menu shows it next time";
    }
}

TEST_F(MenuExtraFixture, OpeningTheMenuHighlightsTheItemUntilItCloses) {
    makeExtra();
    QMenu* menu = extra->menu();
    ASSERT_NE(menu, nullptr);
    // Taken before the menu opens, as the reference for both the highlighted and the restored
    // picture.
    const QImage plain = extra->drawnView();
    EXPECT_EQ(plain.size(), QSize(22, 22));
    // The signals are emitted by hand, so the test needs no popup on a screen.
    emit menu->aboutToShow();
    EXPECT_TRUE(extra->isMenuVisible());
    EXPECT_NE(extra->drawnView(), plain);
    emit menu->aboutToHide();
    EXPECT_FALSE(extra->isMenuVisible());
    // Compared pixel by pixel, so nothing of the highlight may remain.
    EXPECT_EQ(extra->drawnView(), plain);
}

TEST_F(MenuExtraFixture, AnOperationOpensTheStatusWindowOnlyWhenTheItemIsWanted) {
    makeExtra();
    extra->operationDidStart(2);
    EXPECT_FALSE(extra->statusWindowController()->window().isVisible()) << "ShowSKLStatusInMenuBar is NO";

    // Set while the extra already exists; the next operation has to take it into account.
    VTSKLPreferencesStorage::getInstance().setValue(true, QStringLiteral("ShowSKLStatusInMenuBar"));
    extra->operationDidStart(2);
    VTStatusWindow& window = extra->statusWindowController()->window();
    EXPECT_TRUE(window.isVisible());
    // QRect::right() is the last column inside the screen, so 1 is added to reach the edge. On a
    // screen 800 wide starting at 0, a window of 200 stands at x = 799 + 1 - 200 = 600.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // No place of the item on screen: the window hangs at the screen's top-right corner.
    EXPECT_EQ(window.pos(),
              QPoint(screen->geometry().right() + 1 - window.maxSize().width(), screen->geometry().top()));

    extra->statusDidChangeEx(QStringLiteral("Searching network..."));
    extra->operationProgress(0.8f);
    EXPECT_EQ(extra->statusWindowController()->text().text(), QStringLiteral("Searching network..."));
    // The progress of 0.8 becomes a whole number of levels: 16 is 0.8 of 20.
    EXPECT_EQ(extra->statusWindowController()->progress().getValue(), 16u);

    extra->operationDidFinish(0);
    // The window may stay a while after the operation ends, so its closing is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_FALSE(extra->isMenuVisible());
}

}  // namespace
