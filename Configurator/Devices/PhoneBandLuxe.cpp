/*
 * Takes its radio-technology command from the Novatel table, so a change there changes it here
 * too.
 */
#include "PhoneBandLuxe.h"

#include "PhoneNovatel.h"

QString PhoneBandLuxe::getATI3plusCGSNCommand() const { return QStringLiteral("AT+CGSN"); }

QString PhoneBandLuxe::getBearerCommand(int32_t index) const { return PhoneNovatel::nwratCommand(index); }
