#pragma once
// The card turn drawn with OpenGL's fixed pipeline into a framebuffer object of an offscreen
// surface (compatibility profile; a software renderer is accepted), read back as a picture.
// Making a context costs far more than a frame, above all with a software renderer, so one
// renderer serves every turn over the view it belongs to: its context, framebuffer and texture
// names are made once and kept.
#include <QImage>
#include <QMatrix4x4>
#include <QObject>
#include <QSize>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

class GLTransitionRenderer : public QObject {
    Q_OBJECT
  public:
    explicit GLTransitionRenderer(QObject* parent = nullptr);
    ~GLTransitionRenderer() override;

    // Makes the context current, at the first call made and given the scene's state, with a
    // framebuffer of this size, made again when the size changes; false when no OpenGL context
    // can be made here.
    bool prepare(QSize viewport);
    // Uploads both sides into the kept texture names unless they hold these pictures already;
    // raises "NSException" with the OpenGL error.
    void bindTextures(const QImage& front, const QImage& back);
    struct Frame {
        QMatrix4x4 projection, modelView;
        double angle;   // degrees about the x axis
        double width;   // of the plane; its height is 1
        bool backSide;  // the back texture is bound
    };
    QImage draw(const Frame& frame);

  private:
    bool createContext();
    bool createFramebuffer(QSize viewport);
    void bindTextureFromImage(unsigned name, const QImage& image);
    void check(const char* file, int line);

    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    QSize size;
    unsigned framebuffer = 0, colourBuffer = 0, depthBuffer = 0;
    unsigned frontTextureName = 0, backTextureName = 0;
    qint64 frontKey = 0, backKey = 0;  // the pictures in the textures
};
