#pragma once
// Helper routines for operators, countries, settings records and operator identifiers.
#include <QString>

#include "Config.h"
#include "ConfigCustomSettings.h"
#include "Country.h"
#include "NetworkOperator.h"

namespace differFunktions {

// opsid "," operator id "," network type "," record id "," record type; the last two
// empty without a record.
QString buildConfigInfoString(const NetworkOperator& op, const Config* record);

namespace detail {

// The quicksort of both sorts: middle pivot, keys that compare less than or equal to the
// pivot's go before it.
template <class Item, class Key>
qsizetype partition(QList<Item>& items, qsizetype lo, qsizetype hi, qsizetype p, Key key) {
    const QString pivot = key(items.at(p));
    items.swapItemsAt(p, hi);
    qsizetype store = lo;
    for (qsizetype i = lo; i < hi; ++i) {
        if (key(items.at(i)).compare(pivot, Qt::CaseInsensitive) <= 0) {
            items.swapItemsAt(store, i);
            ++store;
        }
    }
    items.swapItemsAt(hi, store);
    return store;
}

template <class Item, class Key>
void quickSort(QList<Item>& items, qsizetype lo, qsizetype hi, Key key) {
    if (lo >= hi) return;
    const qsizetype m = partition(items, lo, hi, (lo + hi) / 2, key);
    quickSort(items, lo, m - 1, key);
    quickSort(items, m + 1, hi, key);
}

}  // namespace detail

// In place by short name / operator name, letter case ignored; not stable.
void SortCountryArray(CountryList& countries);
template <class Operator>
void SortNetworksArray(QList<std::shared_ptr<const Operator>>& networks) {
    detail::quickSort(networks, 0, networks.size() - 1, [](const auto& o) { return o->name(); });
}

// MCC and MNC of an identifier: 0 for the empty text, -1 for a text that is not all digits.
qint32 getMccFromOPSID(const QString& opsid);
qint32 getMncFromOPSID(const QString& opsid);
qint32 getMncFromOPSID(const QString& opsid, qint32 length);

// The leading 3 + MNC length digits of the IMSI; eight when no country has its MCC.
QString retrieveOPSIDFromIMSI(const QString& imsi);

// Index of the first record of the lowest priority; -1 for an empty list.
qint32 getIndexOfSettingWithLowestPrio(const ConfigList& records);
void appendArrayToArray(ConfigList& target, const ConfigList& source);
// Records of the types gprs, umts, edge, wap and mms together.
qint32 getNumberOfConfigs(const NetworkOperator& op);

// The access point of the record: apn() of the packet bearers and of the custom settings,
// apnPhoneNumber() of WAP and MMS.
QString getAPN(const Config& record);
// The custom settings stored scrambled in GlobalsAndUtils::VPN_Info; the argument is not used.
std::shared_ptr<ConfigCustomSettings> fetchDataAndCreateCustomConfig(const QString& unused);
// Publishes the record into the connection globals and makes the operator the home operator.
void updateConfigsData(OperatorPtr op, const Config* record);

// Asks how to go on when no settings are known: 1 the action button (also any other way
// of closing), 2 the alternate button, 3 the cancel button, shown only when buttons is 3.
qint32 myWarningBoxChooseNetwork(const QString& message, qint32 buttons);

}  // namespace differFunktions
