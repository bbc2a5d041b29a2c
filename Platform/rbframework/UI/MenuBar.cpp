/*
 * Keeps the tree of menus, shows it through Qt menus and brings item states up to date before a
 * menu opens. Append places a menu with all below it, which sends items of a kind other than Plain
 * to the application menu. AttachTo lends the same QMenu objects to a window's bar, so a later
 * change to an item shows there too.
 */
#include "MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "Application.h"
#include "Control.h"
#include "Window.h"

namespace rb {

MenuBar::MenuBar() : mAppMenu(std::make_unique<QMenu>(PlainCaption(QCoreApplication::applicationName()))) {
  mAppMenu->setObjectName(QStringLiteral("ApplicationMenu"));
  connect(mAppMenu.get(), &QMenu::aboutToShow, this, [this] { EnableMenuItems(); });
}

MenuBar::~MenuBar() = default;

MenuItem& MenuBar::Append(std::unique_ptr<MenuItem> menu) {
  MenuItem& item = *menu;
  item.Menu();
  mMenus.push_back(std::move(menu));
  // Comes after the push_back, since AddToApplicationMenu looks up earlier entries through mMenus:
  // with Quit and then About in one new menu, About finds Quit's rank only if the menu is already
  // stored.
  item.Placed(this);
  return item;
}

MenuItem* MenuBar::Item(int i) const { return i >= 0 && i < Count() ? mMenus[static_cast<size_t>(i)].get() : nullptr; }

MenuItem* MenuBar::FindItem(const QString& name) const {
  for (auto& menu : mMenus)
    if (MenuItem* found = menu->FindItem(name)) return found;
  return nullptr;
}

void MenuBar::AddToApplicationMenu(MenuItem& item) {
  // About first, then Preferences, then Quit, as an application menu reads.
  const auto rank = [](MenuItemKind k) { return k == MenuItemKind::About ? 0 : k == MenuItemKind::Prefs ? 1 : 2; };
  QAction* before = nullptr;
  for (QAction* a : mAppMenu->actions()) {
    MenuItem* other = FindItem(a->objectName());
    if (other && rank(other->Kind()) > rank(item.Kind())) {
      before = a;
      break;
    }
  }
  // A null `before` appends. With Prefs (1) and Quit (2) present, About (0) goes before Prefs; a
  // second Quit finds no higher rank and goes last.
  mAppMenu->insertAction(before, &item.Action());
}

void MenuBar::Collect(MenuItem& item, std::vector<MenuItem*>& out) const {
  out.push_back(&item);
  for (int i = 0; i < item.Count(); ++i) Collect(*item.Item(i), out);
}

void MenuBar::EnableMenuItems(Window* front) {
  std::vector<MenuItem*> all;
  for (auto& menu : mMenus) Collect(*menu, all);
  for (MenuItem* item : all)
    if (item->AutoEnable()) item->SetEnabled(true);
  Application::Dispatch([] {
    if (Application* app = Application::Instance()) app->Event_EnableMenuItems();
  });
  if (!front)
    for (Window* w : Window::All())
      if (!w->Closed() && w->isVisible()) {
        front = w;
        break;
      }
  if (front) Application::Dispatch([front] { front->RunEnableMenuItems(); });
}

void MenuBar::AttachTo(Window& window) {
  auto* bar = new QMenuBar(&window);
  bar->setNativeMenuBar(false);
  // addMenu does not take ownership, so this object must outlive the windows' use of its menus.
  bar->addMenu(mAppMenu.get());
  for (auto& menu : mMenus) bar->addMenu(&menu->Menu());
  window.setMenuBar(bar);
}

}  // namespace rb
