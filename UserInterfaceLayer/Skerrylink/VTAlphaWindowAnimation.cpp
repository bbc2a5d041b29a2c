/*
 * Turns animation progress into window opacity: with a limit of 0.4, progress 0.5 gives 0.7.
 */
#include "VTAlphaWindowAnimation.h"

#include <QWidget>

void VTAlphaWindowAnimation::setCurrentProgress(double progress) {
    VTAnimation::setCurrentProgress(progress);
    if (auto* window = qobject_cast<QWidget*>(delegate()))
        window->setWindowOpacity(1.0 - (1.0 - alphaLimit) * progress);
}
