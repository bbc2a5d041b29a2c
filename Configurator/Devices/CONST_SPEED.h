#pragma once
// Transmission-mode masks (bit n = TransmissionModeIndex n) and their ";"-terminated text lists.
#include <QString>
#include <cstdint>

namespace CONST_SPEED {

// "0;10;17;" for the bits 0, 10 and 17; the empty text for 0.
QString ConvertToList(int32_t mask);

// The mask of the numbers listed before the first empty field. A number is
// counted once however often it is listed; numbers outside 0-31 are ignored.
int32_t ConvertFromList(const QString& list);

}  // namespace CONST_SPEED
