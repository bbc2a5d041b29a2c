/*
 * Swaps the application's window icon between a saved static icon, a timed loop of frames and a
 * picture with a word drawn on it. The constructor loads the frames; startAnimation then runs a
 * timer whose ticks call updateDockIcon until stopAnimation. Blocking keeps new loops and titles
 * from starting, but neither a running timer nor stopAnimation looks at it.
 */
#include "VTDockIconManager.h"

#include "ImageNamed.h"
#include "SerialClock/Timer.h"
#include "StandardFolders.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>

namespace {
constexpr int kSide = 128;
}

QStringList VTDockIconManager::frameNames() {
    QStringList names;
    for (int n : {1, 2, 3, 4, 5, 4, 3, 2}) names.append(QStringLiteral("skl_dock_icon_frame%1").arg(n));
    return names;
}

// Copies the window icon before a frame replaces it, since this copy is what gets restored later.
VTDockIconManager::VTDockIconManager() : mainStaticAppIcon(QApplication::windowIcon()) {
    const fnd::Bundle* bundle = fnd::Bundle::withIdentifier(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink"));
    for (const QString& name : frameNames()) {
        const QImage frame = appkit::imageNamed(bundle, name);
        // Stopping at the first missing picture keeps the loop in order: without frame 3 it runs
        // over 1 and 2, without frame 2 a single picture is left and no loop starts.
        if (frame.isNull()) break;
        sklDockIconFrames.append(frame);
    }
}

VTDockIconManager::~VTDockIconManager() = default;

void VTDockIconManager::startAnimation() {
    if (blocked) return;
    if (!isAllFramesAvailable()) {
        QApplication::setWindowIcon(mainStaticAppIcon);
        return;
    }
    updateDockIconTimer = std::make_unique<serialclock::Timer>();
    updateDockIconTimer->SetPeriod(200);
    updateDockIconTimer->SetAction([this] { updateDockIcon(); });
    updateDockIconTimer->SetMode(serialclock::Timer::ModeMultiple);
}

void VTDockIconManager::stopAnimation() {
    // The timer goes first, so no tick can replace the static icon again.
    updateDockIconTimer.reset();
    QApplication::setWindowIcon(mainStaticAppIcon);
    curFrame = 0;
}

void VTDockIconManager::updateDockIcon() {
    if (sklDockIconFrames.isEmpty()) return;
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(sklDockIconFrames[curFrame])));
    // A loop cut short by a missing picture runs over the pictures there are.
    curFrame = (curFrame + 1) % std::min<int>(8, sklDockIconFrames.size());
}

QImage VTDockIconManager::statusPicture(const QString& title) const {
    QImage picture(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, mainStaticAppIcon.pixmap(kSide, kSide));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A word measuring 60 by 20 starts at x 34 and y 68.
    const QSize text = painter.fontMetrics().size(Qt::TextSingleLine, title);
    // Centred, 14 points below the middle.
    painter.drawText(QRect((kSide - text.width()) / 2, (kSide - text.height()) / 2 + 14, text.width(), text.height()),
                     Qt::TextSingleLine, title);
    return picture;
}

// A running loop replaces the word at its next tick.
void VTDockIconManager::updateDockIconTitleForState(const QString& title, unsigned) {
    if (blocked) return;
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(statusPicture(title))));
}
