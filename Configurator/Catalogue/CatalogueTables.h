#pragma once
// The maker tables of the catalogue, for the procedures that run them and for the
// checks over every row.
#include "CatalogueRow.h"

#include <vector>

namespace Catalogue {

const Procedure& HuaweiCatalogue();
const Procedure& ZTECatalogue();
const Procedure& SierraCatalogue();
const Procedure& NovatelCatalogue();
const Procedure& OstranGRP1Catalogue();
const Procedure& OstranGRP2Catalogue();
const Procedure& OstranGRP3Catalogue();
// Maker defaults written before the device database lookup.
const Procedure& BandLuxeCatalogue();
const Procedure& AlcatelCatalogue();
const Procedure& SiemensCatalogue();
const Procedure& NokiaCatalogue();
const Procedure& MotorolaCatalogue();
const Procedure& SamsungCatalogue();
const Procedure& LGCatalogue();
const Procedure& PhilipsCatalogue();
const Procedure& PanasonicCatalogue();
const Procedure& NECCatalogue();
const Procedure& SENDOCatalogue();
const Procedure& TelitCatalogue();
const Procedure& KessinCatalogue();

std::vector<const Procedure*> AllCatalogues();

}  // namespace Catalogue
