#pragma once
// The device type of each identifier of the suite's device numbering.
#include <QString>

namespace gsmkit {

// "device_modem", "device_phone", or empty for an identifier the numbering does not hold.
QString deviceTypeOf(unsigned deviceId);

}  // namespace gsmkit
