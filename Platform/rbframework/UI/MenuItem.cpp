/*
 * Pairs a named item with a QAction and, once Menu is called, a QMenu whose own action mirrors
 * that QAction. A choice by the user goes from the QAction through Application::Dispatch to
 * Trigger, which asks a window, then the application. mBar stays null until Placed walks down from
 * the menu bar, and from then on an opening menu refreshes the bar's items.
 */
#include "MenuItem.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "Application.h"
#include "Control.h"
#include "MenuBar.h"
#include "Window.h"

namespace rb {

MenuItem::MenuItem(const QString& name, const QString& text, MenuItemKind kind)
    : mKind(kind), mAction(std::make_unique<QAction>()) {
  setObjectName(name);
  mAction->setObjectName(name);
  SetText(text);
  QObject::connect(mAction.get(), &QAction::triggered, this, [this] { Application::Dispatch([this] { Trigger(); }); });
}

MenuItem::~MenuItem() = default;

void MenuItem::SetText(const QString& text) {
  mText = text;
  mAction->setText(PlainCaption(text));
  if (mMenu) mMenu->setTitle(PlainCaption(text));
}

void MenuItem::SetShortcut(const QString& shortcut) {
  mShortcut = shortcut;
  QString portable = shortcut;
  // "Cmd+Q" is stored as given but reaches Qt as "Ctrl+Q".
  portable.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"), Qt::CaseInsensitive);
  mAction->setShortcut(QKeySequence(portable));
  mAction->setShortcutContext(Qt::ApplicationShortcut);
}

bool MenuItem::Enabled() const { return mAction->isEnabled(); }
void MenuItem::SetEnabled(bool enabled) { mAction->setEnabled(enabled); }
bool MenuItem::Visible() const { return mAction->isVisible(); }
void MenuItem::SetVisible(bool visible) { mAction->setVisible(visible); }

QMenu& MenuItem::Menu() {
  if (!mMenu) {
    mMenu = std::make_unique<QMenu>(PlainCaption(mText));
    mMenu->setObjectName(objectName());
    // The menu's own action stands for the item: text, enabled, visible.
    mMenu->menuAction()->setVisible(mAction->isVisible());
    mMenu->menuAction()->setEnabled(mAction->isEnabled());
    // The mirror runs one way, from mAction to the menu's action, so state must be set on the
    // item. The menu is the connection's context, which ends the link when the menu goes.
    QObject::connect(mAction.get(), &QAction::changed, mMenu.get(), [this] {
      mMenu->menuAction()->setVisible(mAction->isVisible());
      mMenu->menuAction()->setEnabled(mAction->isEnabled());
    });
    QObject::connect(mMenu.get(), &QMenu::aboutToShow, this, [this] {
      if (mBar) mBar->EnableMenuItems();
    });
  }
  return *mMenu;
}

MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> child) {
  MenuItem& item = *child;
  item.mParent = this;
  mChildren.push_back(std::move(child));
  // A child of another kind is left out here because Placed puts it in the application menu. For a
  // Plain child the choice between submenu and simple action is made once, so a child meant as a
  // submenu needs its QMenu before it is appended.
  if (item.Kind() == MenuItemKind::Plain)
    Menu().addAction(item.mMenu ? item.mMenu->menuAction() : &item.Action());
  else
    Menu();
  // Covers a child added after this item was placed; otherwise placing the top-level menu reaches
  // it later.
  if (mBar) item.Placed(mBar);
  return item;
}

void MenuItem::Placed(MenuBar* bar) {
  mBar = bar;
  if (mKind != MenuItemKind::Plain) bar->AddToApplicationMenu(*this);
  for (auto& child : mChildren) child->Placed(bar);
}

MenuItem* MenuItem::Item(int i) const {
  return i >= 0 && i < Count() ? mChildren[static_cast<size_t>(i)].get() : nullptr;
}

// Searches depth first, so with duplicate names the first in menu order wins, and a parent comes
// before its children.
MenuItem* MenuItem::FindItem(const QString& name) {
  if (Name() == name) return this;
  for (auto& child : mChildren)
    if (MenuItem* found = child->FindItem(name)) return found;
  return nullptr;
}

void MenuItem::Trigger() {
  if (!Enabled()) return;
  for (Window* w : Window::All())
    if (!w->Closed() && w->isVisible()) {
      if (w->HandleMenu(Name())) return;
      // Just the first open, visible window is asked; if it declines, the choice passes to the
      // application and not to the windows behind.
      break;
    }
  Application* app = Application::Instance();
  if (app && app->HandleMenu(Name())) return;
  if (mKind == MenuItemKind::Quit && app) app->Quit(0);
}

}  // namespace rb
