#pragma once
// The maker dispatch of a probe: the ordered tests on the device's maker, model,
// firmware and port name that pick one catalogue procedure, or one of the dispatch's own
// device rows, to fill the modem parameter set.
#include <QString>

namespace MakerDispatch {

// The brand correction: a maker answer of "Y107" alone is a Kessin device.
void CorrectBrand();

// The name of the action the current identity selects ("GetHuaweiModem", "Samsung rows"
// ...), empty when no test holds.
QString Select();

// Runs the selected action; nothing when no test holds.
void Run();

// Whether the procedure of the last Run refused the device: it has shown the
// unsupported-device message and asked the program to quit.
bool Refused();

}  // namespace MakerDispatch
