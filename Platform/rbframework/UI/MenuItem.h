#pragma once
// A menu or menu item: name, text, shortcut, enabled, visible, auto-enable, kind.
// Items of the kinds Quit, Prefs and About are shown in the application menu,
// which stays visible when their parent menu is hidden.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace rb {

class MenuBar;

enum class MenuItemKind { Plain, Quit, Prefs, About };

class MenuItem : public QObject {
  Q_OBJECT
 public:
  MenuItem(const QString& name, const QString& text, MenuItemKind kind = MenuItemKind::Plain);
  ~MenuItem() override;

  QString Name() const { return objectName(); }
  MenuItemKind Kind() const { return mKind; }
  QString Text() const { return mText; }
  void SetText(const QString& text);
  // "Cmd+Q" style: Cmd stands for the platform's command modifier (Ctrl here).
  QString Shortcut() const { return mShortcut; }
  void SetShortcut(const QString& shortcut);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  bool AutoEnable() const { return mAutoEnable; }
  void SetAutoEnable(bool on) { mAutoEnable = on; }

  // Children, in order; Append takes ownership.
  MenuItem& Append(std::unique_ptr<MenuItem> child);
  int Count() const { return static_cast<int>(mChildren.size()); }
  MenuItem* Item(int i) const;
  MenuItem* Parent() const { return mParent; }
  // This item or any item below it with that name.
  MenuItem* FindItem(const QString& name);

  // Runs the item as a choice of the user does: the front window's handler, then
  // the application's, then the kind's default (Quit quits).
  void Trigger();

  QAction& Action() const { return *mAction; }
  // The submenu of an item with children (created on first use).
  QMenu& Menu();

 private:
  friend class MenuBar;
  void Placed(MenuBar* bar);

  MenuItemKind mKind;
  QString mText;
  QString mShortcut;
  bool mAutoEnable = false;
  std::unique_ptr<QAction> mAction;
  std::unique_ptr<QMenu> mMenu;
  std::vector<std::unique_ptr<MenuItem>> mChildren;
  MenuItem* mParent = nullptr;
  MenuBar* mBar = nullptr;
};

}  // namespace rb
