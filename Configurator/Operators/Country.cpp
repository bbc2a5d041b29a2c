#include "Country.h"

Country::Country(qint32 isoNumber, const QString& countryNameShort, const QString& countryNameLong,
                 qint32 mnc_length, const QList<qint32>& mccs)
    : mccs_(mccs),
      countryNameShort_(countryNameShort),
      isoNumber_(isoNumber),
      countryNameLong_(countryNameLong),
      mnc_length_(mnc_length) {}

bool Country::hasMCC(qint32 mcc) const { return mccs_.contains(mcc); }

bool Country::hasPartMCC(const QString& text) const {
    for (qint32 mcc : mccs_)
        if (QString::number(mcc).contains(text))
            return true;
    return false;
}
