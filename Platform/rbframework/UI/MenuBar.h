#pragma once
// A menu bar: top-level menus plus the always-visible application menu that holds
// the Quit, Prefs and About items. One menu bar may serve several windows.
#include <QObject>
#include <memory>
#include <vector>
#include "MenuItem.h"

class QMenuBar;

namespace rb {

class Window;

class MenuBar : public QObject {
  Q_OBJECT
 public:
  MenuBar();
  ~MenuBar() override;

  MenuItem& Append(std::unique_ptr<MenuItem> menu);
  int Count() const { return static_cast<int>(mMenus.size()); }
  MenuItem* Item(int i) const;
  // Look-up by name anywhere in the bar.
  MenuItem* FindItem(const QString& name) const;

  // The application menu: its title is the application's name.
  QMenu& ApplicationMenu() const { return *mAppMenu; }

  // Enables the auto-enabled items, then runs the application's EnableMenuItems event
  // and that of the front window (by default the active one, else the first shown).
  void EnableMenuItems(Window* front = nullptr);

  // Builds the Qt menu bar of a window from this bar.
  void AttachTo(Window& window);

 private:
  friend class MenuItem;
  void AddToApplicationMenu(MenuItem& item);
  void Collect(MenuItem& item, std::vector<MenuItem*>& out) const;

  std::vector<std::unique_ptr<MenuItem>> mMenus;
  std::unique_ptr<QMenu> mAppMenu;
};

}  // namespace rb
