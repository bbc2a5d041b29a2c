#pragma once
// The modem-script text forms of the dial-up set-up: a labelled script block, the pruning of a
// context parameter, and the script form of an AT command.
#include <QString>
#include <cstdint>

namespace DialupNetwork {

// One labelled script block: label, "pause 10" for label 122, matchclr, matchstr, the
// write line and matchread, each line ended by CR and the lines joined by a blank.
QString F_Match(int32_t label, const QString& matchText, int32_t matchIndex, int32_t jumpLabel,
                const QString& writeLine, int32_t readTimeout);
// Prunes one "," + value parameter of the context definition.
QString F_SPK(const QString& part);
// An AT command for a quoted modem-script string: backslashes escaped, line ends left out.
QString F_SCP_ForSKL(const QString& text);

}  // namespace DialupNetwork
