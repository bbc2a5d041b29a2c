/*
 * Builds the File menu with its three items and gives access to the single menu bar. The
 * constructor runs Untitled1, so a Menu is complete as soon as it exists; calling Untitled1 again
 * would append a second File menu.
 */
#include "Menu.h"

#include "Application.h"

#include <QPointer>

Menu::Menu() { Untitled1(); }

Menu& Menu::Get() {
    static QPointer<Menu> instance;
    // QPointer becomes null when the menu is deleted elsewhere, so the next call builds a new one
    // instead of returning a dangling reference.
    if (instance.isNull()) instance = new Menu();
    return *instance;
}

void Menu::Untitled1() {
    auto file = std::make_unique<rb::MenuItem>(QStringLiteral("MainMenuFile"), QStringLiteral("File"));
    file->SetAutoEnable(false);
    auto quit =
        std::make_unique<rb::MenuItem>(QStringLiteral("FileQuit"), QStringLiteral("Beenden"), rb::MenuItemKind::Quit);
    quit->SetShortcut(QStringLiteral("Cmd+Q"));
    quit->SetAutoEnable(true);
    auto prefs = std::make_unique<rb::MenuItem>(QStringLiteral("ApplePreferences"), QStringLiteral("Preferenzes**"),
                                                rb::MenuItemKind::Prefs);
    prefs->SetAutoEnable(true);
    auto about = std::make_unique<rb::MenuItem>(QStringLiteral("AppleAboutHSCSD"),
                                                QStringLiteral("\u00dcber Mac Tessaline"), rb::MenuItemKind::About);
    about->SetAutoEnable(false);
    // Append takes over the item, and the local pointer is empty afterwards, so all properties
    // must be set before this.
    file->Append(std::move(quit));
    file->Append(std::move(prefs));
    file->Append(std::move(about));
    Append(std::move(file));
}

rb::MenuItem* AppleAboutHSCSD() {
    const rb::Application* application = rb::Application::Instance();
    // Searches the bar the application currently uses and does not go through Menu::Get(), so
    // asking for the item creates no menu.
    rb::MenuBar* bar = application ? application->CurrentMenuBar() : nullptr;
    return bar ? bar->FindItem(QStringLiteral("AppleAboutHSCSD")) : nullptr;
}
