/*
 * Keeps the system's network services in a map by id, ties them to live interfaces and adds or
 * reactivates a service for a device. updateServices builds a new map from the dynamic store's
 * order, reusing known service objects, and swaps it in only when all went well. The addActive
 * methods run inside one preferences session: they look for a matching service, change or publish
 * one, commit, and return its id. The service map owns its services; the interface container owns
 * the interfaces that they point to.
 */
#include "VTNetPrefs.h"

#include "DeviceNodes.h"
#include "Exceptions.h"
#include "SCError.h"
#include "VTException.h"
#include "VTIfsNetContainer.h"
#include "VTPPPIfNet.h"
#include "VTSystemConfiguration.h"

#include <cstdio>
#include <memory>

using fnd::PlistValue;

VTNetPrefs* VTNetPrefs::mainInstance = nullptr;

namespace {

// File and line come from the caller, so the message names the catch that reported the failure.
void reportConfigureError(const char* text, const char* file, int line) {
    std::printf("In %s. line = %d. Fatal error: Configure service error: %s. SCError: %s\n", file, line, text,
                sc::SCErrorString(sc::SCError()));
}

// Runs `body` inside one preferences session. A failure it throws is reported and gives null; the
// session is closed on every path.
template <class Body>
const std::string* configureInSession(Body body) {
    auto* config = VTSystemConfiguration::getInstance();
    try {
        // Opening has its own try block: when it fails there is no session to close.
        config->open();
    } catch (const fnd::VTException& e) {
        reportConfigureError(e.what(), __FILE__, __LINE__);
        return nullptr;
    }
    try {
        const std::string* id = body();
        // A close that throws is reported like a failure of the body, so the result is null even
        // though the body finished.
        config->close();
        return id;
    } catch (const fnd::VTException& e) {
        reportConfigureError(e.what(), __FILE__, __LINE__);
        // A second failure while closing is swallowed, since the first has already been reported.
        try {
            config->close();
        } catch (const fnd::VTException&) {
        }
        return nullptr;
    }
}

}  // namespace

VTNetPrefs* VTNetPrefs::getInstance() {
    // The pointer is set only after construction succeeds, so a constructor that throws leaves
    // null and the next call tries again.
    if (!mainInstance) mainInstance = new VTNetPrefs;
    return mainInstance;
}

void VTNetPrefs::releaseInstance() {
    delete mainInstance;
    mainInstance = nullptr;
}

VTNetPrefs::VTNetPrefs() : interfaces(new VTIfsNetContainer), services(new ServiceMap) {
    try {
        // Asks for the configuration singleton early so that a failure shows up here. The
        // destructor does not run for a half-built object, hence the deletes by hand.
        VTSystemConfiguration::getInstance();
    } catch (...) {
        delete interfaces;
        delete services;
        throw;
    }
}

VTNetPrefs::VTNetPrefs(const VTNetPrefs&) { VT_THROW("Copy constructor not supported for VTNetPrefs class"); }

VTNetPrefs& VTNetPrefs::operator=(const VTNetPrefs&) { VT_THROW("Operator '=' not supported for VTNetPrefs class"); }

VTNetPrefs::~VTNetPrefs() {
    delete interfaces;
    clear();
}

bool VTNetPrefs::updateServices() {
    auto* fresh = new ServiceMap;
    try {
        // Destroys the previous interface objects, so services must be tied to the new ones below.
        interfaces->updateNetworkIfs();
        const PlistValue order = VTSystemConfiguration::getInstance()->copyServicesOrderFromDynamicStore();
        for (const PlistValue& item : order.arrayValue()) {
            if (!item.isString() || fresh->count(item.stringValue())) continue;  // a repeated id keeps its first entry
            const std::string& id = item.stringValue();
            VTNetService* service = nullptr;
            if (services) {
                auto kept = services->find(id);
                if (kept != services->end()) {
                    service = kept->second;
                    // Taken out of the old map so that the final clear does not delete a service
                    // the new map holds. With A and B known and an order of B, C, B, service B is
                    // reused, C is built, the second B is skipped and A is deleted at the end.
                    services->erase(kept);
                    // The old interface object is already gone; the link stays null unless one is
                    // found below.
                    service->setNetInterface(nullptr);
                }
            }
            if (!service) service = new VTNetService(id);
            // Stored before the dynamic-store reads, so that if one throws, the handler below
            // finds this service in the new map.
            fresh->emplace(id, service);
            auto interfaceName = service->copyInterfaceNameFromDynamicStore();
            VTIfNet* interface = interfaceName ? (*interfaces)[interfaceName->c_str()] : nullptr;
            if (!interface) continue;
            service->setNetInterface(interface);
            if (!interface->isPPPIf()) continue;
            if (auto device = service->copyDeviceNameFromDynamicStore()) {
                // The cast holds because the container builds a plain VTIfNet only for records
                // without the point-to-point flag.
                auto* ppp = static_cast<VTPPPIfNet*>(interface);
                ppp->setPPPDeviceName(device->c_str());
                ppp->setServiceID(id);
            }
        }
    } catch (const fnd::VTException& e) {
        std::printf("Fatal error: Build services map error: %s. SCError: %s\n", e.what(),
                    sc::SCErrorString(sc::SCError()));
        // Services taken over into the new map go back to the current one.
        for (auto& [id, service] : *fresh) {
            // Services built during the failed run join the current map too. Without a current
            // map, or when it already has the id, the service is deleted, because the new map is
            // thrown away.
            if (services && !services->count(id))
                services->emplace(id, service);
            else
                delete service;
        }
        delete fresh;
        return false;
    }
    // Deletes the iterator and the services that the new order no longer names; pointers to those
    // become invalid, while pointers to reused services stay good.
    clear();
    services = fresh;
    return true;
}

VTNetService* VTNetPrefs::operator[](const std::string& serviceId) {
    if (!services) return nullptr;
    auto it = services->find(serviceId);
    return it == services->end() ? nullptr : it->second;
}

VTNetPrefs::Iterator* VTNetPrefs::iterator() {
    delete lastIterator;
    // The iterator refers to the current map, so it must not be used after updateServices or clear
    // has replaced that map.
    lastIterator = services ? new Iterator(*services) : nullptr;
    return lastIterator;
}

VTNetService* VTNetPrefs::findService(const VTServiceFinderAbstract& finder) {
    if (!services) return nullptr;
    // Services are tried in the order of their ids, not in the system's service order, and the
    // first match wins.
    for (auto& [id, service] : *services)
        if (finder.compare(*service)) return service;
    return nullptr;
}

VTNetService* VTNetPrefs::findServiceByDeviceName(const std::string& deviceName) {
    const PlistValue name(deviceName);
    return findService(VTServiceFinder<VTCFType>(VTCFType(&name), &VTNetService::getDeviceName));
}

VTNetService* VTNetPrefs::findServiceByDeviceNameAndUsrDefName(const std::string& deviceName,
                                                               const std::string* userDefinedName) {
    const PlistValue name(deviceName);
    const PlistValue userName(userDefinedName ? *userDefinedName : std::string());
    // A null user name becomes an empty VTCFType, which equals only another empty one. It
    // therefore differs from a name that is set to an empty text.
    return findService(VTServiceMultiFinder<VTCFType, VTServiceFinder<VTCFType>>(
        VTCFType(&name), &VTNetService::getDeviceName, VTCFType(userDefinedName ? &userName : nullptr),
        &VTNetService::getUserDefinedName));
}

VTNetService* VTNetPrefs::findServiceBySignature() {
    const PlistValue signature(kSignature);
    return findService(VTServiceFinder<VTCFType>(VTCFType(&signature), &VTNetService::getInterfaceUserDefinedName));
}

void VTNetPrefs::clear() {
    delete lastIterator;
    lastIterator = nullptr;
    if (!services) return;
    for (auto& [id, service] : *services) delete service;
    delete services;
    services = nullptr;
}

bool VTNetPrefs::isSerialDeviceExists(const std::string& deviceName) {
    // Only a port name that resolves to a serial line counts (see sc::serialDevicePath).
    return sc::serialDevicePath(deviceName).has_value();
}

VTNetServiceInterfaceTypes VTNetPrefs::defineServiceInterfaceTypeForDevice(const std::string& deviceName) {
    // The serial check comes first because a serial port has no entry among the network
    // interfaces.
    if (isSerialDeviceExists(deviceName)) return VTNetServiceInterfaceTypeSerialModem;
    if (!(*interfaces)[deviceName.c_str()]) return VTNetServiceInterfaceTypeUnknown;
    // Only the prefix counts: "en0" and "enp3s0" are both taken as Ethernet, while "eth0" reaches
    // the warning and stays unknown.
    if (deviceName.rfind("en", 0) == 0) return VTNetServiceInterfaceTypeEthernet;
    if (deviceName.rfind("fw", 0) == 0) return VTNetServiceInterfaceTypeFireWire;
    std::fprintf(stderr, "Warning. Unknown unterface type. In %s, line %d.\n", __FILE__, __LINE__);
    return VTNetServiceInterfaceTypeUnknown;
}

VTNetService* VTNetPrefs::createServiceForDevice(const std::string& deviceName) {
    // The caller owns the result; if the device name is refused, the service is freed before the
    // exception goes on.
    auto* service = new VTNetService(defineServiceInterfaceTypeForDevice(deviceName));
    try {
        service->setDeviceName(deviceName);
    } catch (...) {
        delete service;
        throw;
    }
    return service;
}

void VTNetPrefs::scAddService(VTNetService* service) {
    auto* config = VTSystemConfiguration::getInstance();
    PlistValue order = config->scCopyServicesOrder();
    auto& items = order.arrayRef();
    // The new service goes to the front: an order of A, B becomes C, A, B.
    items.insert(items.begin(), PlistValue(service->getUUID()));
    service->scPublish();
    config->scAddLinkToService(service->getUUID());
    config->scChangeServicesOrder(order);
    // The map takes the service only after the system calls have succeeded. If one of them throws,
    // the service still belongs to the caller, whose unique_ptr frees it.
    if (!services) services = new ServiceMap;
    auto it = services->find(service->getUUID());
    if (it != services->end()) {
        // A different object under the same id is replaced and deleted; adding the same object
        // again must not free it.
        if (it->second != service) delete it->second;
        it->second = service;
    } else {
        services->emplace(service->getUUID(), service);
    }
}

const std::string* VTNetPrefs::addActiveServiceForDevice(const std::string& deviceName,
                                                         const std::string* userDefinedName) {
    return configureInSession([&]() -> const std::string* {
        auto* config = VTSystemConfiguration::getInstance();
        VTNetService* service = findServiceByDeviceName(deviceName);
        // The services known here may be older than the system's: a restarted daemon knows none.
        if (!service && updateServices()) service = findServiceByDeviceName(deviceName);
        if (!service) {
            std::unique_ptr<VTNetService> created(new VTNetService(defineServiceInterfaceTypeForDevice(deviceName)));
            created->setDeviceName(deviceName);
            // The user-defined name is used only for a new service; one that is found keeps its
            // own.
            if (userDefinedName) created->setUserDefinedName(*userDefinedName);
            scAddService(created.get());
            service = created.release();  // the map owns it now
            config->commit();
        } else if (!service->isActive()) {
            if (!service->activate()) VT_THROW("Activate service failed");
            config->commit();
        }
        // Points into the service object itself, so the id is valid only while the map keeps that
        // service; copy it to hold it longer.
        return &service->getUUID();
    });
}

const std::string* VTNetPrefs::addActiveServiceForDeviceUsingConfProvider(const std::string& deviceName,
                                                                          VTSCServiceConfiguratorAbstract* provider) {
    return configureInSession([&]() -> const std::string* {
        std::unique_ptr<VTNetService> fresh(createServiceForDevice(deviceName));
        // A failed configuration only warns; the service goes on with whatever the provider had
        // set.
        if (provider && !provider->configureService(fresh.get()))
            std::fprintf(stderr, "Warning. Connfigure new service failed. In %s, line %d.\n", __FILE__, __LINE__);
        // Marks the service so that a later call can recognise it through findServiceBySignature,
        // even under another device name.
        fresh->setInterfaceUserDefinedName(kSignature);
        const PlistValue* userName = fresh->getUserDefinedName();
        const std::string userNameText = userName ? userName->stringValue() : std::string();
        // The closest match is tried first: device and user name together, then the signature,
        // then the device alone. Trying the device first could overwrite a differently named
        // service on the same device.
        VTNetService* found = findServiceByDeviceNameAndUsrDefName(deviceName, userName ? &userNameText : nullptr);
        if (!found) found = findServiceBySignature();
        if (!found) found = findServiceByDeviceName(deviceName);
        // A match takes over the new settings in place, so the object in the map remains and the
        // temporary one is freed on return.
        if (found) {
            *found = *fresh;
        } else {
            scAddService(fresh.get());
            found = fresh.release();  // the map owns it now
        }
        VTSystemConfiguration::getInstance()->commit();
        return &found->getUUID();
    });
}
