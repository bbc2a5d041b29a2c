/*
 * Keeps the network settings as one property list in memory, edits it by slash-separated paths,
 * and publishes the current set to the dynamic store. A session reads the file when it is
 * constructed, and lock reads it again, so a writer should lock, then edit, then commit, then
 * unlock. Edits touch only root_ until commit writes the whole tree. apply also works from root_,
 * not from the file, and needs no lock. The path calls share resolve, which follows links between
 * parts of the tree.
 */
#include "Preferences.h"

#include "AtomicReplacement.h"
#include "DamagedFile.h"
#include "DynamicStore.h"
#include "Exceptions.h"
#include "PropertyListCheck.h"
#include "SCError.h"
#include "SCSchemaDefinitions.h"
#include "StandardFolders.h"
#include "UUID.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

namespace sc {

namespace {

// Splits a path at its slashes: "/Sets//A/" gives "Sets" and "A", while "/" and the empty path
// give no components, which resolve takes as the root itself.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));  // empty components are ignored
        start = end + 1;
    }
    return parts;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A fresh system has one empty set, which is current, with an empty service order.
fnd::PlistValue freshPreferences() {
    std::string set = fnd::createUUIDString();
    fnd::PlistValue root = fnd::PlistValue::dictionary();
    // The current set is stored as a path into this same tree, not as a bare id, so apply can hand
    // it straight to pathGetValue.
    root.set(kSCPrefCurrentSet, "/" + std::string(kSCPrefSets) + "/" + set);
    root.set(kSCPrefNetworkServices, fnd::PlistValue::dictionary());
    fnd::PlistValue sets = fnd::PlistValue::dictionary();
    fnd::PlistValue network = fnd::PlistValue::dictionary();
    network.set(kSCCompService, fnd::PlistValue::dictionary());
    fnd::PlistValue ipv4 = fnd::PlistValue::dictionary();
    ipv4.set(kSCPropNetServiceOrder, fnd::PlistValue::array());
    fnd::PlistValue global = fnd::PlistValue::dictionary();
    global.set(kSCEntNetIPv4, ipv4);
    network.set(kSCCompGlobal, global);
    fnd::PlistValue setDict = fnd::PlistValue::dictionary();
    setDict.set(kSCCompNetwork, network);
    sets.set(set, setDict);
    root.set(kSCPrefSets, sets);
    return root;
}

}  // namespace

Preferences::Preferences(std::string name, std::string path)
    : name_(std::move(name)), path_(path.empty() ? defaultPath() : std::move(path)) {
    valid_ = load();
}

Preferences::~Preferences() { unlock(); }

std::string Preferences::defaultPath() { return fnd::systemPath("/var/lib/vtnetcore/preferences.plist"); }

bool Preferences::load() {
    std::string fault;
    auto value = fnd::PlistValue::readFile(path_, &fault);
    // errno is copied at once, before a later call can overwrite it.
    const int cause = value ? 0 : errno;  // 0: read, but damaged
    if (value && value->isDictionary()) {
        root_ = std::move(*value);
        return true;
    }
    if (cause == ENOENT) {
        root_ = freshPreferences();
        return true;
    }
    // A damaged file reads as a fresh system; the first session that holds the lock sets it aside,
    // so that no writer's commit is moved away instead.
    if (cause == 0 && (lockFd_ < 0 || setAside(value ? "no dictionary at the top" : fault))) {
        root_ = freshPreferences();
        return true;
    }
    // Reached when the file exists but could not be read, or when a damaged one could not be moved
    // away. The tree is left empty instead of fresh, and the session is marked invalid.
    setSCError(kSCStatusFailed);
    root_ = fnd::PlistValue::dictionary();
    return false;
}

bool Preferences::setAside(const std::string& fault) {
    const posixfile::SetAside aside = posixfile::setAside(path_, "preferences file", fault);
    VT_ERROR(aside.text.c_str());
    return aside.moved;
}

bool Preferences::lock(bool wait) {
    // The lock does not nest: a second call in the same session fails even when it was asked to
    // wait.
    if (lockFd_ >= 0) {
        setSCError(kSCStatusLocked);
        return false;
    }
    if (!fnd::makeFolders(folderOf(path_), 0755)) {
        setSCError(kSCStatusAccessError);
        return false;
    }
    // The lock sits on a file of its own, so it still holds when the preferences file is moved
    // aside or replaced.
    std::string lockPath = path_ + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock needs no write access, so a lock file that can only be read still serves.
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setSCError(kSCStatusAccessError);
        return false;
    }
    int result;
    do {
        // With wait false, LOCK_NB makes a lock held elsewhere fail at once. A signal that
        // interrupts the wait only starts the call again.
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        setSCError(kSCStatusLocked);
        return false;
    }
    // Must be set before load, which looks at lockFd_ to decide whether a damaged file may be set
    // aside. The reload replaces root_, so edits made before locking are lost.
    lockFd_ = fd;
    valid_ = load();  // another writer may have committed since this session read the file
    return true;
}

bool Preferences::unlock() {
    if (lockFd_ < 0) {
        setSCError(kSCStatusNeedLock);
        return false;
    }
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
    lockFd_ = -1;
    return true;
}

const fnd::PlistValue* Preferences::getValue(const std::string& key) const { return root_.find(key); }

fnd::PlistValue* Preferences::resolve(const std::string& path, bool create) {
    std::set<std::string> followed;
    return resolve(path, create, followed);
}

// Walks down from the root one component at a time. With create set, missing dictionaries are
// added on the way. The result points into root_, so it is good only until the tree is changed.
fnd::PlistValue* Preferences::resolve(const std::string& path, bool create, std::set<std::string>& followed) {
    fnd::PlistValue* node = &root_;
    for (const std::string& part : components(path)) {
        if (!node->isDictionary()) return nullptr;
        fnd::PlistValue* next = node->find(part);
        if (!next) {
            if (!create) return nullptr;
            node->set(part, fnd::PlistValue::dictionary());
            next = node->find(part);
        }
        // A link stands for the value at its target path.
        while (const fnd::PlistValue* link = next->find(kSCResvLink)) {
            // The set is shared by the nested calls, so a target met a second time in one lookup
            // gives null. With A linking to B and B back to A, the walk stops at the first
            // repeated target.
            if (!link->isString() || !followed.insert(link->stringValue()).second) return nullptr;
            // Link targets are looked up without create, so a link to a missing place fails
            // instead of building it.
            next = resolve(link->stringValue(), false, followed);  // a cycle of links ends here, not in the stack
            if (!next) return nullptr;
        }
        node = next;
    }
    return node;
}

const fnd::PlistValue* Preferences::pathGetValue(const std::string& path) const {
    // The cast is sound because resolve adds nothing to the tree when create is false.
    return const_cast<Preferences*>(this)->resolve(path, false);
}

bool Preferences::pathSetValue(const std::string& path, const fnd::PlistValue& value) {
    auto parts = components(path);
    // What the file cannot hold is refused here, not when a later commit would fail.
    if (parts.empty() || !value.isDictionary() || !fnd::plistcheck::isText(path) ||
        !fnd::plistcheck::valueFault(value).empty()) {
        setSCError(kSCStatusInvalidArgument);
        return false;
    }
    std::string parentPath;
    // Everything but the last component: "/Sets/A/Network" gives "/Sets/A", and a single component
    // gives an empty path, which resolves to the root.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parentPath += "/" + parts[i];
    fnd::PlistValue* parent = resolve(parentPath, true);
    if (!parent || !parent->isDictionary()) {
        setSCError(kSCStatusNoKey);
        return false;
    }
    // The last component is not resolved, so setting a value where a link stands replaces the link
    // and leaves its target alone. Links in the parent path are followed.
    parent->set(parts.back(), value);
    return true;
}

bool Preferences::pathSetLink(const std::string& path, const std::string& target) {
    fnd::PlistValue link = fnd::PlistValue::dictionary();
    link.set(kSCResvLink, target);
    return pathSetValue(path, link);
}

bool Preferences::pathRemoveValue(const std::string& path) {
    auto parts = components(path);
    if (parts.empty()) return false;
    std::string parentPath;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parentPath += "/" + parts[i];
    fnd::PlistValue* parent = resolve(parentPath, false);
    // As in pathSetValue, a link at the end of the path is itself removed, not what it points to.
    if (!parent || !parent->remove(parts.back())) {
        setSCError(kSCStatusNoKey);
        return false;
    }
    return true;
}

bool Preferences::commit() {
    // Writing without the lock could overwrite another session's commit, since the whole tree is
    // written and not just the changes.
    if (lockFd_ < 0) {
        setSCError(kSCStatusNeedLock);
        return false;
    }
    const std::string bytes = root_.toXml();
    if (bytes.empty()) {  // never an empty file in place of the settings
        setSCError(kSCStatusInvalidArgument);
        return false;
    }
    if (!posixfile::replaceFile(path_, bytes, 0600)) {
        setSCError(kSCStatusAccessError);
        return false;
    }
    return true;
}

bool Preferences::apply() {
    auto store = DynamicStore::create(name_);
    if (!store) return false;
    const fnd::PlistValue* current = getValue(kSCPrefCurrentSet);
    const fnd::PlistValue* set = current && current->isString() ? pathGetValue(current->stringValue()) : nullptr;
    if (!set) {
        setSCError(kSCStatusNoKey);
        return false;
    }
    bool ok = true;
    // Link resolution happens inside pathGetValue, so the paths built from this one also work when
    // the set or a service is only a link.
    const std::string setPath = current->stringValue();
    const fnd::PlistValue* global =
        pathGetValue(setPath + "/" + kSCCompNetwork + "/" + kSCCompGlobal + "/" + kSCEntNetIPv4);
    // Without global IPv4 settings the key is removed, so values from an earlier apply do not
    // linger. The store call stands before "&& ok" here and below, so one failure does not stop
    // the later keys from being published.
    if (global)
        ok = store->setValue("Setup:/Network/Global/IPv4", *global) && ok;
    else
        store->removeValue("Setup:/Network/Global/IPv4");

    // Every service of the current set, whole and by entity; services that left the set vanish.
    std::set<std::string> published;
    const fnd::PlistValue* services = pathGetValue(setPath + "/" + kSCCompNetwork + "/" + kSCCompService);
    // A set without services gives an empty loop, and the two removal passes at the end then clear
    // the service keys they find.
    for (const auto& [id, link] : services ? services->dictValue() : fnd::PlistValue::Dictionary{}) {
        (void)link;
        const fnd::PlistValue* stored = pathGetValue(setPath + "/" + kSCCompNetwork + "/" + kSCCompService + "/" + id);
        if (!stored || !stored->isDictionary()) continue;
        // The store is no place for the password: it stays in the preferences file alone.
        fnd::PlistValue service = *stored;
        // Only the copy loses the password, and it must happen before both publications below: the
        // whole service and its PPP entity are each written from this copy.
        if (fnd::PlistValue* ppp = service.find(kSCEntNetPPP)) ppp->remove(kSCPropNetPPPAuthPassword);
        const std::string key = "Setup:/Network/Service/" + id;
        ok = store->setValue(key, service) && ok;
        // Records what this run wrote: service S with a PPP entity adds "Setup:/Network/Service/S"
        // and "Setup:/Network/Service/S/PPP". A key found later but not recorded is stale.
        published.insert(key);
        for (const auto& [entity, value] : service.dictValue()) {
            if (!value.isDictionary()) continue;
            ok = store->setValue(key + "/" + entity, value) && ok;
            published.insert(key + "/" + entity);
        }
    }
    // Stale keys go only after the new ones are written, so a service that stays in the set does
    // not vanish from the store in between.
    for (const std::string& key : store->copyKeyList("Setup:/Network/Service/*"))
        if (!published.count(key)) store->removeValue(key);
    for (const std::string& key : store->copyKeyList("Setup:/Network/Service/*/*"))
        if (!published.count(key)) store->removeValue(key);
    return ok;
}

}  // namespace sc
