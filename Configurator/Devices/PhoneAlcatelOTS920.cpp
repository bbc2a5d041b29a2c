/*
 * Supplies a fixed identity query that reads no state of the model.
 */
#include "PhoneAlcatelOTS920.h"

QString PhoneAlcatelOTS920::getATI3plusCGSNCommand() const { return QStringLiteral("AT+CGSN"); }
