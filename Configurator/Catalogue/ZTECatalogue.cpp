// ZTE data cards: the MF332 alone.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// clang-format off
const Procedure kZTE{
    QStringLiteral("ZTE"),
    {},
    {{"MF332", Has("MF332"),
      {DeviceKey("DEVICE_ZTE_WIRELESS_DATA_CARD_MF330"), {F::ModemInitString, "E0V1"}, {F::ModemTyp, DeviceFamily::ZTE},
       {F::MGF, "0"}, {F::XOn, true}, {F::CTS, true}, {F::DTR, false}, {F::Modem_Baud, "460800"},
       {F::CBST7, false}, {F::Modem_found, 1}, {F::GDCONT_CID, "1"},
       Compute(F::GDIAL, Derived::DialFromCid), {F::GDCONT_PDP_Type, "IP"},
       Compute(F::GDCONT_PDP_ADDR, Derived::TwoCommas), {F::GDCONT_D_COMP, "0"}, {F::GDCONT_H_COMP, "0"},
       Qos(F::GQMIN, {2, 4, 3, 5, 1}), Qos(F::GQREQ, {2, 4, 3, 5, 10}), {F::mModemID, 2904},
       {F::OPS_Count_max, 120}, {F::Modem_Name, "Zoruded Turbo Data Card"}, ConvertToList(0x1e0000),
       {F::Roaming, true}, {F::CPIN, true}, {F::COPS, true}, {F::Force_OPS_Num, true},
       {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}, {F::mModemMaxHSDPASpeed, 3600}}}},
    {},
    NoRow::Unsupported};
// clang-format on

}  // namespace

// Defaults and tail are empty, so the MF332 row has to carry every setting, Modem_found 1
// included. Within it GDCONT_CID stands before the dial string derived from it. The table is built
// during static initialisation and should not be used before that is over.
const Procedure& ZTECatalogue() { return kZTE; }

}  // namespace Catalogue

// A ZTE device other than the MF332 ends in NoRow::Unsupported, for which RunCatalogue sets
// Modem_found 0, shows the message and asks the application to quit.
ProbeModem::CatalogueOutcome ProbeModem::GetZTEModem() { return RunCatalogue(Catalogue::ZTECatalogue()); }
