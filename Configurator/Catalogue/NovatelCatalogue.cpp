// Novatel Merlin cards and USB modems.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// Joined last in the rows of the U740, U730, XU870, X950D and MC950D, so its values win over the
// gate's: GSM_Typ goes from "GPRS&UMTS" to "GPRS&EDGE&UMTS&HSDPA". A field added here would also
// override the same field in those rows. The HSDPA speed is left out because it differs: 3600 for
// the XU870, 7200 for the two 950D models.
const Writes kMerlin3G{{F::mModemID, 1503},      ConvertToList(0x60001), {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"},
                       {F::COPS, true},          {F::CPIN, true},        {F::Roaming, true},
                       {F::Force_OPS_Num, true}, {F::OPS_Count_max, 120}};

// The gate looks for bare model numbers and writes the values shared by the family; the inner rows
// then refine them by full model name. A new model needs its number in the gate as well as an
// inner row, or the inner row is not reached. GDCONT_CID stands before GDIAL, which is derived
// from it, and in row 3 GSM_Typ stands before mGSM_Type for the same reason. Must stay below
// kMerlin3G, as namespace-level objects are built in the order of their definition.
const Procedure kNovatel{
    // clang-format off
    QStringLiteral("Novatel"),
    {},
    {{QStringLiteral("gate"), HasAny({"510", "530", "630", "740", "730", "870", "X950D", "MC950D"}),
      {{F::ModemInitString, "E0V1"}, {F::ModemTyp, DeviceFamily::Novatel}, {F::MGF, "0"}, {F::index_list, "0;10;17"}, {F::XOn, true},
       {F::CTS, true}, {F::DTR, false}, {F::GSM_Typ, "GPRS&UMTS"}, {F::Modem_Baud, "460800"}, {F::CBST7, false},
       {F::Modem_found, 1}, {F::GDCONT_CID, "1"}, Compute(F::GDIAL, Derived::DialFromCid),
       {F::GDCONT_PDP_Type, "IP"}, Compute(F::GDCONT_PDP_ADDR, Derived::TwoCommas), {F::GDCONT_D_COMP, "0"},
       {F::GDCONT_H_COMP, "0"}, Qos(F::GQMIN, {2, 4, 3, 5, 1}), Qos(F::GQREQ, {2, 4, 3, 5, 10})},
      {
          {"1", Has("TU510"),
           {{F::Modem_Name, "Novatel Merlin TU510"}, DeviceKey("DEVICE_MERLIN_U510"), {F::COPS, false},
            {F::CPIN, false}, {F::mResetSequence, ""}}},
          {"2", Has("U530"),
           {{F::Modem_Name, "Novatel Merlin U530"}, DeviceKey("DEVICE_MERLIN_U530"), {F::mModemID, 15},
            ConvertToList(0x60400), {F::COPS, true}, {F::CPIN, true}, {F::Force_OPS_Num, true},
            {F::OPS_Count_max, 30}, {F::mResetSequence, ""}}},
          {"3", Has("U630"),
           {{F::Modem_Name, "Novatel Merlin U630"}, DeviceKey("DEVICE_MERLIN_U630"), {F::mModemID, 1503},
            ConvertToList(0x60000), {F::GSM_Typ, "GPRS&UMTS"}, {F::COPS, true}, {F::CPIN, true},
            {F::Roaming, true}, {F::Force_OPS_Num, true}, {F::OPS_Count_max, 120},
            Compute(F::mGSM_Type, Derived::CurrentGSM_Typ)}},
          {"4", Has("U740"), Join({{F::Modem_Name, "Novatel Merlin U740"}, DeviceKey("DEVICE_MERLIN_U740")}, kMerlin3G)},
          {"5", Has("U730"), Join({{F::Modem_Name, "Novatel Merlin U730"}, DeviceKey("DEVICE_MERLIN_U740")}, kMerlin3G)},
          {"6", Has("XU870"),
           Join({{F::Modem_Name, "Novatel Merlin XU870"}, DeviceKey("DEVICE_NOVATEL_MERLIN_XU870"),
                 {F::mModemMaxHSDPASpeed, 3600}}, kMerlin3G)},
          {"7", Has("X950D"),
           Join({{F::Modem_Name, "Novatel Merlin X950D ExpressCard"}, DeviceKey("DEVICE_NOVATEL_MERLIN_XU870"),
                 {F::mModemMaxHSDPASpeed, 7200}}, kMerlin3G)},
          {"8", Has("MC950D"),
           Join({{F::Modem_Name, "Novatel Merlin MC950D USB Modem"}, DeviceKey("DEVICE_NOVATEL_MERLIN_XU870"),
                 {F::mModemMaxHSDPASpeed, 7200}}, kMerlin3G)},
      }}},
    // clang-format on
    {},
    NoRow::Unsupported};

}  // namespace

// Returns a reference to the one table, which lives as long as the program.
const Procedure& NovatelCatalogue() { return kNovatel; }

}  // namespace Catalogue

// A device outside the gate's numbers ends in the table's NoRow::Unsupported case.
ProbeModem::CatalogueOutcome ProbeModem::GetNovatelModem() { return RunCatalogue(Catalogue::NovatelCatalogue()); }
