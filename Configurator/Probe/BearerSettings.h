#pragma once
// The circuit-switched half of the transmission modes: for the modes 0 to 16 (and any
// value outside 0 to 19) the caption, the bearer tail and the middle part of the modem
// init command, by device family and interface kind.
#include <QString>
#include <cstdint>
#include <optional>

namespace BearerSettings {

struct Inputs {
    int32_t mode = 0;           // TransmissionModeIndex
    int32_t modemTyp = 0;       // device family code
    int32_t interfaceKind = 0;  // interface kind of the probed port
    bool xDMA = false;          // CDMA or TDMA phone
    bool cbst7 = false;         // takes "+CBST=7" in the 9600 bit/s analog call
    QString text150;            // localised text 150
};

struct Result {
    QString caption;
    QString tail;                   // AT_ADD_INIT
    std::optional<QString> middle;  // AT_MID_INIT; nothing = keep the previous one
};

// True for the modes this step handles: 0 to 16 and every value outside 0 to 19.
bool handles(int32_t mode);

// The caption, tail and middle part of a circuit-switched mode.
Result circuitSwitched(const Inputs& in);

}  // namespace BearerSettings
