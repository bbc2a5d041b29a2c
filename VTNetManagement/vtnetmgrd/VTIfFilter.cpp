/*
 * The chain asks about activity first, then the name; the first refusal ends it.
 */
#include "VTIfFilter.h"

#include "VTIfNet.h"

#include <cstring>

bool VTIfActiveFilter::filter(VTIfNet* net) { return net->isActive() && passOn(net); }

bool VTIfEthernetFilter::filter(VTIfNet* net) {
    const char* name = net->getIfName();
    // A missing name is refused too; "enp3s0" fails, "ppp0" goes on.
    if (!name || std::strncmp(name, "en", 2) == 0) return false;
    return passOn(net);
}

VTIfFilterFactory::VTIfFilterFactory()
    : head_(std::make_unique<VTIfActiveFilter>(
          std::make_unique<VTIfEthernetFilter>(std::make_unique<VTIfPreferencesFilter>()))) {}
