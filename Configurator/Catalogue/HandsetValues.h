#pragma once
// Value blocks that the phone makers' tables share.
#include "CatalogueRow.h"

namespace Catalogue {

// Context 1 dialled as "*99***1#", type "IP", address "0.0.0.0", compressions "0".
const Writes& StandardPdpContext();
// The same context with empty address and compression texts.
const Writes& StandardPdpContextEmptyAddress();
// Minimum (2,4,3,9,1) and requested (2,4,3,9,10) quality of service.
const Writes& StandardQosClasses();
// "*99#", context 1, "IP", "0.0.0.0", compressions "0" and the standard classes, in that order.
const Writes& StandardPacketDataValues();

}  // namespace Catalogue
