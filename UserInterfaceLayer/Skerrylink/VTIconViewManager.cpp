/*
 * Holds the frames and, while animating, a timer whose ticks show one frame and step to the next,
 * wrapping at the end. Changes to the frames or the animation are ignored while disabled. An index
 * outside the list draws nothing, so the initial default index of -1 must be replaced before
 * setAnimates for a frame to appear.
 */
#include "VTIconViewManager.h"

#include "SerialClock/Timer.h"

#include <QPixmap>

VTIconViewManager::VTIconViewManager(QLabel* imageView) : managedImageView(imageView) {}

VTIconViewManager::~VTIconViewManager() = default;

void VTIconViewManager::addImage(const QImage& image) {
    if (enabled && !image.isNull()) frames.append(image);
}

void VTIconViewManager::insertImageAtIndex(const QImage& image, int index) {
    if (enabled && !image.isNull() && index >= 0 && index <= frames.size()) frames.insert(index, image);
}

void VTIconViewManager::removeObjectAtIndex(int index) {
    if (enabled && index >= 0 && index < frames.size()) frames.removeAt(index);
}

void VTIconViewManager::show(int index) {
    if (managedImageView && index >= 0 && index < frames.size())
        managedImageView->setPixmap(QPixmap::fromImage(frames[index]));
}

void VTIconViewManager::setAnimates(bool animates) {
    if (!enabled) return;
    if (animates) {
        if (displayIconTimer) return;
        displayIconTimer = std::make_unique<serialclock::Timer>();
        // 5 frames a second give a period of 200; a rate of 0 or less falls back to one a second.
        displayIconTimer->SetPeriod(fps_ > 0 ? 1000 / fps_ : 1000);
        displayIconTimer->SetAction([this] { displayIcon(); });
        displayIconTimer->SetMode(serialclock::Timer::ModeMultiple);
    } else {
        displayIconTimer.reset();
        show(defaultIndex_);
    }
    // Starting and stopping both go back to the default frame; a repeated start has returned above
    // and keeps its place.
    curFrame = defaultIndex_;
}

void VTIconViewManager::displayIcon() {
    if (frames.isEmpty() || curFrame < 0 || curFrame >= frames.size()) return;
    show(curFrame);
    curFrame = (curFrame + 1) % frames.size();
}

void VTIconViewManager::setHidden(bool hidden) {
    if (managedImageView) managedImageView->setHidden(hidden);
}

bool VTIconViewManager::isHidden() const { return !managedImageView || managedImageView->isHidden(); }
