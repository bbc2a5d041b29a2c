#include "VTRegistry.h"

#include "AtomicReplacement.h"
#include "DamagedFile.h"
#include "StandardFolders.h"
#include "VTSecureBuffer.h"
#include "WriteQueue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

struct VTRegistry {
    std::string path;
    std::string secret;
    int references = 1;
    int error = kVTRegistryNoError;
    fnd::PlistValue tree = fnd::PlistValue::dictionary();
    std::string salt;
    // What the tree was read from: a changed file is read again.
    struct stat read {};
    bool haveRead = false;
    // The tree shows the file with the later writes not yet in it (LaterWrites below), as they
    // stood at this generation; the write queue's own reading of the file shows the file alone.
    bool withLaterWrites = true;
    uint64_t laterWrites = 0;
};

namespace {

thread_local int creationError = kVTRegistryNoError;

struct Path {
    std::vector<std::string> components;
    bool valid = false;
};

Path parse(const std::string& text) {
    Path p;
    std::string s = text;
    if (!s.empty() && s.front() == '/') s.erase(0, 1);
    if (!s.empty() && s.back() == '/') s.pop_back();
    p.valid = true;
    if (s.empty()) return p;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, '/');) {
        if (part.empty()) p.valid = false;
        p.components.push_back(part);
    }
    return p;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

using Values = std::vector<std::pair<Path, fnd::PlistValue>>;

// Sets a value in the tree; containers on the way are made as needed.
int put(fnd::PlistValue& tree, const Path& path, const fnd::PlistValue& value) {
    fnd::PlistValue* node = &tree;
    for (size_t i = 0; i + 1 < path.components.size(); ++i) {
        fnd::PlistValue* next = node->find(path.components[i]);
        if (!next) {
            node->set(path.components[i], fnd::PlistValue::dictionary());
            next = node->find(path.components[i]);
        }
        if (!next->isDictionary()) return kVTRegistryErrPath;
        node = next;
    }
    node->set(path.components.back(), value);
    return kVTRegistryNoError;
}

int putAll(fnd::PlistValue& tree, const Values& values) {
    for (const auto& [path, value] : values)
        if (const int error = put(tree, path, value)) return error;
    return kVTRegistryNoError;
}

// The later writes of each store file that are not in it yet, oldest first. Every handle of the
// file in this process reads the file with them applied, so that the program reads back what it
// wrote at once. A write leaves the list under the file's lock once the file has it (or it failed),
// so that no other writer comes between; the generation changes with each write made or done.
struct LaterWrite {
    uint64_t id;
    Values values;
};
struct FileLaterWrites {
    std::deque<LaterWrite> writes;
    uint64_t generation = 0;
};
struct LaterWrites {
    std::mutex mutex;
    std::map<std::string, FileLaterWrites> files;
    uint64_t lastId = 0;
};

// Never destroyed: the write queue's thread finishes its writes while the process ends.
LaterWrites& laterWrites() {
    static auto* instance = new LaterWrites;
    return *instance;
}

// A later write whose values do not fit the file as it is now (a key under a value that is no
// container) is left out whole, as the write queue leaves it out of the file.
void applyLaterWrites(VTRegistry& r, const FileLaterWrites* later) {
    r.laterWrites = later ? later->generation : 0;
    if (!later) return;
    for (const LaterWrite& write : later->writes) {
        fnd::PlistValue tree = r.tree;
        if (!putAll(tree, write.values)) r.tree = std::move(tree);
    }
}

// Brings the tree up to the file and the later writes (held by the caller); a missing file is an
// empty store.
int refreshWith(VTRegistry& r, bool force, const FileLaterWrites* later) {
    struct stat st {};
    if (::stat(r.path.c_str(), &st) != 0) {
        if (errno != ENOENT) return kVTRegistryErrIO;
        r.tree = fnd::PlistValue::dictionary();
        r.haveRead = false;
        applyLaterWrites(r, later);
        return kVTRegistryNoError;
    }
    if (!force && r.haveRead && sameFile(st, r.read) && r.laterWrites == (later ? later->generation : 0))
        return kVTRegistryNoError;
    const std::optional<std::string> sealed = posixfile::readBounded(r.path);
    if (!sealed) return errno == EFBIG ? kVTRegistryErrTooLarge : kVTRegistryErrIO;
    vtsecure::OpenError why = vtsecure::OpenError::None;
    std::string salt;
    const std::optional<std::string> plain = vtsecure::open(*sealed, r.secret, &why, &salt);
    if (!plain) return why == vtsecure::OpenError::Format ? kVTRegistryErrFormat : kVTRegistryErrAuthentication;
    std::optional<fnd::PlistValue> tree = fnd::PlistValue::fromData(*plain);
    if (!tree || !tree->isDictionary()) return kVTRegistryErrFormat;
    r.tree = std::move(*tree);
    r.salt = std::move(salt);
    r.read = st;
    r.haveRead = true;
    applyLaterWrites(r, later);
    return kVTRegistryNoError;
}

int refresh(VTRegistry& r, bool force) {
    if (!r.withLaterWrites) return refreshWith(r, force, nullptr);
    LaterWrites& later = laterWrites();
    const std::lock_guard<std::mutex> lock(later.mutex);
    const auto file = later.files.find(r.path);
    return refreshWith(r, force, file == later.files.end() ? nullptr : &file->second);
}

const fnd::PlistValue* lookup(const fnd::PlistValue& tree, const Path& path) {
    const fnd::PlistValue* node = &tree;
    for (const std::string& c : path.components)
        if (!(node = node->find(c))) return nullptr;
    return node;
}

VTRegistryRef create(std::string path, VTRegistrySecretCallback callback) {
    size_t length = 0;
    const void* secret = callback ? callback(&length, nullptr) : nullptr;
    if (!secret) {
        creationError = kVTRegistryErrNoSecret;
        return nullptr;
    }
    auto* r = new VTRegistry;
    r->path = std::move(path);
    r->secret.assign(static_cast<const char*>(secret), length);
    if (const int error = refresh(*r, true)) {
        delete r;
        creationError = error;
        return nullptr;
    }
    creationError = kVTRegistryNoError;
    return r;
}

// The parsed key of a write, or the error code for one that names no value.
int parseKey(const std::string& text, Path& path) {
    path = parse(text);
    return path.valid && !path.components.empty() ? int(kVTRegistryNoError) : int(kVTRegistryErrPath);
}

using Edit = std::function<int(fnd::PlistValue&)>;

// The tree an edit makes of the handle's tree (nothing when the edit fails) and whether it differs.
struct Edited {
    int error = kVTRegistryNoError;
    fnd::PlistValue tree;
    std::string plist;
    bool changed = false;
};
Edited edited(const VTRegistry& r, const Edit& edit) {
    Edited e{kVTRegistryNoError, r.tree, {}, false};
    e.error = edit(e.tree);
    if (!e.error && (e.plist = e.tree.toBinary()).empty()) e.error = kVTRegistryErrValue;
    e.changed = !e.error && e.plist != r.tree.toBinary();
    return e;
}

// Runs an edit under the store's lock on the file's newest contents and writes the result, once
// for the whole edit; an edit that leaves the tree as it was writes nothing. `landed` runs once
// the write is done or failed, before the lock is given back.
int writeLocked(VTRegistry& r, const Edit& edit, const std::function<void()>& landed) {
    const int lock = ::open((r.path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = lock < 0 || ::flock(lock, LOCK_EX) != 0 ? int(kVTRegistryErrLock) : refresh(r, false);
    if (!error) {
        Edited e = edited(r, edit);
        error = e.error;
        if (e.changed) {
            const std::optional<std::string> sealed = vtsecure::seal(e.plist, r.secret, r.salt);
            if (!sealed || !posixfile::replaceFile(r.path, *sealed, 0600)) error = kVTRegistryErrIO;
            if (!error) {
                r.tree = std::move(e.tree);
                r.haveRead = false;
                refresh(r, true);
            }
        }
    }
    if (landed) landed();
    if (lock >= 0) ::close(lock);
    return error;
}

// A write at once. One that changes nothing of what the handle reads needs neither the lock nor
// the disk; any other waits for the file's later writes first, so that the file takes the writes
// in the order they were made.
int change(VTRegistryRef r, const Edit& edit) {
    int error = refresh(*r, false);
    if (!error) {
        const Edited e = edited(*r, edit);
        if (e.error || e.changed) {
            posixfile::WriteQueue::settle(r->path);
            error = writeLocked(*r, edit, nullptr);
        }
    }
    r->error = error;
    return error ? 0 : 1;
}

// The parsed keys of a write, or the error code of the first that names no value or of a null value.
int parseValues(const VTRegistryValues& values, Values& parsed) {
    parsed.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (const int error = parseKey(values[i].first, parsed[i].first)) return error;
        if (values[i].second.isNull()) return kVTRegistryErrValue;
        parsed[i].second = values[i].second;
    }
    return kVTRegistryNoError;
}

// The file has the later write `id`, or it failed: reads go to the file for it from now on.
void landed(const std::string& path, uint64_t id) {
    LaterWrites& later = laterWrites();
    const std::lock_guard<std::mutex> lock(later.mutex);
    FileLaterWrites& file = later.files[path];
    std::erase_if(file.writes, [id](const LaterWrite& write) { return write.id == id; });
    ++file.generation;
}

// The write queue's part of a later write: the file with the values, on the file's newest contents.
void writeLater(const std::string& path, const std::string& secret, const Values& values, uint64_t id,
                const VTRegistryWriteFailed& failed) {
    VTRegistry file;
    file.path = path;
    file.secret = secret;
    file.withLaterWrites = false;
    const int error = writeLocked(
        file, [&](fnd::PlistValue& tree) { return putAll(tree, values); }, [&] { landed(path, id); });
    if (error && failed) failed(error);
}

}  // namespace

std::string vtRegistryPath(VTRegistryDomain, VTRegistryFolderType, const char* subfolder, const char* file) {
    std::string path = fnd::applicationSupportFolder();
    if (subfolder && *subfolder) path += std::string("/") + subfolder;
    return path + "/" + (file ? file : "");
}

VTRegistryRef vtRegistryCreate(VTRegistryDomain domain, VTRegistryFolderType folder, const char* subfolder,
                               const char* file, VTRegistrySecretCallback callback) {
    if (!file || !*file || std::string(file).find('/') != std::string::npos) {
        creationError = kVTRegistryErrPath;
        return nullptr;
    }
    const std::string path = vtRegistryPath(domain, folder, subfolder, file);
    if (!fnd::makeFolders(path.substr(0, path.rfind('/')), 0700)) {
        creationError = kVTRegistryErrIO;
        return nullptr;
    }
    return create(path, callback);
}

VTRegistryRef vtRegistryCreateWithAbsolutePath(const char* path, VTRegistrySecretCallback callback) {
    if (!path || *path != '/') {
        creationError = kVTRegistryErrPath;
        return nullptr;
    }
    return create(path, callback);
}

bool vtRegistryIsExistsEx(VTRegistryDomain domain, VTRegistryFolderType folder, const char* subfolder,
                          const char* file) {
    struct stat st {};
    return ::stat(vtRegistryPath(domain, folder, subfolder, file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

VTRegistryRef vtRegistryRetain(VTRegistryRef registry) {
    if (registry) ++registry->references;
    return registry;
}

int vtRegistryClose(VTRegistryRef registry) {
    if (!registry) return kVTRegistryErrHandle;
    if (--registry->references > 0) return kVTRegistryStillReferenced;
    delete registry;
    return 0;
}

std::optional<fnd::PlistValue> vtRegistryCopyValue(VTRegistryRef r, const std::string& pathText) {
    if (!r) return std::nullopt;
    const Path path = parse(pathText);
    if (!path.valid) return r->error = kVTRegistryErrPath, std::nullopt;
    if ((r->error = refresh(*r, false))) return std::nullopt;
    const fnd::PlistValue* value = lookup(r->tree, path);
    return value ? std::optional(*value) : std::nullopt;
}

int64_t vtRegistryCopyIntValue(VTRegistryRef r, const std::string& path) {
    const std::optional<fnd::PlistValue> v = vtRegistryCopyValue(r, path);
    return v && (v->isNumber() || v->type() == fnd::PlistValue::Type::Boolean) ? v->intValue() : 0;
}

double vtRegistryCopyDoubleValue(VTRegistryRef r, const std::string& path) {
    const std::optional<fnd::PlistValue> v = vtRegistryCopyValue(r, path);
    return v && v->isNumber() ? v->realValue() : 0.0;
}

bool vtRegistryCopyBoolValue(VTRegistryRef r, const std::string& path) {
    const std::optional<fnd::PlistValue> v = vtRegistryCopyValue(r, path);
    if (!v) return false;
    return v->type() == fnd::PlistValue::Type::Boolean ? v->boolValue() : v->isNumber() && v->realValue() != 0;
}

bool vtRegistryContainsKey(VTRegistryRef r, const std::string& path) {
    return vtRegistryCopyValue(r, path).has_value();
}

int vtRegistrySetValue(VTRegistryRef r, const std::string& path, const fnd::PlistValue& value) {
    return vtRegistrySetValues(r, {{path, value}});
}

int vtRegistrySetValues(VTRegistryRef r, const VTRegistryValues& values) {
    if (!r) return 0;
    Values parsed;
    if (const int error = parseValues(values, parsed)) return r->error = error, 0;
    return change(r, [&](fnd::PlistValue& tree) { return putAll(tree, parsed); });
}

int vtRegistrySetValuesLater(VTRegistryRef r, const VTRegistryValues& values, VTRegistryWriteFailed failed) {
    if (!r) return 0;
    Values parsed;
    if (const int error = parseValues(values, parsed)) return r->error = error, 0;
    LaterWrites& later = laterWrites();
    const std::lock_guard<std::mutex> lock(later.mutex);
    FileLaterWrites& file = later.files[r->path];
    if ((r->error = refreshWith(*r, false, &file))) return 0;
    Edited e = edited(*r, [&](fnd::PlistValue& tree) { return putAll(tree, parsed); });
    if ((r->error = e.error)) return 0;
    if (!e.changed) return 1;
    const uint64_t id = ++later.lastId;
    file.writes.push_back({id, parsed});
    ++file.generation;
    r->tree = std::move(e.tree);
    r->laterWrites = file.generation;
    // Handed over under the lock of the list, so that the queue takes the writes in the list's order.
    posixfile::WriteQueue::hand([path = r->path, secret = r->secret, parsed = std::move(parsed), id,
                                 failed = std::move(failed)] { writeLater(path, secret, parsed, id, failed); },
                                r->path);
    return 1;
}

void vtRegistrySettle(const std::string& path) { posixfile::WriteQueue::settle(path); }

int vtRegistrySetIntValue(VTRegistryRef r, const std::string& path, int64_t value) {
    return vtRegistrySetValue(r, path, fnd::PlistValue(value));
}
int vtRegistrySetDoubleValue(VTRegistryRef r, const std::string& path, double value) {
    return vtRegistrySetValue(r, path, fnd::PlistValue(value));
}
int vtRegistrySetBoolValue(VTRegistryRef r, const std::string& path, bool value) {
    return vtRegistrySetValue(r, path, fnd::PlistValue(value));
}

int vtRegistryRemoveKey(VTRegistryRef r, const std::string& pathText) {
    if (!r) return 0;
    Path path;
    if (const int error = parseKey(pathText, path)) return r->error = error, 0;
    return change(r, [&path](fnd::PlistValue& tree) {
        Path parent = path;
        parent.components.pop_back();
        auto* node = const_cast<fnd::PlistValue*>(lookup(tree, parent));
        return node && node->remove(path.components.back()) ? int(kVTRegistryNoError) : int(kVTRegistryErrPath);
    });
}

int vtRegistryError(VTRegistryRef registry) { return registry ? registry->error : creationError; }

const char* vtRegistryErrorStr(VTRegistryRef registry) { return vtRegistryErrorText(vtRegistryError(registry)); }

const char* vtRegistryErrorText(int code) {
    switch (code) {
    case kVTRegistryNoError: return "No error";
    case kVTRegistryErrIO: return "Repository file can not be read or written";
    case kVTRegistryErrNoSecret: return "No key for the repository";
    case kVTRegistryErrAuthentication: return "Wrong repository key or damaged repository";
    case kVTRegistryErrFormat: return "Repository file has an unknown format";
    case kVTRegistryErrPath: return "Invalid key path";
    case kVTRegistryErrLock: return "Repository lock not available";
    case kVTRegistryErrValue: return "Value can not be stored";
    case kVTRegistryStillReferenced: return "Repository still referenced";
    case kVTRegistryErrTooLarge: return "Repository file is too large";
    default: return "Invalid repository handle";
    }
}

bool vtRegistryIsDamage(int code) {
    return code == kVTRegistryErrFormat || code == kVTRegistryErrAuthentication || code == kVTRegistryErrTooLarge;
}
