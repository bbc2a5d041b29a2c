/*
 * Adapts the indicator-reading base class to these cards, mostly by fixed answers to its virtual
 * calls. The base class still reads the signal, and ownBearerCommand passes the mode on to the
 * card's own table.
 */
#include "PhoneKessinY124.h"

#include "ModeCommands.h"

PhoneKessinY124::PhoneKessinY124(const klPhone& source) : PhoneKessinCIND_Device(source) {}

// Counted from 1: "+CIND: 5,3" reads the 3, which the base class reports as "18".
int PhoneKessinY124::defaultSignalPlace() const { return 2; }

QString PhoneKessinY124::build_Ethernet_InitStr() const { return QStringLiteral("Test the Reply"); }

bool PhoneKessinY124::loadIntoSKLProfile(SKLProfile&) const { return true; }

QString PhoneKessinY124::getBearerCommand(int32_t index) const {
    return commandForMode({{0, "+cfun=5"}, {4, "+cfun=1"}, {17, "+cfun=1"}, {18, "+cfun=6"}, {19, "+cfun=5"}}, index);
}

QString PhoneKessinY124::getDeviceInit() const { return QStringLiteral("V1E1"); }

QString PhoneKessinY124::ownBearerCommand(int32_t mode) const { return getBearerCommand(mode); }
bool PhoneKessinY124::selectsOperatorWithFallback() const { return true; }
bool PhoneKessinY124::skipsFirstSignalMeasurement() const { return true; }
