/*
 * Answers whether a country has an MCC, by its whole number or by some of its digits; without MCCs
 * both answers are false.
 */
#include "Country.h"

Country::Country(qint32 isoNumber, const QString& countryNameShort, const QString& countryNameLong, qint32 mnc_length,
                 const QList<qint32>& mccs)
    : mMccs(mccs),
      mCountryNameShort(countryNameShort),
      mIsoNumber(isoNumber),
      mCountryNameLong(countryNameLong),
      mnc_length_(mnc_length) {}

bool Country::hasMCC(qint32 mcc) const { return mMccs.contains(mcc); }

// The digits may stand anywhere: "26" is found in 262 and in 226.
bool Country::hasPartMCC(const QString& text) const {
    for (qint32 mcc : mMccs)
        if (QString::number(mcc).contains(text)) return true;
    return false;
}
