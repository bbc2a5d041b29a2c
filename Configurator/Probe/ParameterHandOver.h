#pragma once
// The second half of a probe: brings the device object and the modem parameter set into
// line, sets the modem port's line settings and shows the device and its capabilities in
// the main window.
class klPhone;

namespace ParameterHandOver {

// The set into the device object's fields.
void SetToDevice(klPhone& phone);
// The device object's fields into the set.
void DeviceToSet(const klPhone& phone);

// Every step after the maker dispatch.
void Run();

}  // namespace ParameterHandOver
