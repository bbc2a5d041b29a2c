// The shipped "mtdb.rsd": every row is found by its own recognition text through the
// procedure of its brand.
#include "App.h"
#include "FolderItem.h"
#include "GlobalsAndUtils.h"
#include "ModemParameterSet.h"
#include "ProbeModemCatalogue.h"
#include "SQLiteDatabase.h"
#include "ScriptedResponder.h"
#include "klPhone.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace {

namespace G = GlobalsAndUtils;

// Walks the table and, for each row, makes a model text from its recognition text, runs the
// brand's procedure and compares the name, device id and COPS flag it sets with the row's columns.
TEST(ShippedDeviceDB, EveryRowIsFoundThroughItsBrand) {
    rb::SQLiteDatabase db;
    db.DatabaseFile = rb::FolderItem::FromPOSIX(QStringLiteral(SKL_DEVICE_DB));
    ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
    rb::RecordSet rows =
        db.SQLSelect(QStringLiteral("SELECT brand, Recognition, Modemname, DeviceID, COPS FROM Part_devices"));
    ASSERT_FALSE(rows.IsNil());
    ASSERT_GT(rows.RecordCount(), 0);
    QStringList brands;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        const QString brand = rows.Field(QStringLiteral("brand")).StringValue();
        brands << brand;
        // The procedures leave their results in globals, so without a reset a row that is not
        // found could pass on the values of the row before it.
        G::reset();
        App::reset();
        G::Ordner_Specific = rb::ClassicPath::FromPOSIX(QFileInfo(QStringLiteral(SKL_DEVICE_DB)).path(), true);
        G::QM = QStringLiteral("\"");
        App::mPhone = std::make_shared<klPhone>();
        ModemParameterSet::ResetForProbe();
        // The recognition text is put behind other words, so it has to be found inside the model
        // text and not only at its start.
        G::MODEL = QStringLiteral("model ") + rows.Field(QStringLiteral("Recognition")).StringValue();
        rb::ScriptedResponder messages;
        // Every brand but BandLuxe goes through the Alcatel procedure; a brand with its own
        // procedure needs a case here.
        const auto outcome =
            brand == QStringLiteral("BandLuxe") ? ProbeModem::GetBandLuxeModem() : ProbeModem::GetAlcatelModem();
        const std::string what = G::MODEL.toStdString();
        EXPECT_EQ(outcome, ProbeModem::CatalogueOutcome::Recognised) << what;
        EXPECT_EQ(G::Modem_Name, rows.Field(QStringLiteral("Modemname")).StringValue()) << what;
        EXPECT_EQ(App::mPhone->sklDev->DeviceId, rows.Field(QStringLiteral("DeviceID")).IntegerValue()) << what;
        EXPECT_EQ(G::COPS, rows.Field(QStringLiteral("COPS")).IntegerValue() != 0) << what;
        EXPECT_TRUE(messages.Messages().isEmpty()) << what;
    }
    // The loop alone would also pass if a brand had lost all its rows.
    EXPECT_TRUE(brands.contains(QStringLiteral("BandLuxe")));
    EXPECT_TRUE(brands.contains(QStringLiteral("ALCATEL")));
    G::reset();
    App::reset();
}

}  // namespace
