#include "KlStateATcommand.h"

#include "GlobalsAndUtils.h"

KlStateATcommand::KlStateATcommand(klStatedSerial& port, int32_t seconds, const QString& command)
    : KlSerialState(port, seconds), mAtCommand(command) {}

void KlStateATcommand::action() { writeToSerial(mAtCommand + QStringLiteral("\r")); }
