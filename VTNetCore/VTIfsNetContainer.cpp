/*
 * Fetches the kernel's interface list into one dump and builds named interface objects that point
 * into it. updateNetworkIfs discards the old objects and dump, fetches anew and keeps what
 * ifFilter lets through. Between rebuilds, updateStat refetches the dump and has the interfaces
 * find their records again before it returns a sample. The dump must therefore outlive the
 * interfaces, and a refetch through my_sysctl must be followed by fireIfUpdate on those still in
 * use.
 */
#include "VTIfsNetContainer.h"

#include "Exceptions.h"
#include "PppMessages.h"
#include "VTIfStat.h"
#include "VTPPPIfNet.h"

#include <net/if.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Pseudo-interfaces that never carry a service: the loopback and the kernel's fallback tunnels.
constexpr const char* kFilteredNames[] = {"LOOPBACK", "gif0",    "stf0",    "sit0",    "tunl0",    "ip6tnl0",
                                          "gre0",     "gretap0", "erspan0", "ip_vti0", "ip6_vti0", "ip6gre0"};

}  // namespace

VTIfsNetContainer::VTIfsNetContainer() { sockPPPInit(); }

VTIfsNetContainer::VTIfsNetContainer(const VTIfsNetContainer&) {
    VT_THROW("Copy constructor not supported for VTIfsNetContainer class");
}

VTIfsNetContainer& VTIfsNetContainer::operator=(const VTIfsNetContainer&) {
    VT_THROW("Operstor '=' not supported for VTIfsNetContainer class");
}

VTIfsNetContainer::~VTIfsNetContainer() {
    if (controllerSocket >= 0) ::close(controllerSocket);
    clear();
}

int VTIfsNetContainer::sockPPPInit() {
    // Connects once and then hands out the same socket; after a failure the next call tries again.
    if (controllerSocket >= 0) return controllerSocket;
    controllerSocket = sc::connectToPppController();
    if (controllerSocket < 0)
        std::fprintf(stderr, "Unable to establish socket for pppconfd. Abort: %s\n", std::strerror(errno));
    return controllerSocket;
}

const sc::InterfaceDump* VTIfsNetContainer::my_sysctl() {
    // The dump object is reused, so its address stays the same while its records are replaced.
    if (!dump) dump = new sc::InterfaceDump;
    if (!dump->fetch()) VT_THROW("Fatal system error. Can not get system information (sysctl).\n");
    interfaceCount = int(dump->records().size());
    return dump;
}

const sc::InterfaceRecord* VTIfsNetContainer::findIf(const sc::InterfaceDump& d, int position) {
    // With three records the positions 0 to 2 are valid; others give null.
    if (position < 0 || std::size_t(position) >= d.records().size()) return nullptr;
    return &d.records()[std::size_t(position)];
}

int VTIfsNetContainer::getBSDIfCount() {
    // A count of -1 means nothing has been fetched since construction or the last clear.
    if (interfaceCount < 0 || !dump) my_sysctl();
    return interfaceCount;
}

VTIfNet* VTIfsNetContainer::getIf(int position) {
    if (!dump) my_sysctl();
    const sc::InterfaceRecord* record = findIf(*dump, position);
    // The flag tested here is the one VTIfNet::isPPPIf reads, which lets callers cast on its
    // answer. A missing record goes on to the VTIfNet constructor, which throws when it finds
    // none.
    if (record && (record->flags & IFF_POINTOPOINT))
        return new VTPPPIfNet(sockPPPInit(), dump, uint16_t(position), _updateStatCallback, this);
    return new VTIfNet(dump, uint16_t(position), _updateStatCallback, this);
}

const sc::InterfaceRecord* VTIfsNetContainer::getIfData(int position) {
    if (position < 0 || position >= getBSDIfCount())
        VT_THROW(fnd::format("Interface with index '%d' doesn't exists.\n", position));
    return findIf(*dump, position);
}

bool VTIfsNetContainer::ifFilter(VTIfNet* interface) {
    const char* name = interface ? interface->getIfName() : nullptr;
    // An interface without a name cannot be a map key, so it is refused as well.
    if (!name) return false;
    for (const char* filtered : kFilteredNames)
        if (std::strcmp(name, filtered) == 0) return false;
    return true;
}

int VTIfsNetContainer::updateNetworkIfs() {
    // Clearing resets the count to -1, which makes getBSDIfCount below fetch a fresh dump.
    // Pointers obtained earlier from operator[] are dead after this.
    clear();
    interfaces = new IfMap;
    const int count = getBSDIfCount();
    for (int position = 0; position < count; ++position) {
        VTIfNet* interface = getIf(position);
        // The map takes ownership only when the insertion succeeds; a filtered interface or a
        // second one of the same name falls through and is deleted.
        if (ifFilter(interface) && interfaces->emplace(interface->getIfName(), interface).second) continue;
        delete interface;
    }
    // Counts the kernel's records, including those filtered out; getIfCount gives the number kept.
    return count;
}

int VTIfsNetContainer::getIfCount() const { return interfaces ? int(interfaces->size()) : 0; }

VTIfsNetContainer::Iterator* VTIfsNetContainer::iterator() {
    delete lastIterator;
    lastIterator = interfaces ? new Iterator(*interfaces) : nullptr;
    return lastIterator;
}

VTIfNet* VTIfsNetContainer::operator[](int i) {
    if (!interfaces || i < 0 || std::size_t(i) >= interfaces->size()) return nullptr;
    // Walks the map from its start, so index order is name order and may shift after a rebuild.
    return std::next(interfaces->begin(), i)->second;
}

VTIfNet* VTIfsNetContainer::operator[](const char* name) {
    if (!interfaces || !name) return nullptr;
    auto it = interfaces->find(name);
    return it == interfaces->end() ? nullptr : it->second;
}

VTIfStat* VTIfsNetContainer::updateStat(VTIfNet* interface) {
    my_sysctl();
    // The refreshed dump is a new list: every kept interface finds its record again.
    bool kept = false;
    if (interfaces)
        for (auto& [name, each] : *interfaces) {
            each->fireIfUpdate(dump);
            kept = kept || each == interface;
        }
    // An interface made by getIf belongs to its caller and is not in the map, so it is refreshed
    // separately.
    if (!kept) interface->fireIfUpdate(dump);
    return interface->buildIfStat();
}

VTIfStat* VTIfsNetContainer::_updateStatCallback(VTIfsNetContainer* container, VTIfNet* interface) {
    return container->updateStat(interface);
}

void VTIfsNetContainer::clearIfMap() {
    if (!interfaces) return;
    for (auto& [name, interface] : *interfaces) delete interface;
    delete interfaces;
    interfaces = nullptr;
}

void VTIfsNetContainer::clear() {
    // The iterator refers to the map and the interfaces point into the dump, so they go in this
    // order: iterator, interfaces, dump.
    delete lastIterator;
    lastIterator = nullptr;
    clearIfMap();
    delete dump;
    dump = nullptr;
    interfaceCount = -1;
}
