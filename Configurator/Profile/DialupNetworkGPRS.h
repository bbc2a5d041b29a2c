#pragma once
// The packet-data part of the dial-up set-up: the context definition and the
// quality-of-service commands in modem-script form, and the script form of an AT command.
#include <QString>
#include <cstdint>

namespace DialupNetwork {

// Writes GDCONT, AT_ADD_GPRS, the QoS command texts and (device families 10 and 20) AT_QOS.
// False, with nothing written, when the access point name is no sound one.
bool Make_GPRSsettings();
// Caps the QoS classes for the operator 26202.
void F_GQ();
// One labelled script block: label, "pause 10" for label 122, matchclr, matchstr, the
// write line and matchread, each line ended by CR and the lines joined by a blank.
QString F_Match(int32_t label, const QString& matchText, int32_t matchIndex, int32_t jumpLabel,
                const QString& writeLine, int32_t readTimeout);
// Prunes one "," + value parameter of the context definition.
QString F_SPK(const QString& part);
// An AT command for a quoted modem-script string: backslashes escaped, line ends left out.
QString F_SCP_ForSKL(const QString& text);

}  // namespace DialupNetwork
