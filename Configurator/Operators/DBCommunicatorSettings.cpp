// The settings queries of the database communicator.
#include "DBCommunicator.h"

#include "BearerConfigs.h"
#include "RealSQLDB.h"
#include "Text.h"

namespace {

// Both queries fill this aggregate by position: seven texts, then two flags, then the priority.
// Two swapped texts would still compile and end up in the wrong field of the record.
struct RecordTexts {
    QString name, accessPoint, username, password, dns1, dns2, initString;
    bool useUsername, usePassword;
    qint32 priority;
};

// The record of the type (null for "csd" and unknown types) with every field the row gives.
ConfigPtr buildRecord(const QString& type, qint32 id, const RecordTexts& t) {
    ConfigPtr record = makeBearerConfig(type, id, t.name, t.useUsername, t.username, t.usePassword, t.password,
                                        t.priority, t.accessPoint);
    if (record) {
        record->dns1(t.dns1);
        record->dns2(t.dns2);
        record->initString(t.initString);
    }
    return record;
}

}  // namespace

// An empty type or kind switches that test off. An operator without a country gives an empty list,
// because the query needs the country's ISO number.
ConfigList DBCommunicator::getConfigs(const NetworkOperator& op, const QString& type, const QString& kind) const {
    ConfigList records;
    const CountryPtr country = op.country();
    if (!country) return records;
    const auto rows = db->getLinesFromTable(
        "SELECT N13, N22, N21, N23, N2, N20, N25, N24, N19, N18, N4, N5, N6, N15 FROM settings "
        "WHERE N8=? AND N9=? AND N7=? ORDER BY N20;",
        {op.mcc(), op.mnc(), country->isoNumber()});
    for (const auto& row : rows) {
        const QString rowType = decodeDBStr(row.value(3));
        // MCC, MNC and country do not single out an operator, since an MVNO carries those of its
        // parent; the id in N13 and the kind in N15 do. Type and kind are compared after decoding,
        // so these tests sit here and not in the WHERE clause.
        if (rb::ValInt(row.value(0)) != op.id() ||
            (!kind.isEmpty() && !rb::SameText(decodeDBStr(row.value(13)), kind)) ||
            (!type.isEmpty() && !rb::SameText(rowType, type)))
            continue;
        // The indexes follow the SELECT list from 0: value(1) is N22, the name, and value(7) is
        // N24, the user name. A column inserted into the list shifts every index after it.
        const RecordTexts texts{decodeDBStr(row.value(1)),  decodeDBStr(row.value(4)),    decodeDBStr(row.value(7)),
                                decodeDBStr(row.value(9)),  decodeDBStr(row.value(10)),   decodeDBStr(row.value(11)),
                                decodeDBStr(row.value(12)), string2boolean(row.value(6)), string2boolean(row.value(8)),
                                rb::ValInt(row.value(5))};
        // A row whose type gives no record is skipped, so the list can be shorter than the set of
        // matching rows; the order by N20, the priority, is kept.
        if (ConfigPtr record = buildRecord(rowType, rb::ValInt(row.value(2)), texts)) records << record;
    }
    return records;
}

// The encoded type is bound into the query and must equal the stored text, whereas getConfigs
// compares decoded texts. The result is null when no row matches or the type gives no record.
ConfigPtr DBCommunicator::getConfigFromDB(qint32 settingId, const QString& type) const {
    const auto rows = db->getLinesFromTable(
        "SELECT N22, N2, N20, N25, N24, N19, N18, N4, N5, N6 FROM settings WHERE N21=? AND N23=?;",
        {settingId, encodeDBStr(type)});
    if (rows.isEmpty()) return nullptr;
    const auto& row = rows.first();
    // The select list is shorter than the one in getConfigs, so the same column has another index:
    // N24 is value(4) here and value(7) there.
    const RecordTexts texts{decodeDBStr(row.value(0)), decodeDBStr(row.value(1)),    decodeDBStr(row.value(4)),
                            decodeDBStr(row.value(6)), decodeDBStr(row.value(7)),    decodeDBStr(row.value(8)),
                            decodeDBStr(row.value(9)), string2boolean(row.value(3)), string2boolean(row.value(5)),
                            rb::ValInt(row.value(2))};
    return buildRecord(type, settingId, texts);
}

qint32 DBCommunicator::getNumberOfConfigs(const NetworkOperator& op, const QString& type) const {
    // Counted exactly as listed, so an operator offered for its records always shows them.
    return qint32(getConfigs(op, type, op.networkType()).size());
}
