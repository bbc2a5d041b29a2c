#pragma once
// One country of the operator database: ISO number, names, MNC length and MCCs.
#include <QList>
#include <QString>
#include <memory>

// Immutable after construction; shared by reference between the start-up list, the
// operators and the rows of the selection windows, and read from two threads.
class Country {
  public:
    Country() = default;
    // The caller's list is copied, so it may be reused for the next country.
    Country(qint32 isoNumber, const QString& countryNameShort, const QString& countryNameLong, qint32 mnc_length,
            const QList<qint32>& mccs);
    virtual ~Country() = default;

    virtual QString countryNameShort() const { return mCountryNameShort; }
    virtual QString countryNameLong() const { return mCountryNameLong; }
    virtual qint32 isoNumber() const { return mIsoNumber; }
    virtual const QList<qint32>& mccs() const { return mMccs; }
    virtual bool hasMCC(qint32 mcc) const;
    virtual qint32 mnc_length() const { return mnc_length_; }
    virtual QString name() const { return mCountryNameLong; }
    // True when the text occurs in the decimal form of one of the MCCs; an empty text
    // occurs in every MCC, so it is true whenever the country has one.
    virtual bool hasPartMCC(const QString& text) const;

  private:
    QList<qint32> mMccs;
    QString mCountryNameShort;
    qint32 mIsoNumber = 0;
    QString mCountryNameLong;
    qint32 mnc_length_ = 0;
};

using CountryPtr = std::shared_ptr<const Country>;
using CountryList = QList<CountryPtr>;
