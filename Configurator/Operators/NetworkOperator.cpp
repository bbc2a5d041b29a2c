/*
 * Formats an operator's names and codes for display and forwards the record count to
 * differFunktions. The texts build on get_full_mnc, which takes its width from the country.
 */
#include "NetworkOperator.h"

#include "GlobalsAndUtils.h"
#include "differFunktions.h"

NetworkOperator::NetworkOperator(CountryPtr country, qint32 mcc, qint32 mnc, const QString& name, qint32 id,
                                 const QString& nType)
    : mCntry(std::move(country)), mMcc(mcc), mMnc(mnc), mName(name), mId(id), mNType(nType) {}

// MNC 1 becomes "01" with length 2 and "001" with length 3; a longer number is not cut.
QString NetworkOperator::get_full_mnc() const {
    if (!mCntry) return {};
    return QString::number(mMnc).rightJustified(mCntry->mnc_length(), u'0');
}

// The MCC is not padded: 262 and 1 give "26201" at length 2. Without a country just the MCC
// remains.
QString NetworkOperator::mccAndFullMnc() const { return QString::number(mMcc) + get_full_mnc(); }

QString NetworkOperator::getStringRepresentation() const {
    return name() + " (" + QString::number(mMcc) + "-" + get_full_mnc() + ")";
}

QString NetworkOperator::getNameWitnCountryShort() const {
    return mCntry ? mCntry->countryNameShort() + " " + name() : name();
}

// The identifier comes from the virtual getOpsIDStr, so it stays empty for a class that does not
// override it.
QString NetworkOperator::getStringRepresentationForListBox() const {
    const QString shortName = mCntry ? mCntry->countryNameShort() : QString();
    return shortName + " " + name() + GlobalsAndUtils::PKT + GlobalsAndUtils::KL + "ID: " + getOpsIDStr() +
           GlobalsAndUtils::KR;
}

qint32 NetworkOperator::getNumberOfConfigs() const { return differFunktions::getNumberOfConfigs(*this); }
