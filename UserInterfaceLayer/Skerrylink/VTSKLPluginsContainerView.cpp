/*
 * Shows the packed plug-in views and plays the turn from one surface to the other. switchContent
 * takes a picture of both surfaces, has the manager swap the real views, hides them and runs the
 * animation, whose every progress step repaints the widget through the transition filter. The
 * animation object doubles as the sign that a turn is running, and the filter exists only for that
 * time, so paintEvent draws nothing otherwise.
 */
#include "VTSKLPluginsContainerView.h"

#include "VTException.h"
#include "VTPlaneRotateTransitionFilter.h"
#include "VTSKLPluginsContainerManager.h"
#include "VTSKLSurfacesHost.h"

#include <QMouseEvent>

namespace {
constexpr double kTurnSeconds = 1.0;
}

void VTPluginsViewAnimation::setCurrentProgress(double progress) {
    // The base class goes first so that paintEvent finds the new value; repaint() paints at once,
    // where update() would only queue the frame.
    VTAnimation::setCurrentProgress(progress);
    if (auto* view = qobject_cast<QWidget*>(delegate())) view->repaint();
}

VTSKLPluginsContainerView::VTSKLPluginsContainerView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

// Defined here because unique_ptr needs the complete filter type to delete it, and the header only
// declares that class.
VTSKLPluginsContainerView::~VTSKLPluginsContainerView() = default;

void VTSKLPluginsContainerView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    switchContent();
}

QImage VTSKLPluginsContainerView::backupContent() { return grab().toImage(); }

QImage VTSKLPluginsContainerView::backupFinalContent() {
    QWidget offscreen;
    // The same size as the container, so that views placed on the bottom edge land where they will
    // after the turn.
    offscreen.resize(size());
    containerManager->packSurfaceWithTitle(containerManager->testChangeSurface(), &offscreen);
    const QImage picture = offscreen.grab().toImage();
    // The views belong to their plug-ins: they leave with the window's end, not with it.
    for (QWidget* child : offscreen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    return picture;
}

void VTSKLPluginsContainerView::setHiddenAll(bool hidden) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setHidden(hidden);
}

void VTSKLPluginsContainerView::prepareTurn() {
    // The temporary animation only supplies the frame count, with the same duration as a real
    // turn.
    VTPlaneRotateTransitionFilter::prepareForView(this, VTPluginsViewAnimation(kTurnSeconds).frameCount());
}

void VTSKLPluginsContainerView::switchContent() {
    // A click during a turn is not a second turn.
    if (isTurning()) return;
    if (!containerManager || !containerManager->host() || !containerManager->host()->isPluginsSwitchAllowed()) return;
    // Both pictures come before the swap: testChangeSurface reckons from the current surface. They
    // also come before the filter exists, because grab() itself runs paintEvent.
    const QImage start = backupContent();
    const QImage end = backupFinalContent();
    transitionFilter = std::make_unique<VTPlaneRotateTransitionFilter>();
    transitionFilter->setValue(start, QStringLiteral("inputImage"));
    transitionFilter->setValue(end, QStringLiteral("finalImage"));
    transitionFilter->setValue(QVariant::fromValue<QObject*>(this), QStringLiteral("filterOutputView"));
    animation = std::make_unique<VTPluginsViewAnimation>(kTurnSeconds);
    animation->setDelegate(this);
    // No plug-in update yet; updateSurfacePlugins does it once the turn is over.
    containerManager->changeSurfaceWithUpdate(false);
    // The new views wait under the turning picture.
    setHiddenAll(true);
    animation->startAnimation();
    // The animation must be gone before turnEnded, or isTurning() would still hold and a waiting
    // request would only be stored again.
    animation.reset();
    transitionFilter.reset();
    setHiddenAll(false);
    update();
    containerManager->updateSurfacePlugins();
    // Last, because it may start a whole new turn from inside this call.
    containerManager->turnEnded();
}

void VTSKLPluginsContainerView::paintEvent(QPaintEvent*) {
    if (!transitionFilter || !animation) return;
    transitionFilter->setValue(animation->currentValue(), QStringLiteral("inputTime"));
    try {
        transitionFilter->render();
    } catch (const fnd::VTException& e) {
        // The surfaces have switched already; without a picture of the turn they show at once.
        qWarning("VTSKLPluginsContainerView: the transition failed: %s", e.what());
        transitionFilter.reset();
    }
}
