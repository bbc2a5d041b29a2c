// Sierra Wireless AirCards and the MC87xx modules.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// Every row writes these after its own columns; none of them is written twice.
// clang-format off
const Writes kSierraCommon{
    {F::ModemInitString, "V1"}, {F::Modem_Baud, "115200"}, {F::Force_OPS_Num, true}, {F::XOn, true},
    {F::CTS, true}, {F::DTR, true}, {F::COPS, true}, {F::MGF, "1"}, {F::Modem_found, 1},
    {F::GDCONT_CID, "1"}, Compute(F::GDIAL, Derived::DialFromCid), {F::GDCONT_PDP_Type, "IP"},
    {F::GDCONT_PDP_ADDR, "0.0.0.0"}, {F::GDCONT_D_COMP, "0"}, {F::GDCONT_H_COMP, "0"},
    Qos(F::GQMIN, {3, 4, 5, 9, 19}), Qos(F::GQREQ, {3, 4, 5, 9, 19})};
// For the rows from AC850 on; AC750 and AC775 write another ModemTyp and their own index_list
// instead. The mask has bits 17 to 20 set, which keeps it below the limit of 1 << 21 that the
// invariants test checks.
const Writes k3G{{F::ModemTyp, DeviceFamily::SierraWireless3G}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}, {F::Roaming, true},
                 ConvertToList(0x1e0000)};
// clang-format on
const Writes kAircard875{DeviceKey("DEVICE_SIERRA_WIRELESS_AIRCARD_875"), {F::CSQ, true}};

// Built during static initialisation from copies of the three lists above, which have to stay
// defined before it, because objects of one file are initialised in order of definition. The group
// rows "3-5" and "9-12" carry no writes and no tail; their members do, so kSierraCommon is applied
// once. AC881E also contains AC881, so row 9 has to precede row 11, and row 12 takes what is left
// of the group, the plain AC880. Group "3-5" also requires the SIERRA brand, after which its
// members look for the digits alone.
const Procedure kSierra{
    QStringLiteral("Sierra Wireless"),
    {},
    {
        // clang-format off
        {"1", Has("AC750"),
         {{F::Modem_Name, "Sierra Wireless AC750"}, DeviceKey("DEVICE_SIERRA_WIRELESS_AC750"), {F::ModemTyp, DeviceFamily::KessinDataCard},
          {F::GSM_Typ, "GPRS"}, {F::CSQ, true}, {F::index_list, "0;10;17"}},
         {}, kSierraCommon},
        {"2", Has("AC775"),
         {{F::Modem_Name, "Sierra Wireless AC775"}, DeviceKey("DEVICE_SIERRA_WIRELESS_AC775"), {F::ModemTyp, DeviceFamily::KessinDataCard},
          {F::GSM_Typ, "GPRS&EDGE"}, {F::CSQ, true}, {F::Roaming, true}, {F::index_list, "0;10;17"}},
         {}, kSierraCommon},
        {"3-5", AllOf({HasAny({"AC850", "AC860", "AC875"}), AnyOf(Source::BRAND, {"SIERRA"})}),
         {},
         {
             {"3", Has("850"),
              Join({{F::Modem_Name, "Sierra Wireless AC850"}, DeviceKey("DEVICE_SIERRA_WIRELESS_AC850"),
                    {F::CSQ, true}}, k3G), {}, kSierraCommon},
             {"4", Has("860"),
              Join({{F::Modem_Name, "Sierra Wireless AC860"}, DeviceKey("DEVICE_SIERRA_WIRELESS_AC860"),
                    {F::CSQ, true}}, k3G), {}, kSierraCommon},
             {"5", Has("875"),
              Join({{F::OPS_Count_max, 120}, {F::Modem_Name, "Sierra Wireless AC875"}, {F::mModemMaxHSDPASpeed, 3600}},
                   kAircard875, k3G), {}, kSierraCommon},
         }},
        {"6", Has("MC8755"),
         Join({{F::Modem_Name, "Sierra Wireless Aircard USB-Modem (8755)"}, {F::mModemMaxHSDPASpeed, 1800}},
              kAircard875, k3G), {}, kSierraCommon},
        {"7", Has("MC8775"),
         Join({{F::Modem_Name, "Sierra Wireless AirCard 875U"}, {F::mModemMaxHSDPASpeed, 3600}}, kAircard875, k3G),
         {}, kSierraCommon},
        {"8", Has("MC8781"),
         Join({{F::Modem_Name, "Sierra Wireless AirCard 881U"}, DeviceKey("DEVICE_SIERRA_WIRELESS_AIRCARD_875"),
               {F::mModemMaxHSDPASpeed, 3600}, {F::CSQ, false}}, k3G), {}, kSierraCommon},
        {"9-12", HasAny({"AC880", "AC881"}),
         {},
         {
             {"9", Has("AC881E"),
              Join({{F::Modem_Name, "Sierra Wireless AirCard 881E"}, {F::mModemMaxHSDPASpeed, 3600}}, kAircard875, k3G),
              {}, kSierraCommon},
             {"10", Has("AC880E"),
              Join({{F::Modem_Name, "Sierra Wireless AirCard 880E"}, {F::mModemMaxHSDPASpeed, 3600}}, kAircard875, k3G),
              {}, kSierraCommon},
             {"11", Has("AC881"),
              Join({{F::Modem_Name, "Sierra Wireless AirCard 881"}, {F::mModemMaxHSDPASpeed, 3600}}, kAircard875, k3G),
              {}, kSierraCommon},
             {"12", Always(),
              Join({{F::Modem_Name, "Sierra Wireless AirCard 880"}, {F::mModemMaxHSDPASpeed, 3600}}, kAircard875, k3G),
              {}, kSierraCommon},
         }},
        // clang-format on
    },
    {},
    NoRow::NothingWritten};

}  // namespace

// The table is an object of namespace scope, not a function-local static as for Samsung, so call
// this once static initialisation is over and not from another file's initialiser.
const Procedure& SierraCatalogue() { return kSierra; }

}  // namespace Catalogue

// For the SIERRA brand and an AC875, the set committed here holds the AIRCARD_875 device key,
// OPS_Count_max 120, an HSDPA speed of 3600 and CSQ true, followed by the common values such as
// 115200 baud.
ProbeModem::CatalogueOutcome ProbeModem::GetSierraModem() { return RunCatalogue(Catalogue::SierraCatalogue()); }
