#pragma once
// Who holds what in the operator database: the one country of each MCC, the one MNC length
// of each country, the one real operator of each network id and the virtual operators that
// ride on it.
#include <QList>
#include <QMap>

#include "ProviderData.h"

namespace OperatorPlan {

// One networks row.
struct Network {
    int mcc = 0;
    int mnc = 0;
    int isoNumber = 0;  // the country the MCC belongs to
    int provider = 0;   // index of its operator in the provider list
};

// One mvnos row: an operator that lists a network id another operator holds.
struct Virtual {
    int network = 0;   // index of the carrying network in Plan::networks
    int provider = 0;  // index in the provider list
};

struct Plan {
    QMap<int, int> mccCountries;  // MCC -> ISO number of the country it belongs to
    QMap<int, int> mncLengths;    // ISO number -> MNC length of the country's ids
    QList<Network> networks;      // in the order of their operators in the list
    QList<Virtual> mvnos;         // likewise
    int skippedProviders = 0;     // of a country code the ISO list does not have
};

// An MCC that several countries list belongs to the one with most network ids under it,
// and every id under it to that country (first in the list on a tie). A country's MNC
// length is the length most of its ids are written with (3 on a tie). A network id that
// several operators list is held by the one marked primary, else the one listing most
// network ids, then most APNs, then the first in the list; the others carry it as virtual
// operators.
Plan make(const QList<OperatorData::CountryEntry>& countries, const QList<OperatorData::ProviderEntry>& providers);

}  // namespace OperatorPlan
