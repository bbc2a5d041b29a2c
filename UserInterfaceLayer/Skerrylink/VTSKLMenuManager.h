#pragma once
// Keeps the main application's menus in step with it, working on their items by tag: the
// stored profiles as items to pick the default from, the GPS item, the items switched off while
// an operation runs, and the dock menu's connect item.
#include <QAction>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

class QMenu;
class VTSKLSurfacesHost;

class VTSKLMenuManager : public QObject {
    Q_OBJECT
  public:
    static VTSKLMenuManager& getInstance();
    // The menu bar whose items carry the tags, and the manager that the menus act on.
    void setMainMenu(QMenuBar* menuBar) { mainMenu = menuBar; }
    void setHost(VTSKLSurfacesHost* surfacesHost) { host = surfacesHost; }

    void setupMainMenu();
    void updateMainMenu();
    static void clearMenuFromTag(QMenu* menu, int firstTag);
    void crearConfigureMenuFromTag(int firstTag);
    void changeMenuStatusForStartedOperation(unsigned type);
    void changeMenuStatusForTerminatedOperation(unsigned type);
    QMenu* updateDockMenu(QMenu* dockMenu);
    bool isGPS();
    void handleGPSState();
    unsigned previousOperation() const { return previousOper; }

    // The tag of an item, -1 without one; the item of a menu with a tag, nullptr when none.
    static int tagOf(const QAction* item);
    static void setTag(QAction* item, int tag);
    static QAction* itemWithTag(const QMenu* menu, int tag);
    QAction* mainMenuItemWithTag(int tag) const;

  public slots:
    void changeDefaultProfile(QAction* item);
    void removeAllProfiles(QObject* sender = nullptr);
    void gpsAction(QObject* sender = nullptr);

  private:
    VTSKLMenuManager() = default;
    QMenu* submenuOfTag(int tag) const;
    void setEnabled(std::initializer_list<int> tags, bool enabled);
    void updateProfileItems(QMenu* profiles);
    void updateGpsItem();
    bool debugSwitchOn() const;

    unsigned previousOper = 0;
    QPointer<QAction> defProfileMenuItem;
    QPointer<QAction> gpsItem;
    QPointer<QMenuBar> mainMenu;
    VTSKLSurfacesHost* host = nullptr;
};
