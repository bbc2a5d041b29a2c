#pragma once
// Moves the preferences between the window's controls and the preferences storage, runs the
// toolbar that switches the panes, checks numbers while they are typed and tells the session's
// programs when the preferences changed.
#include "VTValidator.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QEventLoop;
class QToolBar;
class QWidget;
class VTSKLPreferencesCtrl;
class VTSKLSurfacesHost;

class VTSKLPreferencesManager : public QObject {
    Q_OBJECT
  public:
    static VTSKLPreferencesManager& getInstance();
    void setHost(VTSKLSurfacesHost* surfacesHost) { host = surfacesHost; }

    void loadValues();
    bool valuesWereLoaded() const { return loaded; }
    QToolBar* setToolbar(VTSKLPreferencesCtrl* window);
    static QStringList getItems();
    // The toolbar item of an identifier; none for "Update" while the update feature is inactive.
    QAction* toolbarItem(const QString& identifier) const;
    void showPrefs(VTSKLPreferencesCtrl* controller);
    void switchToView(QWidget* pane);
    void loadValues(VTSKLPreferencesCtrl* controller);
    void storeValues(VTSKLPreferencesCtrl* controller);
    void processPrefs(VTSKLPreferencesCtrl* controller);
    void cancelPrefs();
    void runModalForWindow(QWidget* window);
    void resetDefaultPrefs(VTSKLPreferencesCtrl* controller);
    void loadValidators(VTSKLPreferencesCtrl* controller);
    bool validatePreferenceValue(const QString& text, QWidget* control);
    static void selectIntervalType(int type, VTSKLPreferencesCtrl* controller);
    static int getCurrentCheckIntervalType(VTSKLPreferencesCtrl* controller);
    static int getCurrentCheckInterval(VTSKLPreferencesCtrl* controller);
    void loadUpdateValues(VTSKLPreferencesCtrl* controller);

  private:
    VTSKLPreferencesManager() = default;
    void createToolbarItems();
    bool updateFeature() const;

    QPointer<QToolBar> toolbar;
    QHash<QString, QAction*> toolbarItems;
    QPointer<VTSKLPreferencesCtrl> ctrl;
    QMap<int, std::shared_ptr<VTValidator>> validators;
    bool loaded = false;
    QEventLoop* modalLoop = nullptr;
    VTSKLSurfacesHost* host = nullptr;
};
