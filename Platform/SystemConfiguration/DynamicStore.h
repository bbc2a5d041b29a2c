#pragma once
// The dynamic store: keys with property-list values that the processes of the suite on this
// machine see (one file per key under <root>/run/skerrylink/dynamic-store; a link's PPP entity
// readable by all, the other keys by their writer, root, alone). A session watches
// keys and patterns and gets the changed keys in batches, one batch per delivery.
// Patterns: "*" stands for one key component (one or more characters other than "/").
#include "PropertyList.h"

#include <sys/types.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
class RunLoop;
}

namespace sc {

class DynamicStore {
  public:
    using Callback = std::function<void(DynamicStore& store, const std::vector<std::string>& changedKeys)>;

    // Null (with SCError set) when the store folder cannot be made or watched.
    static std::unique_ptr<DynamicStore> create(const std::string& name, Callback callback = {});
    ~DynamicStore();
    DynamicStore(const DynamicStore&) = delete;
    DynamicStore& operator=(const DynamicStore&) = delete;

    static std::string storeFolder();
    const std::string& name() const { return name_; }
    static bool keyMatchesPattern(const std::string& key, const std::string& pattern);

    bool setNotificationKeys(const std::vector<std::string>& keys, const std::vector<std::string>& patterns);
    std::optional<fnd::PlistValue> copyValue(const std::string& key) const;
    bool setValue(const std::string& key, const fnd::PlistValue& value);
    bool removeValue(const std::string& key);
    std::vector<std::string> copyKeyList(const std::string& pattern) const;

    // Notifications: the descriptor turns readable when watched keys changed; dispatch delivers
    // the pending changes as one batch. scheduleWithRunLoop does both on a run loop.
    int notificationFd() const { return inotifyFd_; }
    void dispatchNotifications();
    bool scheduleWithRunLoop(fnd::RunLoop& loop);
    void unscheduleFromRunLoop();

    // The user at the console, from logind's seat state (<root>/run/systemd/seats/seat0); none: nullopt.
    static std::optional<std::string> copyConsoleUser(uid_t* uid, gid_t* gid);

  private:
    DynamicStore(std::string name, Callback callback, int inotifyFd, int watch);
    bool isWatched(const std::string& key) const;
    std::string name_;
    Callback callback_;
    int inotifyFd_;
    int watch_;
    std::vector<std::string> keys_;
    std::vector<std::string> patterns_;
    fnd::RunLoop* loop_ = nullptr;
    uint64_t source_ = 0;
};

}  // namespace sc
