#pragma once
// The status window's content: a rounded grey box, the step's text and the overall progress as
// 20 bars; tells its delegate when the window closes.
#include "VTStatusWindow.h"

#include <QLabel>

#include <memory>

class VTBox;
class VTLevelIndicator;

class VTStatusWindowDelegate {
  public:
    virtual ~VTStatusWindowDelegate() = default;
    virtual void statusWindowWillClose() = 0;
};

class VTStatusWindowController {
  public:
    static constexpr quint32 kBars = 20;

    VTStatusWindowController();
    ~VTStatusWindowController();

    VTStatusWindow& window() { return *statusWindow; }
    void setDelegate(VTStatusWindowDelegate* delegate) { _delegate = delegate; }
    void updateStatusWith(const QString& text);
    // The bars lit: the fraction of 20, truncated, the fraction taken within 0..1.
    void updateProgress(float fraction);

    VTLevelIndicator& progress() { return *statusProgress; }
    QLabel& text() { return *statusString; }

  private:
    void awakeFromNib();

    std::unique_ptr<VTStatusWindow> statusWindow;
    VTBox* statusBox;
    VTLevelIndicator* statusProgress;
    QLabel* statusString;
    VTStatusWindowDelegate* _delegate = nullptr;
};
