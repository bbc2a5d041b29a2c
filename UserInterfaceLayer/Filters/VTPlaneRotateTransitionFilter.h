#pragma once
// One frame of a card turn: the picture "inputImage" turns over about its horizontal centre line,
// top edge away from the viewer, and shows "finalImage" on its back. The frame for "inputTime"
// (0 to 1) is drawn over "filterOutputView". The plane, camera and projection are those of a
// perspective scene, drawn with OpenGL; where OpenGL cannot be had or fails, the plane is drawn
// with a projective transform of the painter.
#include "VTImageFilter.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <string>
#include <utility>

class GLTransitionRenderer;

class VTPlaneRotateTransitionFilter : public VTImageFilter {
    Q_OBJECT
  public:
    struct Vector {
        double x = 0, y = 0, z = 0;
    };
    struct Camera {
        Vector viewPos, viewDir, viewUp, rotPoint;
        double aperture = 0;
        int viewWidth = 0, viewHeight = 0;
        double mainZPos = 0;
    };

    Q_INVOKABLE explicit VTPlaneRotateTransitionFilter(QObject* parent = nullptr);
    ~VTPlaneRotateTransitionFilter() override;

    // Paints the frame for the current "inputTime" on the output view; called from its paint event.
    void render() override;
    // The frame for the current "inputTime" as a picture of the input image's size: drawn with
    // OpenGL, else with the painter.
    QImage frameImage();
    // The frame drawn with OpenGL; a null picture when there is no OpenGL here.
    QImage glFrameImage();
    QImage paintedFrameImage();
    // Draws a turn of this many frames over the view unseen, from blank pictures of the view's
    // size, so that its renderer is made, the driver loaded and the code for each frame's state
    // generated before its first turn; the first context of a process costs far more than a
    // frame. Nothing where there is no OpenGL.
    static void prepareForView(QWidget* view, long frames);
    // Gives up the scene: the next render builds it again.
    void clear();

    QWidget* getView();
    // The rotation angle in degrees and the camera's z offset for the current "inputTime".
    std::pair<double, double> getFrameParams() const;
    // The power-of-two size (32 to 1024 a side) a picture of this size is scaled to.
    static QSize scaleTextureImage(const QSize& size);
    void resetCamera();
    void resetCameraWithZPos(float z);
    const Camera& camera() const { return cam; }

  private:
    struct Projection {
        double aspect, fovyDegrees, nearPlane, farPlane;
    };
    void setupScene();
    // The camera for the frame: the angle and the projection.
    double updateCamera(Projection* projection);
    QImage textureOf(const QString& key) const;
    QImage input(const QString& key) const;
    // The frame with the output view's renderer; a null picture where there is no OpenGL, and
    // why in `failure` where it failed at this frame.
    QImage drawWithOpenGL(std::string* failure);
    // The output view's renderer, made at its first turn; this filter's where there is no view.
    GLTransitionRenderer* rendererOfView();

    bool sceneReady = false;
    float shapeSize = 1.0f;
    QImage frontTexture;
    QImage backTexture;
    Camera cam;
    QPointer<GLTransitionRenderer> gl;
    bool glUnavailable = false;
    float shapeWidth = 0;
    float shapeHeight = 0;
    QSizeF inSize;
};
