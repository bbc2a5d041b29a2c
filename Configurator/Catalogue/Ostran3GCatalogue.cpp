// The Ostran 3G devices: Roamcrest Braiden, 3G+, HSDPA and HSUPA, Vantrel VESKA, RCM modules.
#include "App.h"
#include "CatalogueTables.h"
#include "GlobalsAndUtils.h"
#include "ProbeModemCatalogue.h"
#include "klPhone.h"

namespace Catalogue {

namespace {

using F = Field;

// "OSTRAN Roamcrest 3G+", or the model detail after "OSTRAN Roamcrest " (without a leading "%").
void roamcrest3GPlusName(ModemParameterSet& set) {
    // The detail comes from a global, so it must have been filled for the current device before
    // the catalogue runs.
    const QString detail = PlainName(GlobalsAndUtils::MODEL_ADD);
    // Without the first branch an empty detail would leave the name ending in a blank. One leading
    // percent sign is dropped: "%Max" and "Max" both give "OSTRAN Roamcrest Max".
    if (detail.isEmpty())
        set.Modem_Name = QStringLiteral("OSTRAN Roamcrest 3G+");
    else if (detail.startsWith(QLatin1Char('%')))
        set.Modem_Name = QStringLiteral("OSTRAN Roamcrest ") + detail.mid(1);
    else
        set.Modem_Name = QStringLiteral("OSTRAN Roamcrest ") + detail;
}

// Name and device id as the device model found them in the identity answer; a model that
// found none leaves both as they were.
void hsdpaModemNameAndId(ModemParameterSet& set) {
    // The hook can run with no phone object; the set then keeps its name and id, and the row's
    // HSDPA writes still follow.
    if (!App::mPhone) return;
    const klPhone::IdentifiedModel model = App::mPhone->identifiedModel();
    // Name and id are checked separately, so a model that yields just one of them updates just
    // that one.
    if (!model.name.isEmpty()) set.Modem_Name = PlainName(model.name);
    // Zero means that no id was found.
    if (model.deviceId != 0) set.DeviceId = model.deviceId;
}

// For the rows that state no top speed: the 3G+, the VESKA and the RCM351.
const Writes kHsdpa{{F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}};
const Writes kHsdpa72{{F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}, {F::mModemMaxHSDPASpeed, 7200}};

// The opening writes give every device "GPRS&UMTS", which rows 1 to 3 keep and the HSDPA rows
// replace. The closing writes touch neither name nor bearers, so the row's choice survives them.
// The two Lite tests stand before the plain "ROAMCREST BRAIDEN" test and should stay there. In row
// 10, "RCM351E" gets its own name and any other RCM351 becomes "Ostran RCM351W". With
// NoRow::Accept, a device that no row names is still taken with the shared values.
const Procedure kGRP3{
    // clang-format off
    QStringLiteral("Ostran GRP3"),
    {{F::GSM_Typ, "GPRS&UMTS"}, {F::mModemID, 1004}, ConvertToList(0x1e0411)},
    {
        {"1", Has("Braiden Quad Lite"),
         {{F::Modem_Name, "Ostran Roamcrest 3G QUAD"}, DeviceKey("DEVICE_OSTRAN_RC__3G_QUAD")}},
        {"2", Has("Roamcrest Braiden Lite"),
         {{F::Modem_Name, "OSTRAN Roamcrest BRAIDEN LITE"}, DeviceKey("DEVICE_OSTRAN_BRAIDEN_LITE")}},
        {"3", Has("ROAMCREST BRAIDEN"),
         {Compute(F::Modem_Name, Derived::MODEL_ADD, "OSTRAN Roamcrest BRAIDEN"),
          DeviceKey("DEVICE_OSTRAN_BRAIDEN_LITE")}},
        {"4", Has("Roamcrest 3G+"),
         Join({Hook(roamcrest3GPlusName), DeviceKey("DEVICE_OSTRAN_RC_MAX_7_2_READY")}, kHsdpa)},
        {"5", Has("VESKA"), Join({{F::Modem_Name, "OSTRAN Vantrel VESKA"}, DeviceKey("DEVICE_OSTRAN_VESKA_7_2")}, kHsdpa)},
        {"6", Has("Roamcrest HSDPA Modem"), Join({Hook(hsdpaModemNameAndId)}, kHsdpa72)},
        {"7", Has("Roamcrest HSUPA Modem"),
         Join({Compute(F::Modem_Name, Derived::MODEL_ADD), DeviceKey("DEVICE_OSTRAN_ROAMCREST_EXPRESS_7_2")}, kHsdpa72)},
        {"8", Has("RCM378"),
         Join({Compute(F::Modem_Name, Derived::MODEL_ADD), DeviceKey("DEVICE_OSTRAN_VESKA_7_2")}, kHsdpa72)},
        {"9", Has("RCMxx"),
         Join({Compute(F::Modem_Name, Derived::MODEL_ADD), DeviceKey("DEVICE_OSTRAN_VESKA_7_2")}, kHsdpa72)},
        {"10", Has("RCM351"),
         Join({If(Has("RCM351E"), {{F::Modem_Name, "Ostran RCM351E"}}, {{F::Modem_Name, "Ostran RCM351W"}}),
               DeviceKey("DEVICE_OSTRAN_VESKA_7_2")}, kHsdpa)},
        {"11", Has("RCM380"),
         Join({Compute(F::Modem_Name, Derived::MODEL_ADD), DeviceKey("DEVICE_OSTRAN_VESKA_7_2")}, kHsdpa72)},
    },
    {{F::ModemInitString, "V1"}, {F::OPS_Count_max, 24}, {F::ModemTyp, DeviceFamily::Ostran3G}, {F::Modem_Baud, "460800"},
     {F::Force_OPS_Num, true}, {F::XOn, true}, {F::CTS, true}, {F::DTR, true}, {F::COPS, true}, {F::CPIN, true},
     {F::CSQ, true}, {F::Roaming, true}, {F::MGF, "1"}, {F::Modem_found, 1}, {F::GDCONT_CID, "1"},
     Compute(F::GDIAL, Derived::DialFromCid), {F::GDCONT_PDP_Type, "IP"},
     Compute(F::GDCONT_PDP_ADDR, Derived::TwoCommas), {F::GDCONT_D_COMP, "0"}, {F::GDCONT_H_COMP, "0"},
     Qos(F::GQMIN, {3, 4, 5, 9, 19}), Qos(F::GQREQ, {3, 4, 5, 9, 19})},
    // clang-format on
    NoRow::Accept};

}  // namespace

// The table is built at static initialization, so this must not be called from another source
// file's static initializer.
const Procedure& OstranGRP3Catalogue() { return kGRP3; }

}  // namespace Catalogue

// Some rows read the global model detail and the phone object, so both must describe the current
// device before this call.
ProbeModem::CatalogueOutcome ProbeModem::GetOstranModemGRP3() { return RunCatalogue(Catalogue::OstranGRP3Catalogue()); }
