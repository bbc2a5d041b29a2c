/*
 * Draws one textured plane, turned about its horizontal centre line, into an offscreen framebuffer
 * and returns the pixels as a picture. The calls have an order: prepare makes the context and a
 * framebuffer of the right size, bindTextures fills the two textures, and draw uses both. Context,
 * size, texture names and picture keys last from call to call, so a repeated call does just what
 * has changed. The drawing state set in createContext is set once, and draw relies on it. A failed
 * setup is told by a false result, an OpenGL error in the later steps by an exception.
 */
#include "GLTransitionRenderer.h"

#include "VTException.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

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
    // Codes not listed land here, such as GL_INVALID_FRAMEBUFFER_OPERATION.
    default: return "unknown error";
    }
}
}  // namespace

// A macro, so that file and line name the place of the check and not this function.
#define SKL_GL_CHECK() check(__FILE__, __LINE__)

// OpenGL keeps an error until it is asked for, so the one found may come from any call since the
// last check, not just the one before this line. glGetError also clears it.
void GLTransitionRenderer::check(const char* file, int line) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    char reason[512];
    // A longer text is cut to 511 characters and the closing zero.
    std::snprintf(reason, sizeof reason, "Open GL error at %s:%d: %s", file, line, errorText(error));
    qWarning("%s", reason);
    fnd::VTException::raise(reason);
}

GLTransitionRenderer::GLTransitionRenderer(QObject* parent) : QObject(parent) {}

GLTransitionRenderer::~GLTransitionRenderer() {
    // The names can be deleted only while their context is current; if none was made, there is
    // nothing to delete.
    if (!context || !context->makeCurrent(surface.get())) return;
    QOpenGLFunctions* gl = context->functions();
    // Names that are still 0 are ignored by the delete calls, so a renderer that never got to its
    // textures needs no extra case.
    const GLuint textures[] = {frontTextureName, backTextureName};
    glDeleteTextures(2, textures);
    gl->glDeleteRenderbuffers(1, &colourBuffer);
    gl->glDeleteRenderbuffers(1, &depthBuffer);
    gl->glDeleteFramebuffers(1, &framebuffer);
    context->doneCurrent();
}

bool GLTransitionRenderer::prepare(QSize viewport) {
    // After a failure context is still null, so the next call tries again.
    if (!context && !createContext()) return false;
    if (!context->makeCurrent(surface.get())) return false;
    // size starts as an invalid QSize, which no real viewport equals, so the first call makes the
    // framebuffer.
    return viewport == size || createFramebuffer(viewport);
}

bool GLTransitionRenderer::createContext() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    // The matrix stacks and glBegin used in draw do not exist in a core profile.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    // Kept in locals until all steps have worked, so the members are never set to a half-made
    // context.
    auto made = std::make_unique<QOpenGLContext>();
    made->setFormat(format);
    auto offscreen = std::make_unique<QOffscreenSurface>();
    offscreen->setFormat(format);
    offscreen->create();
    // create() may give another format than the one asked for, hence the test for OpenGL ES, which
    // lacks these calls.
    if (!made->create() || made->isOpenGLES() || !offscreen->isValid() || !made->makeCurrent(offscreen.get()))
        return false;
    context = std::move(made);
    surface = std::move(offscreen);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Depth writing stays off but for the clear in draw, which switches it on and off again.
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Blends by the picture's alpha as straight, not premultiplied, which fits the RGBA8888 pixels
    // uploaded below.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    return true;
}

bool GLTransitionRenderer::createFramebuffer(QSize viewport) {
    QOpenGLFunctions* gl = context->functions();
    // The names are made once; a new size just gives the same renderbuffers new storage.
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
        // Forgets the size, so that the next prepare with the same viewport builds again instead
        // of taking this framebuffer for finished.
        size = QSize();
        return false;
    }
    size = viewport;
    // The viewport belongs to the context and does not follow the framebuffer's size by itself.
    glViewport(0, 0, size.width(), size.height());
    return true;
}

void GLTransitionRenderer::bindTextureFromImage(unsigned name, const QImage& image) {
    // RGBA8888 has its bytes in the order that GL_RGBA with GL_UNSIGNED_BYTE reads, on any
    // processor, and straight alpha.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    glBindTexture(GL_TEXTURE_2D, name);
    SKL_GL_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The default minifying filter needs mipmaps; without them the texture would be incomplete and
    // not be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.width());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0, the picture's top, becomes texture coordinate t = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width(), pixels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.constBits());
    SKL_GL_CHECK();
}

// Needs a successful prepare, as the context is used unchecked. Pictures are compared by cacheKey:
// copies sharing their data match, while an equal picture built separately is uploaded anew.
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
    // Cleared first, so if an upload raises, the old keys cannot pass off half-replaced textures
    // as current.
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
    // QMatrix4x4 stores its data by columns, as glLoadMatrixf expects.
    glLoadMatrixf(frame.projection.constData());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(frame.modelView.constData());
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    // The depth buffer is cleared only while it may be written; the plane itself writes no depth.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    // The call written last acts first on a corner: the plane is moved so that its centre is at
    // the origin, then turned. With a width of 1, x and y then run from -0.5 to 0.5.
    glRotated(frame.angle, 1.0, 0.0, 0.0);
    glTranslated(-frame.width / 2.0, -0.5, 0.0);
    glColor3f(1.0f, 0.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    // The texture replaces the vertex colour, so the red set above does not show.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, frame.backSide ? backTextureName : frontTextureName);
    SKL_GL_CHECK();
    const GLfloat W = GLfloat(frame.width), H = 1.0f;
    // The back side's coordinates run top to bottom the other way, so both sides read upright.
    const GLfloat t0 = frame.backSide ? 1.0f : 0.0f, t1 = 1.0f - t0;
    glBegin(GL_QUADS);
    // s falls from 1 to 0 as x grows, because the filter's camera looks along +z and sees x run
    // from right to left.
    glTexCoord2f(1.0f, t0);
    glVertex3f(0.0f, H, 0.0f);
    glTexCoord2f(1.0f, t1);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, t1);
    glVertex3f(W, 0.0f, 0.0f);
    glTexCoord2f(0.0f, t0);
    glVertex3f(W, H, 0.0f);
    glEnd();
    // The check has to wait for glEnd: glGetError is not allowed between glBegin and glEnd.
    SKL_GL_CHECK();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glFinish();
    // Four bytes a pixel leave no padding at the row ends, so the rows read back fit the picture's
    // memory.
    QImage pixels(size, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    // OpenGL's rows run bottom to top.
    return pixels.mirrored().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
