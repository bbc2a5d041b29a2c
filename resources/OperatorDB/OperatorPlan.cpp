/*
 * Decides ownership in steps that build on each other. make first maps operators to ISO numbers,
 * with 0 standing for an unknown country that later loops pass over. It then settles the country
 * of each MCC, from that the MNC length of each country, and last the holder of each network id.
 * Operators are passed around as indexes into the provider list, so a plan is meaningful only
 * together with the list it was made from.
 */
#include "OperatorPlan.h"

#include <QHash>
#include <QSet>
#include <tuple>

namespace OperatorPlan {

namespace {

using OperatorData::ProviderEntry;

// A network id as the database keys it: MCC and MNC as numbers.
using Key = std::pair<int, int>;

// The number drops leading zeros, so "07" and "007" under MCC 262 are both (262, 7).
Key keyOf(const OperatorData::NetworkId& id) { return {id.mcc, id.mnc.toInt()}; }

// Whether a holds a network id that b lists too; on a tie the one seen first keeps it.
bool holdsBefore(const ProviderEntry& a, const ProviderEntry& b) {
    // Tuples compare field by field, and true is greater than false. An operator with 2 ids and 2
    // APNs beats one with 2 ids and 1 APN, and a primary one beats both. The strict comparison is
    // what leaves a tie to the earlier operator.
    return std::tuple(a.primary, a.networks.size(), a.apns.size()) >
           std::tuple(b.primary, b.networks.size(), b.apns.size());
}

// Gathers the countries and their distinct ids per MCC, then picks the country with most.
QMap<int, int> countriesOfMccs(const QList<ProviderEntry>& providers, const QList<int>& isoNumbers) {
    QMap<int, QList<int>> listing;   // MCC -> the countries listing it, first seen first
    QHash<Key, QSet<int>> idsUnder;  // (MCC, country) -> its MNCs under that MCC
    for (qsizetype i = 0; i < providers.size(); ++i) {
        if (!isoNumbers.at(i)) continue;
        for (const auto& id : providers.at(i).networks) {
            QList<int>& countries = listing[id.mcc];
            if (!countries.contains(isoNumbers.at(i))) countries << isoNumbers.at(i);
            // A set, so an id listed by two operators of a country counts once in its favour.
            idsUnder[{id.mcc, isoNumbers.at(i)}].insert(id.mnc.toInt());
        }
    }
    QMap<int, int> owners;
    for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
        // Never empty here, since an MCC enters the map together with its first country. Starting
        // from that one and replacing it only for a strictly larger count keeps the first on a
        // tie: counts of 1, 3, 1 pick the second country.
        int owner = it.value().first();
        for (int country : it.value())
            if (idsUnder.value({it.key(), country}).size() > idsUnder.value({it.key(), owner}).size()) owner = country;
        owners.insert(it.key(), owner);
    }
    return owners;
}

QMap<int, int> lengthsOfCountries(const QList<ProviderEntry>& providers, const QList<int>& isoNumbers,
                                  const QMap<int, int>& mccCountries) {
    // If an id is written in both lengths, the last spelling read decides.
    QHash<Key, bool> threeDigits;  // each network id once
    for (qsizetype i = 0; i < providers.size(); ++i)
        if (isoNumbers.at(i))
            for (const auto& id : providers.at(i).networks) threeDigits.insert(keyOf(id), id.mnc.size() >= 3);
    QMap<int, std::pair<int, int>> votes;  // country -> (two-digit ids, three-digit ids)
    for (auto it = threeDigits.cbegin(); it != threeDigits.cend(); ++it) {
        // The vote goes to the country that owns the MCC, which may not be the one whose operator
        // listed the id. Three two-digit ids against two three-digit ones give length 2; one
        // against one gives 3.
        auto& vote = votes[mccCountries.value(it.key().first)];
        (it.value() ? vote.second : vote.first)++;
    }
    QMap<int, int> lengths;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it)
        lengths.insert(it.key(), it.value().second >= it.value().first ? 3 : 2);
    return lengths;
}

}  // namespace

Plan make(const QList<OperatorData::CountryEntry>& countries, const QList<ProviderEntry>& providers) {
    // Both sides of this lookup must be in lower case, as the readers deliver them.
    QHash<QString, int> isoOfCode;
    for (const auto& country : countries) isoOfCode.insert(country.alpha2, country.isoNumber);
    Plan plan;
    QList<int> isoNumbers;  // per provider, 0 for an unknown country
    for (const auto& provider : providers) {
        // A code that is not in the hash yields 0, the mark for unknown.
        isoNumbers << isoOfCode.value(provider.countryCode);
        if (!isoNumbers.last()) ++plan.skippedProviders;
    }
    plan.mccCountries = countriesOfMccs(providers, isoNumbers);
    plan.mncLengths = lengthsOfCountries(providers, isoNumbers, plan.mccCountries);

    // Network id -> index of the best operator so far. This pass must finish before rows are made,
    // as a later operator can still take over an id.
    QHash<Key, int> holders;
    for (qsizetype i = 0; i < providers.size(); ++i) {
        if (!isoNumbers.at(i)) continue;
        for (const auto& id : providers.at(i).networks) {
            const auto holder = holders.constFind(keyOf(id));
            if (holder == holders.cend() || holdsBefore(providers.at(i), providers.at(*holder)))
                holders.insert(keyOf(id), int(i));
        }
    }
    QHash<Key, int> networkIndex;
    // The check of isoNumbers is needed beside the comparison: for an id without a holder, value
    // gives 0, which is also the index of the first operator.
    for (qsizetype i = 0; i < providers.size(); ++i)
        for (const auto& id : providers.at(i).networks)
            if (isoNumbers.at(i) && holders.value(keyOf(id)) == i) {
                networkIndex.insert(keyOf(id), int(plan.networks.size()));
                plan.networks << Network{id.mcc, id.mnc.toInt(), plan.mccCountries.value(id.mcc), int(i)};
            }
    // A separate pass, because a virtual operator may stand before its carrier in the list, and
    // networkIndex has to be complete by then.
    for (qsizetype i = 0; i < providers.size(); ++i)
        for (const auto& id : providers.at(i).networks)
            if (isoNumbers.at(i) && holders.value(keyOf(id)) != i)
                plan.mvnos << Virtual{networkIndex.value(keyOf(id)), int(i)};
    return plan;
}

}  // namespace OperatorPlan
