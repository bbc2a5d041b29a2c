#pragma once
// The main window's container of plug-in views. A click, or a change of the connection state
// while the window is visible, turns it over to the other surface.
#include "VTAnimation.h"

#include <QImage>
#include <QWidget>

#include <memory>

class VTPlaneRotateTransitionFilter;
class VTSKLPluginsContainerManager;

// Each frame's progress redraws the container at once.
class VTPluginsViewAnimation : public VTAnimation {
    Q_OBJECT
  public:
    using VTAnimation::VTAnimation;
    void setCurrentProgress(double progress) override;
};

class VTSKLPluginsContainerView : public QWidget {
    Q_OBJECT
  public:
    explicit VTSKLPluginsContainerView(QWidget* parent = nullptr);
    ~VTSKLPluginsContainerView() override;

    void setContainerManager(VTSKLPluginsContainerManager* manager) { containerManager = manager; }
    // The animated flip to the other surface, when the host allows it.
    void switchContent();
    bool isTurning() const { return animation != nullptr; }
    QImage backupContent();
    QImage backupFinalContent();
    void setHiddenAll(bool hidden);
    // Draws a turn unseen, so that the first turn the user sees waits for no OpenGL driver: called
    // before the event loop runs, while nothing waits for the program.
    void prepareTurn();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    VTSKLPluginsContainerManager* containerManager = nullptr;
    std::unique_ptr<VTPlaneRotateTransitionFilter> transitionFilter;
    std::unique_ptr<VTPluginsViewAnimation> animation;
};
