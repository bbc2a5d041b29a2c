/*
 * Builds the command in a static method, so that it can be used without a Novatel instance; an
 * unmapped mode yields no bare "$nwrat=".
 */
#include "PhoneNovatel.h"

#include "ModeCommands.h"

QString PhoneNovatel::getBearerCommand(int32_t index) const { return nwratCommand(index); }

QString PhoneNovatel::nwratCommand(int32_t index) {
    const QString values = commandForMode({{0, "1,0"}, {17, "0,2"}, {18, "2,2"}}, index);
    return values.isEmpty() ? QString() : QStringLiteral("$nwrat=") + values;
}
