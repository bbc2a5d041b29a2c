#pragma once
// An operator as the configurator names it: real, virtual or the custom-settings pseudo-operator.
#include <QList>
#include <QString>
#include <memory>

#include "Country.h"
#include "GroupedNetworksOrNetworkOperator.h"

// Immutable after construction and shared by reference between threads; an operator is
// found again by its id together with its network type.
class NetworkOperator : public GroupedNetworksOrNetworkOperator {
  public:
    virtual CountryPtr country() const { return mCntry; }
    virtual qint32 mcc() const { return mMcc; }
    virtual qint32 mnc() const { return mMnc; }
    // The MNC padded with "0" to the country's MNC length; empty without a country.
    virtual QString get_full_mnc() const;
    virtual QString getStringRepresentation() const;
    virtual qint32 id() const { return mId; }
    QString name() const override { return mName; }
    virtual QString networkType() const { return mNType; }
    virtual QString getNameWitnCountryShort() const;
    virtual QString getOpsIDStr() const { return {}; }
    virtual QString getStringRepresentationForListBox() const;
    // Settings records of the packet, WAP and MMS types; circuit-switched ones do not count.
    qint32 getNumberOfConfigs() const override;

  protected:
    NetworkOperator(CountryPtr country, qint32 mcc, qint32 mnc, const QString& name, qint32 id, const QString& nType);
    // The identifier of a network: the MCC followed by get_full_mnc().
    QString mccAndFullMnc() const;

  private:
    CountryPtr mCntry;
    qint32 mMcc;
    qint32 mMnc;
    QString mName;
    qint32 mId;
    QString mNType;
};

using OperatorPtr = std::shared_ptr<const NetworkOperator>;
