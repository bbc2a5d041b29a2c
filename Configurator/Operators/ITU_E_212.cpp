/*
 * Turns an identifier text into two numbers and back. Parsing drops the leading zeros of the MNC,
 * so toString needs the country list from the shared communicator to restore the width.
 */
#include "ITU_E_212.h"

#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "differFunktions.h"

void ITU_E_212::String2Val(const QString& text) {
    MCC = differFunktions::getMccFromOPSID(text);
    MNC = differFunktions::getMncFromOPSID(text);
}

// Compares numbers, not texts: "26201" and "262001" both hold 262 and 1 and are equal. Null is
// unequal.
bool ITU_E_212::isEqual(const ITU_E_212* other) const { return other && other->MCC == MCC && other->MNC == MNC; }

qint32 ITU_E_212::GetLenMNC_old(qint32) const { return 0; }

QString ITU_E_212::toString(bool) const {
    const CountryList countries =
        GlobalDBProperties::dbComm ? GlobalDBProperties::dbComm->getCountriesFromArray(MCC) : CountryList();
    if (countries.isEmpty()) return MCC == 0 && MNC == 1 ? QStringLiteral("00001") : QString();
    // Any length other than 3 is written with two digits: 310 and 32 become "310032" at width 3,
    // while 262 and 1 become "26201" at width 2.
    const int width = countries.first()->mnc_length() == 3 ? 3 : 2;
    return QString::number(MCC) + QString::number(MNC).rightJustified(width, u'0');
}
