// The operator queries of the database communicator.
#include "DBCommunicator.h"

#include <QStringList>
#include <algorithm>

#include "RealSQLDB.h"
#include "Text.h"
#include "differFunktions.h"

namespace {

// Both codes must match, since an MNC is unique only within its MCC; null when none does.
OperatorPtr findNetwork(const RealOperatorList& operators, qint32 mcc, qint32 mnc) {
    for (const auto& op : operators)
        if (op->mcc() == mcc && op->mnc() == mnc) return op;
    return nullptr;
}

}  // namespace

// A null country gives an empty list, which the lookups below rely on.
RealOperatorList DBCommunicator::getRealOperators(const CountryPtr& country) const {
    RealOperatorList operators;
    if (!country) return operators;
    const auto rows =
        db->getLinesFromTable("SELECT N13, N8, N9, N14, N26 FROM networks WHERE N7=?;", {country->isoNumber()});
    for (const auto& row : rows)
        operators << std::make_shared<REALNO>(rb::ValInt(row.value(0)), rb::ValInt(row.value(1)),
                                              rb::ValInt(row.value(2)), decodeDBStr(row.value(3)), country,
                                              decodeDBStr(row.value(4)));
    // Sorted once, stably, so operators of equal names keep the database's order.
    std::stable_sort(operators.begin(), operators.end(), [](const auto& a, const auto& b) {
        // Compares the decoded names; an ORDER BY in the statement would sort the stored text,
        // which may be enciphered.
        return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
    });
    return operators;
}

// Lists the virtual operators of one carrier or of all carriers in a group, using a single query.
// A null entry fails both casts and gives an empty list.
VirtualOperatorList DBCommunicator::getMvnoOperators(const GroupedOrOperatorPtr& entry) const {
    RealOperatorList parents;
    if (auto real = std::dynamic_pointer_cast<const REALNO>(entry))
        parents << real;
    else if (auto group = std::dynamic_pointer_cast<const GroupedREALNOs>(entry))
        parents = group->getGroupedNetworks();
    VirtualOperatorList operators;
    // Without parents the WHERE would have no condition and the statement would be malformed.
    if (parents.isEmpty()) return operators;
    QStringList terms;
    QVariantList ids;
    for (const auto& parent : parents) {
        // Three parents give "N17=? OR N17=? OR N17=?", with the ids bound in the same order.
        terms << "N17=?";
        ids << parent->id();
    }
    const auto rows = db->getLinesFromTable("SELECT N11, N12, N17 FROM mvnos WHERE " + terms.join(" OR ") + ";", ids);
    for (const auto& row : rows) {
        const qint32 parentId = rb::ValInt(row.value(2));
        // Each virtual operator is tied to the carrier object already in the entry, so no carrier
        // is loaded a second time.
        const auto parent =
            std::find_if(parents.cbegin(), parents.cend(), [parentId](const auto& p) { return p->id() == parentId; });
        if (parent != parents.cend())
            operators << std::make_shared<MVNO>(rb::ValInt(row.value(0)), decodeDBStr(row.value(1)), *parent);
    }
    return operators;
}

// An unknown country may be passed as null: the list is then empty and the result null.
OperatorPtr DBCommunicator::getRealOperator(const CountryPtr& country, qint32 mcc, qint32 mnc) const {
    return findNetwork(getRealOperators(country), mcc, mnc);
}

// Splits the id into MCC and MNC. When several countries share the MCC it takes the first without
// asking, unlike the overload with two numbers, so an operator of the second country is not found
// here.
OperatorPtr DBCommunicator::getRealOperator(const QString& opsid) const {
    const qint32 mcc = differFunktions::getMccFromOPSID(opsid);
    const CountryList countries = getCountriesFromArray(mcc);
    if (countries.isEmpty()) return nullptr;
    return getRealOperator(countries.first(), mcc, differFunktions::getMncFromOPSID(opsid));
}

OperatorPtr DBCommunicator::getRealOperator(qint32 mcc, qint32 mnc) const {
    const CountryList countries = getCountriesFromArray(mcc);
    // Stays null when no country has the MCC, when several do and no chooser is set, or when the
    // chooser returns null; the lookup then yields null as well.
    CountryPtr country;
    if (countries.size() == 1)
        country = countries.first();
    else if (countries.size() > 1 && mChooser)
        country = mChooser(countries);
    return getRealOperator(country, mcc, mnc);
}

OperatorPtr DBCommunicator::getOperatorFromDB(qint32 id, const QString& kind) const {
    if (rb::SameText(kind, "real")) {
        // The column order differs from getRealOperators: here the country number is at index 2
        // and the name at index 3, so the indexes below must change together with this list.
        const auto rows = db->getLinesFromTable("SELECT N8, N9, N7, N14, N26 FROM networks WHERE N13=?;", {id});
        if (rows.isEmpty()) return nullptr;
        const auto& row = rows.first();
        // The operator is built even when its country is not found; its country pointer is then
        // null.
        return std::make_shared<REALNO>(id, rb::ValInt(row.value(0)), rb::ValInt(row.value(1)),
                                        decodeDBStr(row.value(3)), getCountryFromDB(rb::ValInt(row.value(2))),
                                        decodeDBStr(row.value(4)));
    }
    if (rb::SameText(kind, "mvno")) {
        const auto rows = db->getLinesFromTable("SELECT N8, N9, N7, N12, N17 FROM mvnos WHERE N11=?;", {id});
        if (rows.isEmpty()) return nullptr;
        const auto& row = rows.first();
        // A virtual operator whose carrier is missing from the file cannot be built.
        auto parent = std::static_pointer_cast<const REALNO>(getOperatorFromDB(rb::ValInt(row.value(4)), "real"));
        // The static cast above holds because the "real" branch creates nothing but REALNO
        // objects. That branch does not call this method again, so the recursion is one level
        // deep.
        return parent ? std::make_shared<MVNO>(id, decodeDBStr(row.value(3)), parent) : nullptr;
    }
    return nullptr;
}
