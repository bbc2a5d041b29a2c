/*
 * Builds the widgets once as children of the window, which thereby owns them, then feeds them text
 * and progress. A close travels the other way, through the window's callback to the delegate.
 */
#include "VTStatusWindowController.h"

#include "VTBox.h"
#include "VTLevelIndicator.h"

#include <algorithm>

namespace {
// The rolled-down content of the window ("status_window").
constexpr QSize kContentSize(220, 52);
}  // namespace

// The window is declared before the widgets, so it exists when they take it as parent.
VTStatusWindowController::VTStatusWindowController()
    : statusWindow(std::make_unique<VTStatusWindow>(kContentSize)),
      statusBox(new VTBox(QRect(QPoint(0, 0), kContentSize), statusWindow.get())),
      statusProgress(new VTLevelIndicator(QRect(12, 30, 196, 12), statusWindow.get())),
      statusString(new QLabel(statusWindow.get())) {
    statusBox->setObjectName(QStringLiteral("statusBox"));
    statusProgress->setObjectName(QStringLiteral("statusProgress"));
    statusString->setObjectName(QStringLiteral("statusString"));
    statusString->setGeometry(12, 8, 196, 18);
    // Markup characters in a text show literally.
    statusString->setTextFormat(Qt::PlainText);
    statusString->setStyleSheet(QStringLiteral("color: white"));
    statusWindow->onClose = [this] {
        // Read at closing time, so the delegate may be set after construction.
        if (_delegate) _delegate->statusWindowWillClose();
    };
    awakeFromNib();
}

// A close during teardown no longer reaches the delegate.
VTStatusWindowController::~VTStatusWindowController() { statusWindow->onClose = nullptr; }

void VTStatusWindowController::awakeFromNib() {
    statusProgress->setMaxValue(kBars);
    statusProgress->setStyle(1);
    statusProgress->setScaleType(2);
    statusProgress->setMinSpaceBetweenBars(5);
    statusBox->setBoxColor(QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
    statusBox->setBoxRadius(10.0);
    // Starts rolled up, so that the first showing has a height to grow from.
    statusWindow->setGeometry(0, 0, VTStatusWindow::kRolledUpWidth, VTStatusWindow::kRolledUpHeight);
}

void VTStatusWindowController::updateStatusWith(const QString& text) { statusString->setText(text); }

void VTStatusWindowController::updateProgress(float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    // With 20 bars, 0.37 gives 7.4 and lights 7, while 0.04 lights none.
    statusProgress->setValue(f > 0 ? quint32(f * float(statusProgress->getMaxValue())) : 0);
}
