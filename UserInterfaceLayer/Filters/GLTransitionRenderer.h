#pragma once
// The card turn drawn with OpenGL's fixed pipeline into a framebuffer object of an offscreen
// surface (compatibility profile; a software renderer is accepted), read back as a picture.
// Making a context costs far more than a frame, above all with a software renderer, so one
// renderer serves every turn over the view it belongs to: its context, framebuffer and texture
// names are made once and kept. The first context of a process costs most (the driver's loading,
// the code it generates for the scene's state at the first frame): prepareAhead pays that on a
// thread of the renderer's own before the first turn.
#include <QImage>
#include <QMatrix4x4>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QWaitCondition>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

class GLTransitionRenderer : public QObject {
    Q_OBJECT
  public:
    explicit GLTransitionRenderer(QObject* parent = nullptr);
    ~GLTransitionRenderer() override;

    // Brings the context up on a thread of its own (a child of this renderer while it runs): made
    // and given the scene's state there, with a framebuffer of the viewport's size and one frame
    // drawn from textures of the given size, then handed to this renderer's thread. Nothing when
    // there is a context or it is on its way.
    void prepareAhead(QSize viewport, QSize textureSize);
    // Makes the context current, at the first call made (or taken from prepareAhead's thread,
    // waited for) and given the scene's state, with a framebuffer of this size, made again when
    // the size changes; false when no OpenGL context can be made here.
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
    // Makes the context current on the surface and gives it the scene's state; false when it
    // cannot be made current.
    bool adopt(std::unique_ptr<QOpenGLContext> made);
    // The body of prepareAhead's thread; the context goes to `home` at its end.
    void bringUp(QSize viewport, QSize textureSize, QThread* home);
    // The surface is the GUI thread's to make: made once, for the context of either thread.
    void makeSurface();
    // Waits for prepareAhead's thread to end, making the surface it may wait for.
    void endPreparing();
    bool createFramebuffer(QSize viewport);
    void bindTextureFromImage(unsigned name, const QImage& image);
    void check(const char* file, int line);

    QThread* preparing = nullptr;  // a child while it runs
    QMutex surfaceGuard;           // over surface and ending while prepareAhead's thread runs
    QWaitCondition surfaceMade;
    bool ending = false;  // the renderer goes: its thread stops waiting for the surface
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    QSize size;
    unsigned framebuffer = 0, colourBuffer = 0, depthBuffer = 0;
    unsigned frontTextureName = 0, backTextureName = 0;
    qint64 frontKey = 0, backKey = 0;  // the pictures in the textures
};
