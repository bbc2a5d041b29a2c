// The country queries of the database communicator.
#include "DBCommunicator.h"

#include "App.h"
#include "GlobalDBProperties.h"
#include "RealSQLDB.h"
#include "Text.h"

namespace {

// The joins drop a country that lacks a row in iso2mcc or mnc_info, and repeat one that has
// several MCCs or networks. nameColumn is pasted into the text, so it must be a fixed column name
// such as getCountryNameColumnName returns.
QString countrySelect(const QString& nameColumn, bool withNetworks) {
    return "SELECT isocountries.N7, isocountries.N1, isocountries." + nameColumn +
           ", mnc_info.N10 FROM isocountries, iso2mcc, mnc_info" + (withNetworks ? ", networks" : "") +
           " WHERE iso2mcc.N8=mnc_info.N8 AND iso2mcc.N7=isocountries.N7" +
           (withNetworks ? " AND networks.N7=isocountries.N7" : "");
}

}  // namespace

QString DBCommunicator::getCountryNameColumnName() const {
    const QString language = App::Language;
    // Letter case is ignored; a language other than DE or FR falls back to N3.
    if (rb::SameText(language, "DE")) return "N27";
    if (rb::SameText(language, "FR")) return "N28";
    return "N3";
}

// Expects the column order of countrySelect: number, short name, long name, MNC length. The MCCs
// come from a further query for each country.
CountryPtr DBCommunicator::countryFromRow(const QStringList& row) const {
    const qint32 isoNumber = rb::ValInt(row.value(0));
    QList<qint32> mccs;
    for (const QString& mcc : db->getValuesFromTable("iso2mcc", "N8", "N7", QString::number(isoNumber)))
        mccs << rb::ValInt(mcc);
    return std::make_shared<Country>(isoNumber, decodeDBStr(row.value(1)), decodeDBStr(row.value(2)),
                                     rb::ValInt(row.value(3)), mccs);
}

CountryList DBCommunicator::getAllCountries(bool onlyWithOperators) const {
    // Grouping folds the repeated rows: a country with three MCCs joins to three rows but is
    // listed once.
    const auto rows = db->getLinesFromTable(countrySelect(getCountryNameColumnName(), onlyWithOperators) +
                                            " GROUP BY isocountries.N7;");
    CountryList countries;
    for (const auto& row : rows) countries << countryFromRow(row);
    return countries;
}

CountryPtr DBCommunicator::getCountryFromDB(qint32 isoNumber) const {
    // No grouping is needed, as the first row is enough and countryFromRow reads the MCCs itself.
    const auto rows = db->getLinesFromTable(
        countrySelect(getCountryNameColumnName(), false) + " AND isocountries.N7=?;", {isoNumber});
    return rows.isEmpty() ? nullptr : countryFromRow(rows.first());
}

// Searches the program-wide country list, not the database, so nothing is found while that list is
// empty. The result shares the listed Country objects.
CountryList DBCommunicator::getCountriesFromArray(qint32 mcc) const {
    CountryList countries;
    for (const CountryPtr& country : GlobalDBProperties::allCountries)
        if (country->hasMCC(mcc)) countries << country;
    return countries;
}
