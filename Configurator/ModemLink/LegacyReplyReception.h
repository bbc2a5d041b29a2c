#pragma once
// The legacy half of the modem port's receive handler: read the reply, judge errors,
// apply the device families' fix-ups, wait out no-signal and no-service replies, record
// the reply kind and dispatch the legacy command engine.
class klStatedSerial;

namespace LegacyReplyReception {

void run(klStatedSerial& port);

}  // namespace LegacyReplyReception
