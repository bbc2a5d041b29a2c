/*
 * Keeps one process-wide session with the system's network configuration. Edits go through a
 * locked preferences session: open() takes the lock, the path methods read and change values,
 * commit() stores and applies them, and the last close() unlocks. Live state comes from the
 * dynamic store, whose change notices arrive on a run loop and pass through scFireChangeCfg() and
 * updateConfig() to the registered handler. The methods that need the current set throw when no
 * preferences session is open, while the reads and writes of service values report null or false.
 */
#include "VTSystemConfiguration.h"

#include "DynamicStore.h"
#include "Exceptions.h"
#include "Preferences.h"
#include "RunLoop.h"
#include "SCError.h"
#include "SCSchemaDefinitions.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTNetCfgHandler.h"
#include "VTRegistrationCore.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using fnd::PlistValue;

namespace {

constexpr const char* kBundleId = "veltrane.vtnetcore";
constexpr const char* kSessionName = "VTNetCore";

// The library's own resources: SKL_VTNETCORE_RESOURCES, else the framework beside the program that
// holds this code in the installed suite or the build's bundles, else the folder the build lays out.
void registerOwnBundle() {
    // An existing registration wins, so this can run before every resource read at little cost.
    if (fnd::Bundle::withIdentifier(kBundleId)) return;
    // The function's own address tells the lookup which loaded module holds this code.
    fnd::Bundle::registerBundle(
        kBundleId,
        fnd::environmentSetting("SKL_VTNETCORE_RESOURCES",
                                fnd::frameworkResourcesOf("VTNetCore", reinterpret_cast<void*>(&registerOwnBundle),
                                                          SKL_VTNETCORE_RESOURCES_DIR)));
}

}  // namespace

VTSystemConfiguration* VTSystemConfiguration::mainInstance = nullptr;

// The instance is published only after it has connected. If connecting throws, the half-made
// object is deleted and mainInstance stays null, so the next call starts again.
VTSystemConfiguration* VTSystemConfiguration::getInstance() {
    if (!mainInstance) {
        auto* instance = new VTSystemConfiguration;
        try {
            instance->scConnectToDynamicStore();
        } catch (...) {
            delete instance;
            throw;
        }
        mainInstance = instance;
    }
    return mainInstance;
}

// Pointers handed out by getInstance() dangle after this; the next getInstance() builds and
// connects a new object. Calling it with no instance does nothing.
void VTSystemConfiguration::releaseInstance() {
    delete mainInstance;
    mainInstance = nullptr;
}

VTSystemConfiguration::VTSystemConfiguration() = default;

VTSystemConfiguration::VTSystemConfiguration(const VTSystemConfiguration&) { VT_THROW("Not supported"); }

VTSystemConfiguration& VTSystemConfiguration::operator=(const VTSystemConfiguration&) { VT_THROW("Not supported"); }

VTSystemConfiguration::~VTSystemConfiguration() {
    // The store's callback holds a raw pointer to this object, so the store goes before anything
    // else is torn down.
    dynamicStore.reset();  // also leaves the run loop
    if (preferences) {
        // Forces the nesting down to the last level: with 3 opens outstanding, a plain close()
        // would only count down to 2 and leave the lock held.
        openCount = 1;
        try {
            close();
        } catch (const fnd::VTException&) {
        }
    }
}

PlistValue VTSystemConfiguration::copyResourceDataFromBundle(const std::string& bundleId,
                                                             const std::string& resourceName) {
    registerOwnBundle();
    const fnd::Bundle* bundle = fnd::Bundle::withIdentifier(bundleId);
    if (!bundle) VT_THROW("Error get resource data. Bundle is unavailable");
    const std::string path = bundle->resourcePath(resourceName);
    if (path.empty()) VT_THROW("Resource not found in the bundle");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // An empty resource fails here too, because inserting a stream buffer that yields no
    // characters sets the stream's fail state.
    if (!(in && content << in.rdbuf())) VT_THROW("Error get data of the resource");
    return PlistValue::data(content.str());
}

PlistValue VTSystemConfiguration::copyResourceData(const std::string& resourceName) {
    return copyResourceDataFromBundle(kBundleId, resourceName);
}

PlistValue VTSystemConfiguration::copyPropertyListFromData(const PlistValue& data) {
    std::string error;
    auto value = PlistValue::fromData(data.stringValue(), &error);
    if (!value) {
        // The parser's own message goes to stderr, as the exception carries only a fixed text.
        std::fprintf(stderr, "%s\n", error.c_str());
        VT_THROW("Error create property list from XML Data");
    }
    return *value;
}

PlistValue VTSystemConfiguration::copyResourcePropertyList(const std::string& resourceName) {
    return copyPropertyListFromData(copyResourceData(resourceName));
}

// Exact keys; the per-interface and per-service entries are watched through
// getMonitoredPatterns(). updateConfig() tells three of these apart, and State:/Network/Service
// takes its fallback.
std::vector<std::string> VTSystemConfiguration::getMonitoredKeys() {
    return {"State:/Network/Global/IPv4", "Setup:/Network/Global/IPv4", "State:/Network/Interface",
            "State:/Network/Service"};
}

std::vector<std::string> VTSystemConfiguration::getMonitoredPatterns() {
    return {"State:/Network/Interface/*/Link", "State:/Network/Interface/*/IPv4", "State:/Network/Service/*/PPP/Status",
            "State:/Network/Service/*/IPv4"};
}

// Nested calls share one session and one lock, and each needs its own close(). Two opens give a
// count of 2; the first close() leaves 1 and keeps the session, the second unlocks and drops it.
sc::Preferences* VTSystemConfiguration::open() {
    if (preferences) {
        ++openCount;
        return preferences.get();
    }
    auto session = std::make_unique<sc::Preferences>(kSessionName);
    if (!session->isValid()) VT_THROW("open: Error initiate access to the per-system set of configuration preferences");
    if (!session->lock(true)) VT_THROW("open: Error obtain lock for SC preferences");
    // The member is set only once the lock is held, so a failed open leaves no session and the
    // count as it was.
    preferences = std::move(session);
    openCount = 1;
    return preferences.get();
}

bool VTSystemConfiguration::commit() {
    if (!preferences) return false;
    if (!preferences->commit()) VT_THROW("commit: Error commit changes to the persistent storage");
    // Storing comes first, so when apply() fails the exception arrives with the changes already
    // committed.
    if (!preferences->apply()) VT_THROW("commit: Error apply changes to the active configuration");
    return true;
}

void VTSystemConfiguration::close() {
    --openCount;
    if (preferences && openCount == 0) {
        if (!preferences->unlock()) VT_THROW("close: Error unlock preferences");
        preferences.reset();
    }
    // A close() without an open() takes the count from 0 to -1; resetting it keeps the next open
    // and close in step.
    if (openCount < 0) openCount = 0;
}

// A null section names the service's root entry, which scAddLinkToService() uses as the link's
// target.
std::string VTSystemConfiguration::createPathForServiceValue(const std::string& serviceId, const char* section) {
    std::string path = std::string("/") + sc::kSCPrefNetworkServices + "/" + serviceId;
    if (section) path += std::string("/") + section;
    return path;
}

// Returns a pointer into lastReadValue, not into the session. Each call clears that copy first,
// even one that finds nothing, so the result holds only until the next call. A null key returns
// the whole section.
const PlistValue* VTSystemConfiguration::scGetServiceValueWithPathComponents(const std::string& serviceId,
                                                                             const char* section, const char* key) {
    lastReadValue.reset();
    if (!preferences) return nullptr;
    const PlistValue* value = preferences->pathGetValue(createPathForServiceValue(serviceId, section));
    if (value && key) value = value->find(key);
    if (!value) return nullptr;
    lastReadValue = *value;
    return &*lastReadValue;
}

// Without a key the value replaces the whole section. With a key the section must already be a
// dictionary: it is copied, one entry is changed and the copy is written back, so the other
// entries survive.
bool VTSystemConfiguration::scSetServiceValueWithPathComponents(const std::string& serviceId, const char* section,
                                                                const char* key, const PlistValue* value) {
    if (!value) {
        std::fprintf(stderr, "Invalid service value\n");
        return false;
    }
    if (!preferences) return false;
    const std::string path = createPathForServiceValue(serviceId, section);
    if (!key) return preferences->pathSetValue(path, *value);
    const PlistValue* existing = preferences->pathGetValue(path);
    if (!existing || !existing->isDictionary()) return false;
    PlistValue copy = *existing;
    copy.set(key, *value);
    return preferences->pathSetValue(path, copy);
}

// Throws when no session is open, which is why its callers use preferences afterwards without a
// check of their own.
std::string VTSystemConfiguration::currentSetPath() {
    const PlistValue* set = preferences ? preferences->getValue(sc::kSCPrefCurrentSet) : nullptr;
    if (!set || !set->isString() || set->stringValue().empty()) VT_THROW("Error retrieve current set path");
    return set->stringValue();
}

namespace {
// For a set "/Sets/A" this gives "/Sets/A/Network/Global/IPv4".
std::string orderPath(const std::string& set) {
    return set + "/" + sc::kSCCompNetwork + "/" + sc::kSCCompGlobal + "/" + sc::kSCEntNetIPv4;
}
}  // namespace

// A set with no order yet reads as an empty array, whereas copyServicesOrderFromDynamicStore()
// throws when the order is missing.
PlistValue VTSystemConfiguration::scCopyServicesOrder() {
    const std::string set = currentSetPath();
    const PlistValue* global = preferences->pathGetValue(orderPath(set));
    const PlistValue* order = global ? global->find(sc::kSCPropNetServiceOrder) : nullptr;
    return order && order->isArray() ? *order : PlistValue::array();
}

bool VTSystemConfiguration::scChangeServicesOrder(const PlistValue& order) {
    const std::string path = orderPath(currentSetPath());
    const PlistValue* global = preferences->pathGetValue(path);
    if (!global || !global->isDictionary()) VT_THROW("Error get preferences subtree from the system configuration");
    // Only the order entry is replaced; the rest of the dictionary is carried over in the copy.
    PlistValue copy = *global;
    copy.set(sc::kSCPropNetServiceOrder, order);
    if (!preferences->pathSetValue(path, copy)) VT_THROW("Error update service order");
    return true;
}

// The set holds only a link to the service's root entry; the service's values stay in one place
// outside the set.
void VTSystemConfiguration::scAddLinkToService(const std::string& serviceId) {
    const std::string set = currentSetPath();
    const std::string link = set + "/" + sc::kSCCompNetwork + "/" + sc::kSCCompService + "/" + serviceId;
    if (!preferences->pathSetLink(link, createPathForServiceValue(serviceId, nullptr)))
        VT_THROW("Error set link to the service");
}

// Does nothing when already connected. The store stays local until keys and run loop are set, so a
// failure at any step leaves the object unconnected. Notices go to the run loop current at the
// first successful call, and that loop must run for them to arrive.
VTSystemConfiguration* VTSystemConfiguration::scConnectToDynamicStore() {
    if (dynamicStore) return this;
    auto store = sc::DynamicStore::create(
        kSessionName,
        [this](sc::DynamicStore& s, const std::vector<std::string>& keys) { scFireChangeCfg(s, keys, this); });
    if (!store) VT_THROW("Unable to establish configd session.\n");
    if (!store->setNotificationKeys(getMonitoredKeys(), getMonitoredPatterns()))
        VT_THROW("Unable to install notification keys.\n");
    if (!store->scheduleWithRunLoop(fnd::RunLoop::current()))
        VT_THROW("Unable to create run looop source for dynamic store notifications.\n");
    dynamicStore = std::move(store);
    return this;
}

// Without a connection the key reads as absent, the same as a missing value.
std::optional<PlistValue> VTSystemConfiguration::copyValueForKeyPathFromDynamicStore(const std::string& key) {
    return dynamicStore ? dynamicStore->copyValue(key) : std::nullopt;
}

bool VTSystemConfiguration::setValueForKeyPathInDynamicStore(const std::string& key, const PlistValue& value) {
    return dynamicStore && dynamicStore->setValue(key, value);
}

PlistValue VTSystemConfiguration::copyServicesOrderFromDynamicStore() {
    auto global = copyValueForKeyPathFromDynamicStore("Setup:/Network/Global/IPv4");
    if (!global) VT_THROW("Error get system config value: 'Setup:/Network/Global/IPv4'");
    const PlistValue* order = global->find(sc::kSCPropNetServiceOrder);
    if (!order || !order->isArray()) VT_THROW("Error get array of apple network services");
    return *order;
}

char* VTSystemConfiguration::copyConsoleUsernameFromDynamicStore(uid_t* uid, gid_t* gid) {
    auto name = copyConsoleUsernameRefFromDynamicStore(uid, gid);
    return name ? getUTF8Str(*name) : nullptr;
}

std::optional<std::string> VTSystemConfiguration::copyConsoleUsernameRefFromDynamicStore(uid_t* uid, gid_t* gid) {
    return sc::DynamicStore::copyConsoleUser(uid, gid);
}

// The handler is kept as a plain pointer and not deleted here, so it must outlive its
// registration; null turns the events off.
VTSystemConfiguration* VTSystemConfiguration::setNetEventsHandler(VTNetCfgHandler* handler) {
    eventHandler = handler;
    return this;
}

// Each event fires at most once per batch, in a fixed order whatever the order of the keys. For
// example, State:/Network/Interface with Setup:/Network/Global/IPv4 gives fireConfigChanged() and
// then fireIfStatusChanged().
void VTSystemConfiguration::updateConfig(const std::vector<std::string>& changedKeys) {
    bool setupGlobal = false, interfaces = false, stateGlobal = false;
    for (const std::string& key : changedKeys) {
        setupGlobal = setupGlobal || key == "Setup:/Network/Global/IPv4";
        interfaces = interfaces || key == "State:/Network/Interface";
        stateGlobal = stateGlobal || key == "State:/Network/Global/IPv4";
    }
    if (!eventHandler) return;
    if (setupGlobal) eventHandler->fireConfigChanged();
    if (interfaces) eventHandler->fireIfStatusChanged(nullptr);
    if (stateGlobal) eventHandler->fireIfChanged(nullptr);
    // Reached when none of the three keys is in the batch, as for State:/Network/Service/X/IPv4
    // alone; an empty batch counts as well.
    if (!setupGlobal && !interfaces && !stateGlobal) eventHandler->fireIfStatusChanged(nullptr);
}

// The untyped pointer must be the VTSystemConfiguration that set up the store, since the cast
// can't check it. updateConfig() is virtual, so a subclass sees the keys first.
void VTSystemConfiguration::scFireChangeCfg(sc::DynamicStore&, const std::vector<std::string>& changedKeys,
                                            void* info) {
    static_cast<VTSystemConfiguration*>(info)->updateConfig(changedKeys);
}
