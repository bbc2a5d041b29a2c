/*
 * Keeps one process-wide manager that owns a connection and a reachability listener. init ties the
 * parts together: it makes sure a default profile exists, asking the helper when there is none,
 * then replaces the held connection, hands the PIN on and reports whether the device is ready.
 */
#include "VTConnectionManager.h"

#include "Exceptions.h"
#include "VTConnection.h"
#include "VTGsmKit.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

namespace {

VTConnectionManager* gInstance = nullptr;

}  // namespace

VTConnectionManager* VTConnectionManager::getInstance(int appType) {
    if (!gInstance && appType > 0) gInstance = new VTConnectionManager(appType);
    return gInstance;
}

void VTConnectionManager::resetInstance() { gInstance = nullptr; }

void VTConnectionManager::release(VTConnectionManager* manager) {
    // Comparing with the singleton first makes a pointer left over from before resetInstance a
    // no-op, as is null.
    if (!manager || manager != gInstance) return;
    delete gInstance;
    gInstance = nullptr;
}

VTConnectionManager::~VTConnectionManager() {
    removeReachabilityListener();
    removeConnection(nullptr);
}

bool VTConnectionManager::addConnection(VTConnection* connection) {
    connection_ = connection;
    return connection != nullptr;
}

// The argument is ignored: whatever connection is held is destroyed, and with none held the delete
// does nothing.
bool VTConnectionManager::removeConnection(VTConnection*) {
    delete connection_;
    connection_ = nullptr;
    return true;
}

int VTConnectionManager::init(InitializationHelper helper, void* context) {
    VTSKLProfilesManager* profiles = VTSKLProfilesManager::getInstance();
    if (!profiles->isProfileExists()) {
        if (!helper) VT_THROW("Profile does not exists. Undefined initialization helper");
        void* out = nullptr;
        const int answer = helper(1, &out, context);
        if (answer == 4) return 4;
        if (answer != 1) VT_THROW("Initialization error. Profile does not exists.");
    }
    // The old connection goes only after the profile check, so a helper that stops or fails leaves
    // it in place.
    if (connection_) removeConnection(connection_);
    VTSKLProfile* profile = profiles->open();
    connection_ = new VTConnection(*profile);
    const std::optional<QString> pin = profile->getPinNumber();
    // An empty PIN and "0" both count as none, while "0123" goes on as text with its zero. The
    // converted bytes are a temporary that lives until setPin returns.
    setPin(pin && !pin->isEmpty() && *pin != QLatin1String("0") ? pin->toLatin1().constData() : nullptr);
    return connection_->isConnectable() ? 1 : 3;
}

VTNetReachability* VTConnectionManager::addReachabilityListener(VTNetBaseListener* listener, const char* host) {
    // One listener at a time: a second call gets the existing one, and its own listener and host
    // are ignored.
    if (reachabilityListener_) return reachabilityListener_;
    reachabilityListener_ = ::addReachabilityListener(listener, host);
    if (!reachabilityListener_) VT_THROW("Error add reachability listener for skerrylink");
    return reachabilityListener_;
}

void VTConnectionManager::removeReachabilityListener() {
    if (!reachabilityListener_) return;
    ::removeReachabilityListener(reachabilityListener_);
    reachabilityListener_ = nullptr;
}

uint32_t VTConnectionManager::getReachability(const char* host) const { return getReachabilityState(host); }
