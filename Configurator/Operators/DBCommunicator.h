#pragma once
// The one reader of the operator database: the file kind, the country, operator and
// settings queries.
#include <QString>
#include <functional>
#include <memory>

#include "Config.h"
#include "Country.h"
#include "GroupedREALNOs.h"
#include "MVNO.h"
#include "REALNO.h"

class Crypt;
class RealSQLDB;

// Safe to share between the main thread and the operator-list worker: after construction
// its state is only read, and the database runs each statement under its own lock.
// Every value reaches the engine as a bound parameter.
class DBCommunicator {
  public:
    // Lets the user pick one of several countries that share an MCC; null for none.
    using CountryChooser = std::function<CountryPtr(const CountryList&)>;

    // The database must be open; reads the file's kind marker and raises DBException when
    // that fails, or when the file is enciphered and the program-wide cipher is missing.
    explicit DBCommunicator(std::shared_ptr<RealSQLDB> db);
    virtual ~DBCommunicator() = default;

    // Operators
    virtual OperatorPtr getRealOperator(qint32 mcc, qint32 mnc) const;
    virtual OperatorPtr getRealOperator(const QString& opsid) const;
    virtual OperatorPtr getRealOperator(const CountryPtr& country, qint32 mcc, qint32 mnc) const;
    virtual RealOperatorList getRealOperators(const CountryPtr& country) const;
    virtual VirtualOperatorList getMvnoOperators(const GroupedOrOperatorPtr& entry) const;
    // kind "real" or "mvno" (letter case ignored); null for any other kind or no row.
    virtual OperatorPtr getOperatorFromDB(qint32 id, const QString& kind) const;

    // Countries
    virtual CountryList getAllCountries() const { return getAllCountries(false); }
    virtual CountryList getAllCountries(bool onlyWithOperators) const;
    virtual CountryList getAllCountriesWithNotEmptyOperators() const { return getAllCountries(true); }
    virtual CountryList getCountriesFromArray(qint32 mcc) const;
    virtual CountryPtr getCountryFromDB(qint32 isoNumber) const;
    virtual QString getCountryNameColumnName() const;

    // Settings records, lowest priority value first; an empty type or kind matches all.
    virtual ConfigList getConfigs(const NetworkOperator& op, const QString& type, const QString& kind) const;
    virtual ConfigPtr getConfigFromDB(qint32 settingId, const QString& type) const;
    // The number of records getConfigs lists for the operator, its own kind and the type.
    virtual qint32 getNumberOfConfigs(const NetworkOperator& op, const QString& type) const;

    virtual void initDatabaseCryptedVariable();

    QString decodeDBStr(const QString& text) const;
    QString encodeDBStr(const QString& text) const;
    // "true" in any letter case.
    static bool string2boolean(const QString& text);

    bool databaseIsCrypted() const { return databaseCrypted; }
    void setCountryChooser(CountryChooser chooser) { mChooser = std::move(chooser); }

  private:
    CountryPtr countryFromRow(const QStringList& row) const;

    std::shared_ptr<RealSQLDB> db;
    std::shared_ptr<const Crypt> mCrypt;
    bool databaseCrypted = false;
    CountryChooser mChooser;
};
