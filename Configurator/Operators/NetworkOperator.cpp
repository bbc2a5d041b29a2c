#include "NetworkOperator.h"

#include "differFunktions.h"
#include "GlobalsAndUtils.h"

NetworkOperator::NetworkOperator(CountryPtr country, qint32 mcc, qint32 mnc, const QString& name,
                                 qint32 id, const QString& nType)
    : cntry_(std::move(country)), mcc_(mcc), mnc_(mnc), name_(name), id_(id), nType_(nType) {}

QString NetworkOperator::get_full_mnc() const {
    if (!cntry_)
        return {};
    return QString::number(mnc_).rightJustified(cntry_->mnc_length(), u'0');
}

QString NetworkOperator::mccAndFullMnc() const { return QString::number(mcc_) + get_full_mnc(); }

QString NetworkOperator::getStringRepresentation() const {
    return name() + " (" + QString::number(mcc_) + "-" + get_full_mnc() + ")";
}

QString NetworkOperator::getNameWitnCountryShort() const {
    return cntry_ ? cntry_->countryNameShort() + " " + name() : name();
}

QString NetworkOperator::getStringRepresentationForListBox() const {
    const QString shortName = cntry_ ? cntry_->countryNameShort() : QString();
    return shortName + " " + name() + GlobalsAndUtils::PKT + GlobalsAndUtils::KL + "ID: " +
           getOpsIDStr() + GlobalsAndUtils::KR;
}

qint32 NetworkOperator::getNumberOfConfigs() const { return differFunktions::getNumberOfConfigs(*this); }
