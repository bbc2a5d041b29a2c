#pragma once
// Which plug-in belongs to which surface of the main window's container (1: not connected,
// 2: connected), and the packing of one surface's views into the container.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class VTSKLAbstractPlugin;
class VTSKLPluginLocator;
class VTSKLPluginsContainerView;
class VTSKLSurfacesHost;

class VTSKLPluginsContainerManager : public QObject {
    Q_OBJECT
  public:
    VTSKLPluginsContainerManager(VTSKLPluginsContainerView* view, VTSKLSurfacesHost* host);

    void configure(VTSKLPluginLocator* locator) { pluginsLocator = locator; }
    static void dropPluginToSurface(VTSKLAbstractPlugin* plugin, int surface);
    static void removePluginFromSurface(VTSKLAbstractPlugin* plugin, int surface);
    void switchToSurface(int surface, bool update);
    void changeSurfaceWithUpdate(bool update);
    void startSwitchingToSurface(int surface);
    // The view's turn has ended: a surface asked for meanwhile is turned to now.
    void turnEnded();
    QString testChangeSurface() const;
    void packSurfaceWithTitle(const QString& title, QWidget* target);
    void clearContainer();
    void updatePluginsConnectedToSurfaceWithTitle(const QString& title);
    void updateSurfacePlugins();
    void animate() {}

    int currentSurface() const { return currSurface; }
    VTSKLSurfacesHost* host() const { return surfacesHost; }
    // "pluginscontainer.Surface1" or "pluginscontainer.Surface2"; empty for other numbers.
    static QString titleOfSurface(int surface);

  private:
    VTSKLPluginsContainerView* containerView;
    VTSKLPluginLocator* pluginsLocator = nullptr;
    // The parent each packed view had before it entered the container.
    QHash<QWidget*, QPointer<QWidget>> viewHomes;
    int currSurface = 0;
    int pendingSurface = 0;  // asked for during a turn; 0 for none
    VTSKLSurfacesHost* surfacesHost;
};
