/*
 * Gathers the address of every maker's procedure in one new vector, so that checks can walk all
 * the tables. The pointers are not owned by the caller, and a maker added to the header needs an
 * entry here too.
 */
#include "CatalogueTables.h"

namespace Catalogue {

std::vector<const Procedure*> AllCatalogues() {
    return {&HuaweiCatalogue(),     &ZTECatalogue(),        &SierraCatalogue(),     &NovatelCatalogue(),
            &OstranGRP1Catalogue(), &OstranGRP2Catalogue(), &OstranGRP3Catalogue(), &BandLuxeCatalogue(),
            &AlcatelCatalogue(),    &SiemensCatalogue(),    &NokiaCatalogue(),      &MotorolaCatalogue(),
            &SamsungCatalogue(),    &LGCatalogue(),         &PhilipsCatalogue(),    &PanasonicCatalogue(),
            &NECCatalogue(),        &SENDOCatalogue(),      &TelitCatalogue(),      &KessinCatalogue()};
}

}  // namespace Catalogue
