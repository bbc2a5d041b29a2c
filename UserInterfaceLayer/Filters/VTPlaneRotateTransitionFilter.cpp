/*
 * Draws a turning card that shows one picture on its front and another on its back, at the moment
 * given by inputTime. The inputs are put into the property map by key; the first frame builds the
 * scene from them, and later frames reuse it until clear is called. updateCamera turns the time
 * into an angle and a projection for both ways of drawing. OpenGL is tried first; once it has
 * failed, the filter draws the same view with QPainter. render puts the result on the output view.
 */
#include "VTPlaneRotateTransitionFilter.h"

#include "GLTransitionRenderer.h"
#include "VTException.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <limits>
#include <string>

namespace {
// Known to VTImageFilter::filterWithName by its name.
const int registered = qRegisterMetaType<VTPlaneRotateTransitionFilter*>();

// In ascending order, which scaleTextureImage relies on to prefer the smaller of two equally good
// sizes.
constexpr int kTextureSides[] = {32, 64, 128, 256, 512, 1024};

struct Corner {
    double x, y, s, t;  // plane corner and its texture coordinates
};
}  // namespace

VTPlaneRotateTransitionFilter::VTPlaneRotateTransitionFilter(QObject* parent) : VTImageFilter(parent) {}

VTPlaneRotateTransitionFilter::~VTPlaneRotateTransitionFilter() { clear(); }

QImage VTPlaneRotateTransitionFilter::input(const QString& key) const {
    const QVariant value = properties.value(key);
    // A missing key gives an invalid QVariant, which cannot be converted either, so it is reported
    // by name here too.
    if (!value.canConvert<QImage>())
        fnd::VTException::raise("Fatal error. Invalid filter parameter: " + key.toStdString() + ".");
    return value.value<QImage>();
}

QSize VTPlaneRotateTransitionFilter::scaleTextureImage(const QSize& size) {
    const double ratio = size.height() > 0 ? double(size.width()) / size.height() : 0.0;
    double best = 100.0;
    QSize found;
    for (int w : kTextureSides) {
        // Sides shorter than the picture's are passed over, so a picture is not scaled down. One
        // with a side above 1024 finds no size and raises below.
        if (w < size.width()) continue;
        for (int h : kTextureSides) {
            if (h < size.height()) continue;
            const double difference = std::fabs(ratio - double(w / h));
            // Strictly less, so the first of equal matches stays: for 300 x 200 the ratio is 1.5,
            // and 512 x 256 with a difference of 0.5 is not replaced by 512 x 512, which has 0.5
            // as well.
            if (difference < best) {
                best = difference;
                found = QSize(w, h);
            }
        }
    }
    if (found.isEmpty()) throw fnd::VTException("NSExpeption", "Invalid texture size.");
    return found;
}

QImage VTPlaneRotateTransitionFilter::textureOf(const QString& key) const {
    const QImage picture = input(key);
    // The picture is stretched over the whole texture because the texture coordinates run from 0
    // to 1 across it, with no border to skip.
    return picture.scaled(scaleTextureImage(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QWidget* VTPlaneRotateTransitionFilter::getView() {
    if (auto* view = qobject_cast<QWidget*>(properties.value(QStringLiteral("filterOutputView")).value<QObject*>()))
        return view;
    const QImage picture = input(QStringLiteral("inputImage"));
    auto* window = new QWidget(nullptr, Qt::FramelessWindowHint);
    window->resize(picture.size());
    // Stored as the output view as well, so the next call returns this window instead of making
    // another.
    setValue(QVariant::fromValue<QObject*>(window), QStringLiteral("filterOffScreenWindow"));
    setValue(QVariant::fromValue<QObject*>(window), QStringLiteral("filterOutputView"));
    // The window has no parent, so the filter's end is what deletes it. With the window as context
    // object the connection goes away if the window is destroyed first.
    connect(this, &QObject::destroyed, window, &QObject::deleteLater);
    return window;
}

void VTPlaneRotateTransitionFilter::setupScene() {
    shapeSize = 1.0f;
    inSize = input(QStringLiteral("inputImage")).size();
    shapeHeight = 1.0f;
    shapeWidth = inSize.height() > 0 ? float(inSize.width() / inSize.height()) : 0.0f;
    // Has to follow the setting of shapeWidth, from which the camera's distance is taken.
    resetCamera();
    frontTexture = textureOf(QStringLiteral("inputImage"));
    backTexture = textureOf(QStringLiteral("finalImage"));
    // Set last: if a picture is missing or too large, the exception leaves the scene unready and
    // the next frame starts over.
    sceneReady = true;
}

void VTPlaneRotateTransitionFilter::resetCamera() {
    cam.aperture = 40.0;
    cam.rotPoint = {};
    // The camera stands in front of the plane by half its width and looks at the origin: for a
    // width of 1, from z = -0.5 along +0.5.
    cam.viewPos = {0, 0, -shapeWidth / 2.0};
    // Keeps the starting distance, so the offset of each frame is added to it and not to that of
    // the frame before.
    cam.mainZPos = cam.viewPos.z;
    cam.viewDir = {0, 0, -cam.viewPos.z};
    cam.viewUp = {0, 1, 0};
    cam.viewWidth = cam.viewHeight = 0;
}

void VTPlaneRotateTransitionFilter::resetCameraWithZPos(float z) {
    cam.viewPos.z = z;
    // Keeps the camera aimed at the plane's centre from its new place.
    cam.viewDir.z = -z;
    cam.viewWidth = cam.viewHeight = 0;
}

std::pair<double, double> VTPlaneRotateTransitionFilter::getFrameParams() const {
    const QVariant time = properties.value(QStringLiteral("inputTime"));
    if (!time.isValid()) fnd::VTException::raise("Fatal error. Invalid filter parameter: inputTime.");
    const double t = time.toDouble();
    // The camera draws back by 0.25 for the middle of the turn and returns at the end. The three
    // parts meet without a jump: 0.17 * 1.470588 is 0.25, at 0.89 the last part starts from 0.25,
    // and at 1 it has come back to 0.
    double offset = -0.25;
    if (t < 0.17)
        offset = -t * 1.4705882352941175;
    else if (t > 0.89)
        offset = -(0.25 - (t - 0.89) * 2.272727272727273);
    return {180.0 * t, offset};
}

double VTPlaneRotateTransitionFilter::updateCamera(Projection* projection) {
    if (!sceneReady) setupScene();
    const auto [angle, offset] = getFrameParams();
    // The size is set after this call, since resetCameraWithZPos sets it to 0.
    resetCameraWithZPos(float(cam.mainZPos + offset));
    cam.viewWidth = int(inSize.width());
    cam.viewHeight = int(inSize.height());
    projection->aspect = double(cam.viewWidth) / cam.viewHeight;
    // The angle is the vertical one. A view taller than wide gets a larger one, so that its width
    // is not cut: aspect 0.5 gives 40 / 0.5 = 80 degrees.
    projection->fovyDegrees = projection->aspect > 1.0 ? cam.aperture : cam.aperture / projection->aspect;
    // Near and far lie 0.2 before and behind the plane's centre: with the camera at -0.75 they are
    // 0.55 and 0.95. Parts of the tilted plane outside are cut off. The lower limit of 0.1 keeps
    // the near plane in front of the eye.
    projection->nearPlane = std::max(0.1, -0.2 * shapeSize - cam.viewPos.z);
    projection->farPlane = 0.2 * shapeSize - cam.viewPos.z;
    return angle;
}

QImage VTPlaneRotateTransitionFilter::frameImage() {
    const QImage frame = glFrameImage();
    // A null picture is the sign that OpenGL gave nothing.
    return frame.isNull() ? paintedFrameImage() : frame;
}

QImage VTPlaneRotateTransitionFilter::glFrameImage() {
    std::string failure;
    const QImage frame = drawWithOpenGL(&failure);
    // Logged once for a filter: after the failure glUnavailable makes drawWithOpenGL return before
    // it can set the text again.
    if (!failure.empty())
        qWarning("VTPlaneRotateTransitionFilter: drawing with the painter from now on: %s", failure.c_str());
    return frame;
}

QImage VTPlaneRotateTransitionFilter::drawWithOpenGL(std::string* failure) {
    Projection projection;
    // Outside the try, so a missing or invalid input reaches the caller and is not taken for a
    // failure of OpenGL.
    const double angle = updateCamera(&projection);
    if (glUnavailable) return QImage();
    GLTransitionRenderer::Frame frame;
    frame.projection.perspective(float(projection.fovyDegrees), float(projection.aspect), float(projection.nearPlane),
                                 float(projection.farPlane));
    const QVector3D eye(float(cam.viewPos.x), float(cam.viewPos.y), float(cam.viewPos.z));
    // lookAt wants a point to look at, not a direction, hence eye plus viewDir.
    frame.modelView.lookAt(eye, eye + QVector3D(float(cam.viewDir.x), float(cam.viewDir.y), float(cam.viewDir.z)),
                           QVector3D(float(cam.viewUp.x), float(cam.viewUp.y), float(cam.viewUp.z)));
    frame.angle = angle;
    frame.width = shapeWidth;
    // From 90 degrees on the back faces the camera. paintedFrameImage uses the same limits, and
    // the two must agree or the side shown would depend on the way of drawing.
    frame.backSide = angle >= 90.0 && angle <= 180.0;
    try {
        if (!gl) gl = rendererOfView();
        // Turned into an exception so that a refused context and an OpenGL error take the same way
        // out.
        if (!gl->prepare(QSize(cam.viewWidth, cam.viewHeight))) fnd::VTException::raise("no OpenGL context");
        gl->bindTextures(frontTexture, backTexture);
        return gl->draw(frame);
    } catch (const fnd::VTException& e) {
        *failure = e.what();
        // A renderer that failed is not kept: the next turn tries OpenGL afresh.
        delete gl;
        // gl no longer points to a renderer from here on; this flag makes later frames return
        // before they use it.
        glUnavailable = true;
        return QImage();
    }
}

void VTPlaneRotateTransitionFilter::prepareForView(QWidget* view, long frames) {
    // The turn's pictures are grabs of the view.
    QImage blank(view->size() * view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // A throwaway filter draws a blank turn and drops the frames. What stays is the renderer, a
    // child of the view, with its context and a framebuffer already of the size the real pictures
    // will have.
    VTPlaneRotateTransitionFilter filter;
    filter.setValue(blank, QStringLiteral("inputImage"));
    filter.setValue(blank, QStringLiteral("finalImage"));
    filter.setValue(QVariant::fromValue<QObject*>(view), QStringLiteral("filterOutputView"));
    // Where OpenGL fails, or the pictures are too large for a texture, the first turn finds out,
    // and says so, itself.
    std::string failure;
    try {
        // Runs through the times of a real turn, up to 1.0, and so draws both sides. With frames
        // at 0 or below nothing is drawn.
        for (long i = 1; i <= frames && failure.empty(); ++i) {
            filter.setValue(double(i) / double(frames), QStringLiteral("inputTime"));
            filter.drawWithOpenGL(&failure);
        }
    } catch (const fnd::VTException&) {
    }
}

GLTransitionRenderer* VTPlaneRotateTransitionFilter::rendererOfView() {
    // The renderer stays with the output view, so every turn over it draws with one context.
    QObject* owner = properties.value(QStringLiteral("filterOutputView")).value<QObject*>();
    // Without an output view the filter owns the renderer, which then ends with it.
    if (!owner) owner = this;
    // Looks at direct children only, so a renderer belonging to a widget inside the view is not
    // taken.
    if (auto* kept = owner->findChild<GLTransitionRenderer*>(QString(), Qt::FindDirectChildrenOnly)) return kept;
    return new GLTransitionRenderer(owner);
}

// Repeats by hand what OpenGL does to the plane: cut it at the near and far planes, turn and
// project its corners, then map the texture onto the resulting quad.
QImage VTPlaneRotateTransitionFilter::paintedFrameImage() {
    Projection projection;
    const double angle = updateCamera(&projection);
    QImage frame(cam.viewWidth, cam.viewHeight, QImage::Format_ARGB32_Premultiplied);
    // The same clear white that the OpenGL drawing starts from.
    frame.fill(QColor(255, 255, 255, 0));
    const bool front = !(angle >= 90.0 && angle <= 180.0);
    const QImage& texture = front ? frontTexture : backTexture;
    const double W = shapeWidth, H = shapeHeight;
    const double aspect = projection.aspect;
    const double focal = 1.0 / std::tan(projection.fovyDegrees * M_PI / 180.0 / 2.0);
    const double radians = angle * M_PI / 180.0;
    const double sine = std::sin(radians), cosine = std::cos(radians);

    // The part of the plane between the near and far planes, as a range of heights above its
    // centre line: the depth of a point depends on its height only.
    double low = -H / 2.0, high = H / 2.0;
    // With a sine near 0 the plane faces the camera and all its points are equally deep, so it is
    // shown whole or not at all; dividing by the sine would also blow up.
    if (std::fabs(sine) > 1e-9) {
        // Solves depth = height * sine - viewPos.z for the height. At 90 degrees with the camera
        // at -0.75, near 0.55 and far 0.95 give -0.2 and 0.2, so just that strip is left.
        const double atNear = (projection.nearPlane + cam.viewPos.z) / sine;
        const double atFar = (projection.farPlane + cam.viewPos.z) / sine;
        low = std::max(low, std::min(atNear, atFar));
        high = std::min(high, std::max(atNear, atFar));
    } else if (-cam.viewPos.z < projection.nearPlane || -cam.viewPos.z > projection.farPlane) {
        return frame;
    }
    if (low >= high) return frame;

    // Corners in drawing order with the texture coordinates of each side: s runs from 1 at x = 0
    // to 0 at x = W; t from t1 at the bottom edge to t0 at the top.
    const double t0 = front ? 0.0 : 1.0, t1 = 1.0 - t0;
    // Cutting the plane must cut the texture alike: on the front, height 0.2 gives t = 1 - 0.7 =
    // 0.3, and height -0.2 gives 0.7.
    const auto tAt = [&](double height) { return t1 + (t0 - t1) * (height / H + 0.5); };
    const Corner corners[4] = {
        {0, high, 1.0, tAt(high)}, {0, low, 1.0, tAt(low)}, {W, low, 0.0, tAt(low)}, {W, high, 0.0, tAt(high)}};
    QPolygonF source, target;
    for (const Corner& c : corners) {
        const double x = c.x - W / 2.0;
        // Turns the corner about the x axis; the depth is counted from the camera.
        const double y = c.y * cosine, depth = c.y * sine - cam.viewPos.z;
        // The camera looks along +z with y up, so the scene's x runs right to left on screen.
        const double ndcX = focal / aspect * -x / depth, ndcY = focal * y / depth;
        // Maps -1 to 1 onto the picture's pixels. y is flipped because picture rows run downwards.
        target << QPointF((ndcX + 1.0) / 2.0 * cam.viewWidth, (1.0 - ndcY) / 2.0 * cam.viewHeight);
        source << QPointF(c.s * texture.width(), c.t * texture.height());
    }
    QTransform transform;
    // A quad flattened to a line, as when the plane is seen edge on, may have no such transform;
    // the frame then stays empty.
    if (!QTransform::quadToQuad(source, target, transform)) return frame;
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    // Under the transform the painter's coordinates are texture pixels, so one rectangle serves as
    // both source and target. It covers just the strip left after the cut.
    const QRectF shown = source.boundingRect();
    painter.drawImage(shown, texture, shown);
    return frame;
}

void VTPlaneRotateTransitionFilter::render() {
    // Comes before the drawing: it makes sure an output view is set, which rendererOfView then
    // finds as the renderer's owner.
    QWidget* view = getView();
    const QImage frame = frameImage();
    QPainter painter(view);
    // Transparent pixels of the frame replace what is on the view instead of letting it show
    // through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), frame);
}

void VTPlaneRotateTransitionFilter::clear() {
    // Lets go of the renderer without deleting it: its parent owns it, and the next turn over the
    // same view finds it there.
    gl = nullptr;
    sceneReady = false;
    frontTexture = QImage();
    backTexture = QImage();
}
