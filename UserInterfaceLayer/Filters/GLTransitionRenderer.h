#pragma once
// The card turn drawn with OpenGL's fixed pipeline into a framebuffer object of an offscreen
// surface (compatibility profile; a software renderer is accepted), read back as a picture.
#include <QImage>
#include <QMatrix4x4>
#include <QSize>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

class GLTransitionRenderer {
  public:
    GLTransitionRenderer();
    ~GLTransitionRenderer();
    GLTransitionRenderer(const GLTransitionRenderer&) = delete;
    GLTransitionRenderer& operator=(const GLTransitionRenderer&) = delete;

    // Makes the context and a framebuffer of this size and sets the scene's state; false when
    // no OpenGL context can be made here.
    bool create(QSize viewport);
    // Uploads both sides once; raises "NSException" with the OpenGL error.
    void bindTextures(const QImage& front, const QImage& back);
    struct Frame {
        QMatrix4x4 projection, modelView;
        double angle;   // degrees about the x axis
        double width;   // of the plane; its height is 1
        bool backSide;  // the back texture is bound
    };
    QImage draw(const Frame& frame);

  private:
    unsigned bindTextureFromImage(const QImage& image);
    void check(const char* file, int line);

    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    QSize size;
    unsigned framebuffer = 0, colourBuffer = 0, depthBuffer = 0;
    unsigned frontTextureName = 0, backTextureName = 0;
};
