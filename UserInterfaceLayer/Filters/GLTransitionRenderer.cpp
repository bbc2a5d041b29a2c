#include "GLTransitionRenderer.h"

#include "VTException.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScopeGuard>
#include <QThread>

#include <GL/gl.h>

#include <cstdio>

namespace {
const char* errorText(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM: return "invalid enumerant";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    case GL_OUT_OF_MEMORY: return "out of memory";
    default: return "unknown error";
    }
}
QSurfaceFormat sceneFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    return format;
}

// A context of the scene's format, not yet current anywhere; none when OpenGL cannot be had.
std::unique_ptr<QOpenGLContext> makeContext() {
    auto made = std::make_unique<QOpenGLContext>();
    made->setFormat(sceneFormat());
    if (!made->create() || made->isOpenGLES()) return nullptr;
    return made;
}
}  // namespace

#define SKL_GL_CHECK() check(__FILE__, __LINE__)

void GLTransitionRenderer::check(const char* file, int line) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    char reason[512];
    std::snprintf(reason, sizeof reason, "Open GL error at %s:%d: %s", file, line, errorText(error));
    qWarning("%s", reason);
    fnd::VTException::raise(reason);
}

GLTransitionRenderer::GLTransitionRenderer(QObject* parent) : QObject(parent) {}

GLTransitionRenderer::~GLTransitionRenderer() {
    if (preparing) {
        {
            const QMutexLocker lock(&surfaceGuard);
            ending = true;
            surfaceMade.wakeAll();
        }
        preparing->wait();
    }
    if (!context || !context->makeCurrent(surface.get())) return;
    QOpenGLFunctions* gl = context->functions();
    const GLuint textures[] = {frontTextureName, backTextureName};
    glDeleteTextures(2, textures);
    gl->glDeleteRenderbuffers(1, &colourBuffer);
    gl->glDeleteRenderbuffers(1, &depthBuffer);
    gl->glDeleteFramebuffers(1, &framebuffer);
    context->doneCurrent();
}

void GLTransitionRenderer::prepareAhead(QSize viewport, QSize textureSize) {
    if (context || preparing) return;
    preparing = QThread::create(&GLTransitionRenderer::bringUp, this, viewport, textureSize, thread());
    preparing->setParent(this);
    connect(preparing, &QThread::finished, this, &GLTransitionRenderer::endPreparing);
    preparing->start();
}

void GLTransitionRenderer::bringUp(QSize viewport, QSize textureSize, QThread* home) {
    // A context that ends on this thread leaves its share group to a deferred delete here, where no
    // event loop runs: the thread does it before it ends.
    const auto deleteLeftovers =
        qScopeGuard([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    std::unique_ptr<QOpenGLContext> made = makeContext();
    if (!made) return;
    // The driver is loaded now, so making the surface costs the GUI thread little.
    QMetaObject::invokeMethod(this, &GLTransitionRenderer::makeSurface, Qt::QueuedConnection);
    {
        const QMutexLocker lock(&surfaceGuard);
        while (!surface && !ending) surfaceMade.wait(&surfaceGuard);
        if (ending) return;
    }
    if (!adopt(std::move(made))) return;
    try {
        if (!createFramebuffer(viewport)) fnd::VTException::raise("incomplete framebuffer");
        // A frame of the scene's state makes the renderer generate its code for it here, not at
        // the first turn, whose pictures then go into textures of their size already.
        QImage blank(textureSize, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        bindTextures(blank, blank);
        draw({QMatrix4x4(), QMatrix4x4(), 0.0, 1.0, false});
    } catch (const fnd::VTException& e) {
        qWarning("GLTransitionRenderer: OpenGL could not be brought up ahead: %s", e.what());
        context.reset();
        size = QSize();
        framebuffer = colourBuffer = depthBuffer = frontTextureName = backTextureName = 0;
        frontKey = backKey = 0;
        return;
    }
    context->doneCurrent();
    // The share group goes with it: the context's end deletes the group later, on the group's thread.
    context->shareGroup()->moveToThread(home);
    context->moveToThread(home);
}

void GLTransitionRenderer::makeSurface() {
    const QMutexLocker lock(&surfaceGuard);
    if (surface) return;
    auto offscreen = std::make_unique<QOffscreenSurface>();
    offscreen->setFormat(sceneFormat());
    offscreen->create();
    surface = std::move(offscreen);
    surfaceMade.wakeAll();
}

void GLTransitionRenderer::endPreparing() {
    if (!preparing) return;
    makeSurface();
    preparing->wait();
    delete preparing;
    preparing = nullptr;
}

bool GLTransitionRenderer::prepare(QSize viewport) {
    endPreparing();
    if (!context && !createContext()) return false;
    if (!context->makeCurrent(surface.get())) return false;
    return viewport == size || createFramebuffer(viewport);
}

bool GLTransitionRenderer::createContext() {
    std::unique_ptr<QOpenGLContext> made = makeContext();
    if (!made) return false;
    makeSurface();
    return adopt(std::move(made));
}

bool GLTransitionRenderer::adopt(std::unique_ptr<QOpenGLContext> made) {
    if (!surface->isValid() || !made->makeCurrent(surface.get())) return false;
    context = std::move(made);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    return true;
}

bool GLTransitionRenderer::createFramebuffer(QSize viewport) {
    QOpenGLFunctions* gl = context->functions();
    if (!framebuffer) {
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glGenRenderbuffers(1, &colourBuffer);
        gl->glGenRenderbuffers(1, &depthBuffer);
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, viewport.width(), viewport.height());
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, viewport.width(), viewport.height());
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        size = QSize();
        return false;
    }
    size = viewport;
    glViewport(0, 0, size.width(), size.height());
    return true;
}

void GLTransitionRenderer::bindTextureFromImage(unsigned name, const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    glBindTexture(GL_TEXTURE_2D, name);
    SKL_GL_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.width());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0, the picture's top, becomes texture coordinate t = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width(), pixels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.constBits());
    SKL_GL_CHECK();
}

void GLTransitionRenderer::bindTextures(const QImage& front, const QImage& back) {
    // The pictures of the turn being drawn are uploaded once; another turn's replace them.
    if (front.cacheKey() == frontKey && back.cacheKey() == backKey) return;
    context->makeCurrent(surface.get());
    if (!frontTextureName) {
        GLuint names[2] = {};
        glGenTextures(2, names);
        SKL_GL_CHECK();
        frontTextureName = names[0];
        backTextureName = names[1];
    }
    frontKey = backKey = 0;
    bindTextureFromImage(frontTextureName, front);
    bindTextureFromImage(backTextureName, back);
    frontKey = front.cacheKey();
    backKey = back.cacheKey();
}

QImage GLTransitionRenderer::draw(const Frame& frame) {
    context->makeCurrent(surface.get());
    context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(frame.projection.constData());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(frame.modelView.constData());
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    // The depth buffer is cleared only while it may be written; the plane itself writes no depth.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glRotated(frame.angle, 1.0, 0.0, 0.0);
    glTranslated(-frame.width / 2.0, -0.5, 0.0);
    glColor3f(1.0f, 0.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, frame.backSide ? backTextureName : frontTextureName);
    SKL_GL_CHECK();
    const GLfloat W = GLfloat(frame.width), H = 1.0f;
    // The back side's coordinates run top to bottom the other way, so both sides read upright.
    const GLfloat t0 = frame.backSide ? 1.0f : 0.0f, t1 = 1.0f - t0;
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, t0);
    glVertex3f(0.0f, H, 0.0f);
    glTexCoord2f(1.0f, t1);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, t1);
    glVertex3f(W, 0.0f, 0.0f);
    glTexCoord2f(0.0f, t0);
    glVertex3f(W, H, 0.0f);
    glEnd();
    SKL_GL_CHECK();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glFinish();
    QImage pixels(size, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    // OpenGL's rows run bottom to top.
    return pixels.mirrored().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
