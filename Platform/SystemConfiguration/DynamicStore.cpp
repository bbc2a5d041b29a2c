/*
 * Keeps a key-value store as one property-list file per key in a shared folder, so processes
 * exchange values through the file system and hear of changes through inotify. Keys are escaped
 * into file names for access and turned back when the folder is listed or an event arrives. A
 * write ends in a rename and a removal in an unlink; both reach every session's descriptor, where
 * dispatchNotifications keeps the keys that session watches and calls its callback once. A run
 * loop can drive that dispatch, or the owner can poll the descriptor.
 */
#include "DynamicStore.h"

#include "AtomicReplacement.h"
#include "RunLoop.h"
#include "SCError.h"
#include "StandardFolders.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

namespace sc {

namespace {

// Keys become file names: "%", "/" and a leading "." are escaped.
std::string fileNameForKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Unsigned, because a negative char from a UTF-8 byte would pass the test for control
        // characters and index the digit table out of range.
        unsigned char c = key[i];
        // "a/b" becomes "a%2Fb" and ".x" becomes "%2Ex". Escaping "%" itself keeps the way back
        // unambiguous, and an escaped leading dot keeps the key from being skipped as a hidden
        // file.
        if (c == '%' || c == '/' || (c == '.' && i == 0) || c < 0x20) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The folder is open to every process of the suite: a name that is no escape stays as it is.
std::string keyForFileName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Both digits must lie inside the name, so "%4" at its end stays as it is, as does "%zz".
        const int high = name[i] == '%' && i + 2 < name.size() ? hexDigit(name[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(name[i + 2]) : -1;
        if (low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Leaves out ".", ".." and the hidden temporary files of a write in progress.
bool isKeyFile(const std::string& name) { return !name.empty() && name[0] != '.'; }

// What every user's programs read: a link's PPP entity, whose status the client framework's
// listeners follow. The rest (the published services with their accounts and numbers,
// addresses, name servers) is for root's programs alone.
bool everyoneReads(const std::string& key) {
    return DynamicStore::keyMatchesPattern(key, "State:/Network/Service/*/PPP");
}

}  // namespace

std::string DynamicStore::storeFolder() { return fnd::systemPath("/var/run/skerrylink/dynamic-store"); }

// The pattern must cover the whole key. "*" runs to the next "/" or the end and never gives
// characters back, so it works only as the tail of a component: "a*c" does not match "abc",
// because "*" has already taken "bc".
bool DynamicStore::keyMatchesPattern(const std::string& key, const std::string& pattern) {
    std::size_t k = 0, p = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            std::size_t end = key.find('/', k);
            if (end == std::string::npos) end = key.size();
            if (end == k) return false;  // a component is never empty
            k = end;
            ++p;
        } else {
            if (k >= key.size() || key[k] != pattern[p]) return false;
            ++k;
            ++p;
        }
    }
    return k == key.size();
}

std::unique_ptr<DynamicStore> DynamicStore::create(const std::string& name, Callback callback) {
    const std::string folder = storeFolder();
    if (!fnd::makeFolders(folder, 0755)) {
        setSCError(kSCStatusNoStoreServer);
        return nullptr;
    }
    // Non-blocking, because dispatchNotifications reads until nothing is left and would otherwise
    // hang on its last read.
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        setSCError(kSCStatusNoStoreServer);
        return nullptr;
    }
    // Only finished changes are watched: the rename that puts a value in place and the removal of
    // a file. Changes from before this call are not reported.
    int watch = inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_DELETE);
    if (watch < 0) {
        ::close(fd);
        setSCError(kSCStatusNoStoreServer);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. The session owns the descriptor
    // from here on.
    return std::unique_ptr<DynamicStore>(new DynamicStore(name, std::move(callback), fd, watch));
}

DynamicStore::DynamicStore(std::string name, Callback callback, int inotifyFd, int watch)
    : name_(std::move(name)), callback_(std::move(callback)), inotifyFd_(inotifyFd), watch_(watch) {}

DynamicStore::~DynamicStore() {
    // The loop's source holds this object and its descriptor, so it has to go before the
    // descriptor is closed. The loop must outlive a scheduled session.
    unscheduleFromRunLoop();
    ::close(inotifyFd_);
}

bool DynamicStore::setNotificationKeys(const std::vector<std::string>& keys, const std::vector<std::string>& patterns) {
    // Replaces the former lists. Events are filtered when they are dispatched, so changes still
    // pending are judged by the new lists.
    keys_ = keys;
    patterns_ = patterns;
    return true;
}

bool DynamicStore::isWatched(const std::string& key) const {
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return true;
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const std::string& p) { return keyMatchesPattern(key, p); });
}

std::optional<fnd::PlistValue> DynamicStore::copyValue(const std::string& key) const {
    auto value = fnd::PlistValue::readFile(storeFolder() + "/" + fileNameForKey(key));
    if (!value) setSCError(kSCStatusNoKey);
    return value;
}

bool DynamicStore::setValue(const std::string& key, const fnd::PlistValue& value) {
    if (key.empty()) {
        setSCError(kSCStatusInvalidArgument);
        return false;
    }
    // An unchanged value is not written again, so watchers hear only of changes.
    if (auto old = copyValue(key); old && *old == value) return true;
    const std::string bytes = value.toBinary();
    if (bytes.empty()) {  // a string that is not NUL-free UTF-8
        setSCError(kSCStatusInvalidArgument);
        return false;
    }
    // The temporary file is hidden: watchers take only its rename for the change. The store is
    // run-time state: no sync holds up the writer, and so every answer that waits for it.
    if (!posixfile::replaceFile(storeFolder() + "/" + fileNameForKey(key), bytes, everyoneReads(key) ? 0644 : 0600,
                                posixfile::Durability::RunTime)) {
        setSCError(kSCStatusAccessError);
        return false;
    }
    return true;
}

// Watchers get the key of a removed value like that of a changed one; they tell the two apart by
// copyValue returning nothing.
bool DynamicStore::removeValue(const std::string& key) {
    if (::unlink((storeFolder() + "/" + fileNameForKey(key)).c_str()) != 0) {
        setSCError(kSCStatusNoKey);
        return false;
    }
    return true;
}

std::vector<std::string> DynamicStore::copyKeyList(const std::string& pattern) const {
    std::vector<std::string> keys;
    DIR* dir = ::opendir(storeFolder().c_str());
    // A folder that cannot be opened gives an empty list, the same answer as no match.
    if (!dir) return keys;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!isKeyFile(name)) continue;
        std::string key = keyForFileName(name);
        if (keyMatchesPattern(key, pattern)) keys.push_back(key);
    }
    ::closedir(dir);
    // readdir has no fixed order; sorting makes the result repeatable.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void DynamicStore::dispatchNotifications() {
    std::vector<std::string> changed;
    // Room for 16 events with names of the greatest length, aligned because the bytes are read in
    // place as inotify_event.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
        // The usual way out: the queue is empty and the non-blocking read fails.
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // The step forward comes before the checks below, so a skipped event cannot stall the
            // loop. len counts the name with its padding.
            p += sizeof(inotify_event) + event->len;
            // Events without a name, such as a queue overflow, point to no key.
            if (!event->len) continue;
            std::string name = event->name;
            // Temporary files are not keys; their rename is the change.
            if (!isKeyFile(name)) continue;
            std::string key = keyForFileName(name);
            // A key written three times before the dispatch is reported once, at the place of its
            // first change.
            if (isWatched(key) && std::find(changed.begin(), changed.end(), key) == changed.end())
                changed.push_back(key);
        }
    }
    if (!changed.empty() && callback_) callback_(*this, changed);
}

bool DynamicStore::scheduleWithRunLoop(fnd::RunLoop& loop) {
    // A session sits on one loop at a time; it must be unscheduled before it can move to another.
    if (loop_) return false;
    loop_ = &loop;
    source_ = loop.addFdSource(inotifyFd_, [this] { dispatchNotifications(); });
    return true;
}

void DynamicStore::unscheduleFromRunLoop() {
    if (!loop_) return;
    loop_->remove(source_);
    loop_ = nullptr;
    source_ = 0;
}

// Either pointer may be null, and both are left untouched when no user is found.
std::optional<std::string> DynamicStore::copyConsoleUser(uid_t* uid, gid_t* gid) {
    std::ifstream seat(fnd::systemPath("/run/systemd/seats/seat0"));
    std::string line;
    std::optional<uid_t> active;
    while (std::getline(seat, line)) {
        if (line.rfind("ACTIVE_UID=", 0) == 0) {
            try {
                // The prefix is 11 characters long, so "ACTIVE_UID=1000" gives 1000. stoul throws
                // on text that is no number, which then counts as no active user.
                active = uid_t(std::stoul(line.substr(11)));
            } catch (...) {
                active.reset();
            }
        }
    }
    if (!active) return std::nullopt;
    passwd entry{};
    passwd* found = nullptr;
    char text[4096];
    if (getpwuid_r(*active, &entry, text, sizeof text, &found) != 0 || !found) return std::nullopt;
    if (uid) *uid = found->pw_uid;
    if (gid) *gid = found->pw_gid;
    // The entry's strings lie in the local buffer, so the name is copied out before it goes.
    return std::string(found->pw_name);
}

}  // namespace sc
