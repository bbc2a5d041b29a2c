#pragma once
// The system's network preferences: one property-list file under the system root, holding
// "CurrentSet", "NetworkServices" and "Sets". Writers lock it (flock on a sibling lock file),
// change paths in memory, commit (temporary file + fsync + rename) and apply (publish the
// current set's services and order as "Setup:" keys of the dynamic store).
#include "PropertyList.h"

#include <set>
#include <string>

namespace sc {

class Preferences {
  public:
    // name: the session's name; path: the preferences file (default: defaultPath()).
    explicit Preferences(std::string name, std::string path = {});
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    static std::string defaultPath();  // <root>/var/lib/vtnetcore/preferences.plist
    const std::string& path() const { return path_; }
    // False when the file exists but cannot be read. A damaged file (no property list, or none
    // with a dictionary at the top) reads as a fresh system, and once the lock is held it is
    // renamed to "<path>.damaged-<UTC time>" with a log line, so it never fails a session again.
    bool isValid() const { return valid_; }

    bool lock(bool wait);  // also re-reads the file so that other writers' changes are seen
    bool unlock();
    bool isLocked() const { return lockFd_ >= 0; }

    const fnd::PlistValue* getValue(const std::string& key) const;  // a top-level key
    // Slash-separated paths ("/NetworkServices/<id>/PPP"); links ("__LINK__") are followed.
    const fnd::PlistValue* pathGetValue(const std::string& path) const;
    bool pathSetValue(const std::string& path, const fnd::PlistValue& value);  // needs a dictionary
    bool pathSetLink(const std::string& path, const std::string& target);
    bool pathRemoveValue(const std::string& path);

    bool commit();  // needs the lock; a failure keeps the previous file
    bool apply();   // publishes the current set into the dynamic store

    const fnd::PlistValue& root() const { return root_; }

  private:
    bool load();
    bool setAside(const std::string& fault);
    fnd::PlistValue* resolve(const std::string& path, bool create);
    fnd::PlistValue* resolve(const std::string& path, bool create, std::set<std::string>& followed);
    std::string name_;
    std::string path_;
    fnd::PlistValue root_;
    int lockFd_ = -1;
    bool valid_ = true;
};

}  // namespace sc
