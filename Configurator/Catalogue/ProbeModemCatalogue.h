#pragma once
// The device catalogue's procedures of modem probing: one per maker or device group,
// each turning BRAND, MODEL, FIRMWARE and the port name into the modem parameter set,
// and the shared exit for a device that is not supported.
//
// Each procedure works on a copy of the set and writes it back only when the device is
// recognised: an unsupported device gets one message and one quit with Modem_found 0,
// and an error (raised to the caller) leaves the set as it was.
#include "CatalogueRow.h"

#include <QString>
#include <functional>

namespace ProbeModem {

using Catalogue::CatalogueOutcome;

CatalogueOutcome GetHuaweiModem();
CatalogueOutcome GetZTEModem();
CatalogueOutcome GetSierraModem();
CatalogueOutcome GetNovatelModem();
CatalogueOutcome GetOstranModemGRP1();
CatalogueOutcome GetOstranModemGRP2();
CatalogueOutcome GetOstranModemGRP3();
CatalogueOutcome GetBandLuxeModem();
CatalogueOutcome GetAlcatelModem();
CatalogueOutcome GetSiemensModem();
CatalogueOutcome GetNokiaModem();
CatalogueOutcome GetMotorolaModem();
CatalogueOutcome GetSamsungModem();
CatalogueOutcome GetLGModem();
CatalogueOutcome GetPhilipsModem();
CatalogueOutcome GetPanasonicModem();
CatalogueOutcome GetNECModem();
CatalogueOutcome GetSENDoModem();
CatalogueOutcome GetTelitModem();
// Also puts a new Kessin receive filter in place, on every call.
CatalogueOutcome GetKessinModem();

// The row of the device database "mtdb.rsd" (in GlobalsAndUtils::Ordner_Specific) of
// this brand whose recognition text MODEL contains, written into the set; false, with
// nothing written, when no row fits or the file or its table cannot be read.
bool make_ModemParametersWithDB(const QString& brand, ModemParameterSet& set);

// Shows text 402 (the device is not supported) and asks the application to quit with
// exit code 0.
void showmsgBoxUnkownModemFoundAndQuit();

// Runs a procedure's body on the captured set: commits it when recognised; on
// Unsupported sets Modem_found 0 and takes the shared exit once.
CatalogueOutcome RunCatalogue(const std::function<CatalogueOutcome(ModemParameterSet&)>& body);
// The same for a procedure that is a table alone.
CatalogueOutcome RunCatalogue(const Catalogue::Procedure& procedure);

}  // namespace ProbeModem
