#pragma once
// The fade of the inactive main window: from opaque down to an alpha limit over one second.
#include "VTAnimation.h"

class VTAlphaWindowAnimation : public VTAnimation {
    Q_OBJECT
  public:
    explicit VTAlphaWindowAnimation(double alphaLimit) : VTAnimation(1.0), alphaLimit(alphaLimit) {}
    // The delegate window's alpha at progress p: 1 - (1 - limit) * p.
    void setCurrentProgress(double progress) override;

  private:
    double alphaLimit;
};
