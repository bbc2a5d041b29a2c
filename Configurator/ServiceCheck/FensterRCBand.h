#pragma once
// The band choice of the Roamcrest cards, shown modally: one button per band pair, each
// sets GlobalsAndUtils::OSBM ("5" for 1900/900 MHz, "4" for 900/1800 MHz) and closes.
#include "Window.h"

namespace rb {
class PushButton;
}

class FensterRCBand : public rb::Window {
    Q_OBJECT
public:
    FensterRCBand();

    rb::PushButton* ButtonRC1900900;
    rb::PushButton* ButtonRC9001800;
};
