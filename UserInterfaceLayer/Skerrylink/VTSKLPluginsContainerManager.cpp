/*
 * Marks plug-ins with a "yes" or "no" property for each surface and moves the marked plug-ins'
 * views in and out of the container. An animated change goes from startSwitchingToSurface to the
 * view's switchContent, which calls back here to change the surface, update its plug-ins and
 * report the end of the turn. Until configure has supplied a locator, a switch records the surface
 * number but packs nothing.
 */
#include "VTSKLPluginsContainerManager.h"

#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerView.h"

#include <QWidget>
#include <utility>

VTSKLPluginsContainerManager::VTSKLPluginsContainerManager(VTSKLPluginsContainerView* view, VTSKLSurfacesHost* host)
    : containerView(view), surfacesHost(host) {
    containerView->setContainerManager(this);
}

QString VTSKLPluginsContainerManager::titleOfSurface(int surface) {
    return surface == 1 || surface == 2 ? QStringLiteral("pluginscontainer.Surface%1").arg(surface) : QString();
}

// The mark takes effect at the next packing; a view already in the container stays where it is.
// Each surface has its own property, so one plug-in can be marked for both.
void VTSKLPluginsContainerManager::dropPluginToSurface(VTSKLAbstractPlugin* plugin, int surface) {
    if (!titleOfSurface(surface).isEmpty()) plugin->setProperty(titleOfSurface(surface), QStringLiteral("yes"));
}

void VTSKLPluginsContainerManager::removePluginFromSurface(VTSKLAbstractPlugin* plugin, int surface) {
    if (!titleOfSurface(surface).isEmpty()) plugin->setProperty(titleOfSurface(surface), QStringLiteral("no"));
}

void VTSKLPluginsContainerManager::switchToSurface(int surface, bool update) {
    const bool shownBefore = currSurface != 0;
    currSurface = surface;
    // Clearing comes before packing, because clearContainer takes out every direct child, the
    // newly packed views included. Surface 0 means that nothing has been packed yet.
    if (shownBefore) clearContainer();
    packSurfaceWithTitle(titleOfSurface(surface), containerView);
    if (update) updatePluginsConnectedToSurfaceWithTitle(titleOfSurface(surface));
}

void VTSKLPluginsContainerManager::changeSurfaceWithUpdate(bool update) {
    // From 0 or 2 this goes to 1, from 1 to 2. testChangeSurface must follow the same rule, or the
    // turn's last picture would show another surface than the one packed.
    switchToSurface(currSurface != 1 ? 1 : 2, update);
}

void VTSKLPluginsContainerManager::startSwitchingToSurface(int surface) {
    // A state that changes during a turn (Disconnect pressed while it turns to Connected) waits
    // for the turn's end: a turn started inside the running one's wait would free it.
    if (containerView->isTurning()) {
        pendingSurface = surface;
        return;
    }
    if (surface != currSurface) containerView->switchContent();
}

void VTSKLPluginsContainerManager::turnEnded() {
    // The request is cleared before it is acted on, since the new turn ends in turnEnded again. If
    // 1 was asked for during a turn from 1 to 2, currSurface is now 2 and the container turns
    // back; a request for 2 does nothing.
    if (const int surface = std::exchange(pendingSurface, 0)) startSwitchingToSurface(surface);
}

QString VTSKLPluginsContainerManager::testChangeSurface() const { return titleOfSurface(currSurface == 1 ? 2 : 1); }

void VTSKLPluginsContainerManager::packSurfaceWithTitle(const QString& title, QWidget* target) {
    if (title.isEmpty() || !pluginsLocator || !pluginsLocator->getIterator()) return;
    int x = 0;
    for (VTSKLAbstractPlugin* plugin : *pluginsLocator->getIterator()) {
        if (plugin->getProperty(title).toString() != QStringLiteral("yes")) continue;
        auto* view = qobject_cast<QWidget*>(plugin->getMainView());
        if (!view) continue;
        if (view->parentWidget() != target) viewHomes.insert(view, view->parentWidget());
        view->setParent(target);
        // Views stand side by side in the locator's order: widths 100 and 150 give x 0 and 100. In
        // a target 200 high, a view 60 high gets y 140.
        view->move(x, target->height() - view->height());  // on the bottom edge
        // setParent hides a widget, so each view has to be shown again.
        view->show();
        x += view->width();
    }
}

void VTSKLPluginsContainerManager::clearContainer() {
    // The plug-ins own their views: they go back to the windows they came from, which free them.
    for (QWidget* child : containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(viewHomes.take(child));
    }
}

void VTSKLPluginsContainerManager::updatePluginsConnectedToSurfaceWithTitle(const QString& title) {
    if (title.isEmpty() || !pluginsLocator || !pluginsLocator->getIterator()) return;
    for (VTSKLAbstractPlugin* plugin : *pluginsLocator->getIterator())
        if (plugin->getProperty(title).toString() == QStringLiteral("yes")) plugin->update();
}

void VTSKLPluginsContainerManager::updateSurfacePlugins() {
    updatePluginsConnectedToSurfaceWithTitle(titleOfSurface(currSurface));
}
