// The device database lookup and the two makers listed in it: BandLuxe and Alcatel.
#include "CatalogueTables.h"
#include "DeviceDatabaseLogin.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "ProbeModemCatalogue.h"
#include "RuntimeExceptions.h"
#include "SQLiteDatabase.h"

#include <QDebug>

namespace Catalogue {

namespace {

using F = Field;

const Writes kPacketData{{F::Modem_found, 1},
                         {F::GDCONT_CID, "3"},
                         Compute(F::GDIAL, Derived::DialFromCid),
                         {F::GDCONT_PDP_Type, "IP"},
                         Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty),
                         {F::GDCONT_D_COMP, "0"},
                         {F::GDCONT_H_COMP, "0"},
                         Qos(F::GQMIN, {3, 4, 5, 9, 19}),
                         Qos(F::GQREQ, {3, 4, 5, 9, 19})};

// The maker defaults before the lookup. The row that the lookup takes gives the name, the
// bearers, the device id, the PIN and operator flags and a speed of its own, and without a
// row the device is refused with nothing written: the defaults leave those to the row.
const Procedure kBandLuxe{QStringLiteral("BandLuxe"),
                          Join({{F::ModemInitString, "E1V1&C1&D2"},
                                {F::ModemTyp, DeviceFamily::PacketData},
                                {F::MGF, "0"},
                                ConvertToList(0x1e0411)},
                               kPacketData,
                               Writes{{F::CSQ, true},
                                      {F::XOn, true},
                                      {F::CTS, true},
                                      {F::DTR, true},
                                      {F::Force_OPS_Num, true},
                                      {F::Roaming, true},
                                      {F::mModemID, 1503}}),
                          {},
                          {},
                          NoRow::Accept};

const Procedure kAlcatel{
    QStringLiteral("Alcatel"),
    Join({{F::ModemInitString, "E1V1&C1&D2"},
          {F::ModemTyp, DeviceFamily::PacketData},
          {F::MGF, "0"},
          {F::index_list, "0;10;17"}},
         kPacketData, Writes{{F::CSQ, true}, {F::XOn, true}, {F::CTS, true}, {F::DTR, true}, {F::Force_OPS_Num, true}}),
    {},
    {},
    NoRow::Accept};

bool flag(const rb::DatabaseField& field) {
    const QString text = field.StringValue().trimmed();
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || field.IntegerValue() != 0;
}

void report(const QString& path, const QString& what) { qWarning().noquote() << "device database" << path << what; }

}  // namespace

const Procedure& BandLuxeCatalogue() { return kBandLuxe; }
const Procedure& AlcatelCatalogue() { return kAlcatel; }

}  // namespace Catalogue

bool ProbeModem::make_ModemParametersWithDB(const QString& brand, ModemParameterSet& set) {
    const QString path = GlobalsAndUtils::Ordner_Specific + QStringLiteral("mtdb.rsd");
    rb::SQLiteDatabase db;
    db.DatabaseFile = ModulUtils::vtGetFolderItem(path);
    if (db.DatabaseFile.IsNil() || !db.DatabaseFile.Exists()) {
        Catalogue::report(path, QStringLiteral("is missing"));
        return false;
    }
    db.UserName = DeviceDatabaseLogin::Login();
    db.Password = db.UserName;
    db.DatabaseName = QStringLiteral("Part_devices");
    if (!db.Connect()) {
        Catalogue::report(path, db.ErrorMessage());
        return false;
    }
    // The brand is bound; MODEL never reaches the query: the recognition texts are
    // matched here. Rows come in the order they were stored, so the first fitting one wins.
    rb::RecordSet rows =
        db.SQLSelect(QStringLiteral("SELECT * FROM Part_devices WHERE brand = ? ORDER BY rowid"), {brand});
    if (rows.IsNil()) {
        Catalogue::report(path, db.ErrorMessage());
        return false;
    }
    try {
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            const QString recognition = rows.Field(QStringLiteral("Recognition")).StringValue();
            // An empty recognition text would fit every model of the brand.
            if (recognition.isEmpty() || !GlobalsAndUtils::MODEL.contains(recognition, Qt::CaseInsensitive)) continue;

            ModemParameterSet found = set;
            found.mModemName = Catalogue::PlainName(rows.Field(QStringLiteral("Modemname")).StringValue());
            found.mGSM_Type = Catalogue::PlainName(rows.Field(QStringLiteral("GSM_Typ")).StringValue());
            // A row without a speed keeps the line speed of the port classification.
            if (const int32_t baud = rows.Field(QStringLiteral("Baudrate")).IntegerValue(); baud > 0)
                found.mModemBaud = baud;
            found.mCpin = Catalogue::flag(rows.Field(QStringLiteral("CPIN")));
            found.mStrCimiValue = rows.Field(QStringLiteral("Cimi")).StringValue();
            found.mCOPS = Catalogue::flag(rows.Field(QStringLiteral("COPS")));
            found.DeviceId = rows.Field(QStringLiteral("DeviceID")).IntegerValue();
            if (const int32_t speed = rows.Field(QStringLiteral("MaxSpeed")).IntegerValue(); speed > 0)
                found.mModemMaxHSDPASpeed = speed;

            found.Modem_Name = found.mModemName;
            found.GSM_Typ = found.mGSM_Type;
            if (found.mModemBaud > 0) found.Modem_Baud = QString::number(found.mModemBaud);
            found.CPIN = found.mCpin;
            found.COPS = found.mCOPS;
            set = found;
            return true;
        }
    } catch (const rb::RuntimeException& error) {
        Catalogue::report(path, error.Message());
    }
    return false;
}

ProbeModem::CatalogueOutcome ProbeModem::GetBandLuxeModem() {
    return RunCatalogue([](ModemParameterSet& set) {
        Catalogue::Run(Catalogue::BandLuxeCatalogue(), set);
        return make_ModemParametersWithDB(QStringLiteral("BandLuxe"), set) ? CatalogueOutcome::Recognised
                                                                           : CatalogueOutcome::Unsupported;
    });
}

ProbeModem::CatalogueOutcome ProbeModem::GetAlcatelModem() {
    return RunCatalogue([](ModemParameterSet& set) {
        Catalogue::Run(Catalogue::AlcatelCatalogue(), set);
        if (!make_ModemParametersWithDB(QStringLiteral("ALCATEL"), set)) return CatalogueOutcome::Unsupported;
        if (!set.COPS) {
            set.Force_OPS_Num = false;
            set.OPS_Manually = true;
        }
        return CatalogueOutcome::Recognised;
    });
}
