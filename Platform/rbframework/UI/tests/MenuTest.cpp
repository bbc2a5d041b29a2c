// Menu bar and items: look-up by name, kinds in the application menu, texts,
// shortcuts, enabling, and handlers by item name.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include "Application.h"
#include "MenuBar.h"
#include "SampleWindow.h"
#include "UiTestApp.h"

using namespace rbtest;

namespace {

// Builds one menu with four items, each of a different kind. Append takes over the item and
// returns a reference to it, so file and quit stay usable after the move for as long as the bar
// lives. Quit is added first and About third, which lets a test tell the order of the application
// menu from the order of adding.
std::unique_ptr<rb::MenuBar> MakeMenu() {
  auto bar = std::make_unique<rb::MenuBar>();
  auto& file = bar->Append(std::make_unique<rb::MenuItem>("MainMenuFile", "File"));
  auto& quit = file.Append(std::make_unique<rb::MenuItem>("FileQuit", "Beenden", rb::MenuItemKind::Quit));
  quit.SetShortcut(QStringLiteral("Cmd+Q"));
  quit.SetAutoEnable(true);
  file.Append(std::make_unique<rb::MenuItem>("ApplePreferences", "Preferenzes**", rb::MenuItemKind::Prefs))
      .SetAutoEnable(true);
  file.Append(std::make_unique<rb::MenuItem>("AppleAboutHSCSD", "Über Mac Tessaline", rb::MenuItemKind::About));
  file.Append(std::make_unique<rb::MenuItem>("UntitledMenu0", "Plain & simple"));
  return bar;
}

class MenuWindow : public rb::Window {
 public:
  // attach: the bar is the window's own menu bar; else it is only the application's.
  MenuWindow(rb::MenuBar& menu, bool attach) : rb::Window(QStringLiteral("MenuWindow")), bar(&menu) {
    SetSize(200, 100);
    if (attach) SetMenuBar(bar);
    // Opening an attached window already runs Event_EnableMenuItems, which uses bar and enables,
    // so both have to be set by then. The call comes from this class's own constructor body, so it
    // does reach the override below.
    Open();
  }
  // Not owned: the bar must outlive the window, so the tests create it first.
  rb::MenuBar* bar;
  int enables = 0;

 protected:
  // Leaves two traces for the tests: the File menu is hidden, and About, which has no auto-enable,
  // is enabled.
  void Event_EnableMenuItems() override {
    ++enables;
    bar->FindItem(QStringLiteral("MainMenuFile"))->SetVisible(false);
    bar->FindItem(QStringLiteral("AppleAboutHSCSD"))->SetEnabled(true);
  }
};

class QuitCounter : public rb::Application {
 public:
  int closes = 0;

 protected:
  void Event_Close() override { ++closes; }
};

}  // namespace

class MenuTest : public UiTest {};

TEST_F(MenuTest, ItemsAreFoundByNameAndTheApplicationKindsSitInTheApplicationMenu) {
  auto bar = MakeMenu();
  rb::MenuItem* file = bar->FindItem(QStringLiteral("MainMenuFile"));
  ASSERT_NE(file, nullptr);
  // All four items count as children of the File menu, although three of them are shown in the
  // application menu.
  EXPECT_EQ(file->Count(), 4);
  EXPECT_EQ(bar->FindItem(QStringLiteral("NoSuchItem")), nullptr);
  struct Row {
    const char* name;
    rb::MenuItemKind kind;
    bool inApplicationMenu;
  };
  for (const Row& r :
       {Row{"FileQuit", rb::MenuItemKind::Quit, true}, Row{"ApplePreferences", rb::MenuItemKind::Prefs, true},
        Row{"AppleAboutHSCSD", rb::MenuItemKind::About, true}, Row{"UntitledMenu0", rb::MenuItemKind::Plain, false}}) {
    SCOPED_TRACE(r.name);
    rb::MenuItem* item = bar->FindItem(QString::fromUtf8(r.name));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Kind(), r.kind);
    // The parent is the menu an item was appended to. Only its QAction is placed elsewhere, and
    // the next two checks make sure it sits in exactly one of the two menus.
    EXPECT_EQ(item->Parent(), file);
    EXPECT_EQ(bar->ApplicationMenu().actions().contains(&item->Action()), r.inApplicationMenu);
    EXPECT_EQ(file->Menu().actions().contains(&item->Action()), !r.inApplicationMenu);
  }
  const auto appItems = bar->ApplicationMenu().actions();
  ASSERT_EQ(appItems.size(), 3);
  // The application menu has its own order: About comes first and Quit last, though MakeMenu adds
  // Quit before the others.
  EXPECT_EQ(appItems[0]->objectName(), QStringLiteral("AppleAboutHSCSD"));
  EXPECT_EQ(appItems[2]->objectName(), QStringLiteral("FileQuit"));
}

TEST_F(MenuTest, TextShortcutAndVisibility) {
  auto bar = MakeMenu();
  rb::MenuItem* quit = bar->FindItem(QStringLiteral("FileQuit"));
  // "Cmd" becomes Qt::CTRL, which Qt maps to the Command key on macOS. Shortcut() still returns
  // the text as it was set.
  EXPECT_EQ(quit->Action().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(quit->Shortcut(), QStringLiteral("Cmd+Q"));
  quit->SetText(QStringLiteral("Quit"));
  EXPECT_EQ(quit->Action().text(), QStringLiteral("Quit"));
  rb::MenuItem* plain = bar->FindItem(QStringLiteral("UntitledMenu0"));
  // QAction reads a single "&" as the mark of a mnemonic, so it is doubled there, while Text()
  // keeps the plain form.
  EXPECT_EQ(plain->Text(), QStringLiteral("Plain & simple"));
  EXPECT_EQ(plain->Action().text(), QStringLiteral("Plain && simple"));

  MenuWindow w(*bar, true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The menu bar takes nothing from the content, which keeps the full height of 100 given to
  // SetSize.
  EXPECT_EQ(w.Content().height(), 100);
  QMenuBar* qbar = w.findChild<QMenuBar*>();
  ASSERT_NE(qbar, nullptr);
  QAction* fileAction = bar->FindItem(QStringLiteral("MainMenuFile"))->Menu().menuAction();
  ASSERT_TRUE(qbar->actions().contains(fileAction));
  ASSERT_TRUE(qbar->actions().contains(bar->ApplicationMenu().menuAction()));

  // Hiding the File menu must not hide the items moved out of it: Quit is still its child but is
  // reached through the application menu.
  bar->FindItem(QStringLiteral("MainMenuFile"))->SetVisible(false);
  EXPECT_FALSE(fileAction->isVisible());
  EXPECT_TRUE(bar->ApplicationMenu().menuAction()->isVisible());
  EXPECT_TRUE(quit->Visible()) << "Quit stays reachable with its menu hidden";
}

TEST_F(MenuTest, EnablingRunsAutoEnableThenTheFrontWindowsEvent) {
  auto bar = MakeMenu();
  MenuWindow w(*bar, true);
  rb::MenuItem* prefs = bar->FindItem(QStringLiteral("ApplePreferences"));
  rb::MenuItem* about = bar->FindItem(QStringLiteral("AppleAboutHSCSD"));
  // Both start disabled and come back by different ways: Preferences through its auto-enable flag,
  // About only through the window's event.
  prefs->SetEnabled(false);
  about->SetEnabled(false);
  // Emits the signal a menu sends when it is about to open, without popping it up. The count below
  // is a lower bound, since opening the window has run the event as well.
  QMetaObject::invokeMethod(&bar->ApplicationMenu(), "aboutToShow");
  EXPECT_GE(w.enables, 1);
  EXPECT_TRUE(prefs->Enabled());
  EXPECT_TRUE(about->Enabled());
  EXPECT_FALSE(bar->FindItem(QStringLiteral("MainMenuFile"))->Visible());
}

TEST_F(MenuTest, AWindowComingToTheFrontSetsUpItsMenuBar) {
  auto bar = MakeMenu();
  MenuWindow w(*bar, true);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // Activation arrives through the event loop, so the check waits up to 2 seconds for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.enables >= 1; }, 2000));
  EXPECT_FALSE(bar->FindItem(QStringLiteral("MainMenuFile"))->Visible());
  EXPECT_TRUE(bar->ApplicationMenu().menuAction()->isVisible());
}

TEST_F(MenuTest, AShownWindowSetsUpItsMenuBarBeforeAnyActivation) {
  auto bar = MakeMenu();
  // Shown by its opening, with no event processed yet: nothing can have activated it.
  MenuWindow w(*bar, true);
  EXPECT_EQ(w.enables, 1);
  EXPECT_FALSE(bar->FindItem(QStringLiteral("MainMenuFile"))->Menu().menuAction()->isVisible());
  EXPECT_TRUE(bar->ApplicationMenu().menuAction()->isVisible());
  // On an X server without a window manager the window stays inactive and its bar as set up.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_FALSE(bar->FindItem(QStringLiteral("MainMenuFile"))->Menu().menuAction()->isVisible());
}

TEST_F(MenuTest, HandlersRunByItemNameWindowFirstAndQuitQuitsByDefault) {
  auto bar = MakeMenu();
  QuitCounter app;
  // The bar belongs to the application alone here, as the window is made with attach false. Its
  // items still have to reach the window's handlers.
  app.SetMenuBar(bar.get());
  MenuWindow w(*bar, false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  std::vector<QString> calls;
  // Both the window and the application handle this name, and only the window's handler may run.
  // Preferences has a handler in the application only, so the call goes on to that one.
  w.AddMenuHandler(QStringLiteral("AppleAboutHSCSD"), [&] {
    calls.push_back(QStringLiteral("window about"));
    return true;
  });
  app.AddMenuHandler(QStringLiteral("AppleAboutHSCSD"), [&] {
    calls.push_back(QStringLiteral("app about"));
    return true;
  });
  app.AddMenuHandler(QStringLiteral("ApplePreferences"), [&] {
    calls.push_back(QStringLiteral("app prefs"));
    return false;
  });
  bar->FindItem(QStringLiteral("AppleAboutHSCSD"))->Action().trigger();
  bar->FindItem(QStringLiteral("ApplePreferences"))->Action().trigger();
  EXPECT_EQ(calls, (std::vector<QString>{"window about", "app prefs"}));
  EXPECT_FALSE(app.Quitting());

  rb::MenuItem* quit = bar->FindItem(QStringLiteral("FileQuit"));
  // A disabled item ignores Trigger() even when code calls it.
  quit->SetEnabled(false);
  quit->Trigger();
  EXPECT_FALSE(app.Quitting());
  quit->SetEnabled(true);
  // No handler was added for "FileQuit", so the default for an item of the Quit kind applies: the
  // application quits and gets its Close event once.
  quit->Action().trigger();
  EXPECT_TRUE(app.Quitting());
  EXPECT_EQ(app.closes, 1);
}
