/*
 * Collects the helpers that connect operators, settings records and the user interface. Identifier
 * parsing goes through numberAt, and the country sort uses the quicksort of the header. Counting
 * records and cutting an IMSI ask the shared communicator and fall back to fixed results when
 * there is none. updateConfigsData writes a chosen record into the connection globals.
 */
#include "differFunktions.h"

#include <algorithm>

#include "BearerConfigs.h"
#include "DBCommunicator.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "Text.h"

namespace differFunktions {

namespace {

// Accepts ASCII digits alone. The empty text passes too, which is why an empty identifier gives 0
// and not -1.
bool isNumber(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The whole identifier is checked, not just the slice, so "262x1" gives -1 for the MCC as well.
// Positions count from 1: "310032" gives 310 from (1, 3) and 32 from (4, 3).
qint32 numberAt(const QString& opsid, int start, int length) {
    if (!isNumber(opsid)) return -1;
    return rb::ValInt(rb::Mid(opsid, start, length));
}

}  // namespace

// The commas stay when there is no record, so the text keeps five fields: "26201,7,real,12,gprs"
// or "26201,7,real,,".
QString buildConfigInfoString(const NetworkOperator& op, const Config* record) {
    const QString recordId = record ? QString::number(record->id()) : QString();
    const QString recordType = record ? record->configType() : QString();
    return op.getOpsIDStr() + "," + QString::number(op.id()) + "," + op.networkType() + "," + recordId + "," +
           recordType;
}

// For an empty list the upper bound is -1, and quickSort returns at once.
void SortCountryArray(CountryList& countries) {
    detail::quickSort(countries, 0, countries.size() - 1, [](const CountryPtr& c) { return c->countryNameShort(); });
}

qint32 getMccFromOPSID(const QString& opsid) { return numberAt(opsid, 1, 3); }

qint32 getMncFromOPSID(const QString& opsid) { return numberAt(opsid, 4, 3); }

// An explicit length matters when more digits follow the MNC: "262011234567890" gives 1 with
// length 2, but 11 with the fixed length 3.
qint32 getMncFromOPSID(const QString& opsid, qint32 length) { return numberAt(opsid, 4, length); }

QString retrieveOPSIDFromIMSI(const QString& imsi) {
    const qint32 mcc = rb::ValInt(rb::Left(imsi, 3));
    const CountryList countries =
        GlobalDBProperties::dbComm ? GlobalDBProperties::dbComm->getCountriesFromArray(mcc) : CountryList();
    // The first country of the MCC decides the length: with 3, "310032123456789" is cut to
    // "310032". Without a communicator the fallback of 5 applies too.
    const qint32 mncLength = countries.isEmpty() ? 5 : countries.first()->mnc_length();
    return rb::Left(imsi, 3 + mncLength);
}

qint32 getIndexOfSettingWithLowestPrio(const ConfigList& records) {
    if (records.isEmpty()) return -1;
    qint32 best = 0;
    // The strict comparison keeps the earliest of equal priorities: 3, 1, 1 gives index 1.
    for (qint32 i = 1; i < records.size(); ++i)
        if (records.at(i)->priority() < records.at(best)->priority()) best = i;
    return best;
}

void appendArrayToArray(ConfigList& target, const ConfigList& source) { target.append(source); }

qint32 getNumberOfConfigs(const NetworkOperator& op) {
    // The copied pointer keeps the communicator alive through all five queries, even if the global
    // is reset meanwhile.
    const auto comm = GlobalDBProperties::dbComm;
    if (!comm) return 0;
    qint32 sum = 0;
    for (const char* type : {"gprs", "umts", "edge", "wap", "mms"}) sum += comm->getNumberOfConfigs(op, type);
    return sum;
}

// The class of the record decides, not its type text; a record of neither class gives an empty
// text.
QString getAPN(const Config& record) {
    if (const auto* packet = dynamic_cast<const PacketBearerConfig*>(&record)) return packet->apn();
    if (const auto* portal = dynamic_cast<const PortalConfig*>(&record)) return portal->apnPhoneNumber();
    return {};
}

std::shared_ptr<ConfigCustomSettings> fetchDataAndCreateCustomConfig(const QString&) {
    const QString text = GSMNetworks::F_DCVPN(GlobalsAndUtils::VPN_Info);
    // Fields count from 1 and are separated by ";". Field 5 is skipped, so the indexes below do
    // not run on without a gap.
    const auto field = [&text](int index) { return rb::NthField(text, ";", index); };
    return std::make_shared<ConfigCustomSettings>(field(4), true, field(6), true, field(7), false, field(8), field(9));
}

void updateConfigsData(OperatorPtr op, const Config* record) {
    GlobalDBProperties::homeOperator = std::move(op);
    // Cleared first, so that a missing record or one with automatic DNS does not leave the servers
    // of the previous record in force.
    GlobalsAndUtils::DNS1.clear();
    GlobalsAndUtils::DNS2.clear();
    if (!record) {
        // Without a record all three globals get the same fixed text, which replaces the values of
        // the previous record.
        GlobalsAndUtils::GDCONT_APN = GlobalsAndUtils::GUsername = GlobalsAndUtils::GPassword = "rovisk_lu";
        return;
    }
    GlobalsAndUtils::GDCONT_APN = getAPN(*record);
    GlobalsAndUtils::GUsername = record->username();
    GlobalsAndUtils::GPassword = record->password();
    if (!record->dnsAuto()) {
        GlobalsAndUtils::DNS1 = record->dns1();
        GlobalsAndUtils::DNS2 = record->dns2();
    }
}

qint32 myWarningBoxChooseNetwork(const QString& message, qint32 buttons) {
    rb::MessageDialog dialog;
    dialog.spec.message = message;
    dialog.spec.caution = true;
    dialog.spec.actionCaption = GlobalsAndUtils::texte(1008);
    dialog.spec.alternateCaption = GlobalsAndUtils::texte(366);
    if (buttons == 3) dialog.spec.cancelCaption = GlobalsAndUtils::texte(1009);
    // The dialog's result is cast unchanged, so callers depend on its numeric values.
    return qint32(dialog.ShowModal());
}

}  // namespace differFunktions
