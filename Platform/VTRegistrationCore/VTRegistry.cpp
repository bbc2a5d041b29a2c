/*
 * Keeps a tree of values in memory as a copy of one enciphered file and brings the two together at
 * each call. Reads go through refresh, which deciphers the file again only when its stat data
 * changed, and then look the path up. Writes check their paths first, then pass an edit to change,
 * which locks, refreshes, edits a copy of the tree and replaces the file. Each operation on a
 * handle leaves its result in the handle's error field; a failed creation has no handle, so its
 * code goes to a per-thread variable.
 */
#include "VTRegistry.h"

#include "AtomicReplacement.h"
#include "DamagedFile.h"
#include "StandardFolders.h"
#include "VTSecureBuffer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <vector>

// The state behind a handle. Its count and fields have no lock of their own, so threads sharing a
// handle must take turns.
struct VTRegistry {
    std::string path;
    std::string secret;
    int references = 1;
    int error = kVTRegistryNoError;
    fnd::PlistValue tree = fnd::PlistValue::dictionary();
    // The salt of the file last read, passed back to seal so that rewrites keep the same derived
    // key; empty until a file has been read.
    std::string salt;
    // What the tree was read from: a changed file is read again.
    struct stat read {};
    // False makes the next refresh read the file whatever the stat data says.
    bool haveRead = false;
};

namespace {

// Per thread, so that a failed creation on one thread does not change the code another thread is
// about to read.
thread_local int creationError = kVTRegistryNoError;

// No components with valid set means the root of the tree.
struct Path {
    std::vector<std::string> components;
    bool valid = false;
};

// Drops one leading and one trailing slash, then splits: "/a/b/" gives a and b, "/" gives the
// root, and "/a//b" is invalid because of its empty middle part.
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

// Brings the tree up to the file; a missing file is an empty store.
int refresh(VTRegistry& r, bool force) {
    struct stat st {};
    if (::stat(r.path.c_str(), &st) != 0) {
        // Only a file that does not exist counts as an empty store; any other stat failure is an
        // error and keeps the tree already held.
        if (errno != ENOENT) return kVTRegistryErrIO;
        r.tree = fnd::PlistValue::dictionary();
        r.haveRead = false;
        return kVTRegistryNoError;
    }
    if (!force && r.haveRead && sameFile(st, r.read)) return kVTRegistryNoError;
    const std::optional<std::string> sealed = posixfile::readBounded(r.path);
    // errno must be read before any other call can change it; EFBIG tells an oversized file from a
    // failed read.
    if (!sealed) return errno == EFBIG ? kVTRegistryErrTooLarge : kVTRegistryErrIO;
    vtsecure::OpenError why = vtsecure::OpenError::None;
    std::string salt;
    const std::optional<std::string> plain = vtsecure::open(*sealed, r.secret, &why, &salt);
    if (!plain) return why == vtsecure::OpenError::Format ? kVTRegistryErrFormat : kVTRegistryErrAuthentication;
    std::optional<fnd::PlistValue> tree = fnd::PlistValue::fromData(*plain);
    if (!tree || !tree->isDictionary()) return kVTRegistryErrFormat;
    // The handle changes only after deciphering and parsing have both succeeded, so a failed
    // refresh keeps the previous tree, salt and stat data.
    r.tree = std::move(*tree);
    r.salt = std::move(salt);
    // This stat was taken before the read. If the file was replaced in between, the older data no
    // longer matches and the next refresh reads again.
    r.read = st;
    r.haveRead = true;
    return kVTRegistryNoError;
}

// An empty path returns the tree itself, which removal of a top-level key relies on.
const fnd::PlistValue* lookup(const fnd::PlistValue& tree, const Path& path) {
    const fnd::PlistValue* node = &tree;
    for (const std::string& c : path.components)
        if (!(node = node->find(c))) return nullptr;
    return node;
}

// The forced refresh tries the secret at once, so a wrong one fails here and not at the first
// read. A missing file passes and gives an empty tree.
VTRegistryRef create(std::string path, VTRegistrySecretCallback callback) {
    size_t length = 0;
    const void* secret = callback ? callback(&length, nullptr) : nullptr;
    if (!secret) {
        creationError = kVTRegistryErrNoSecret;
        return nullptr;
    }
    auto* r = new VTRegistry;
    r->path = std::move(path);
    // Copied with its count, so a binary key may contain zero bytes.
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
    // The root is refused because put and vtRegistryRemoveKey both take the last component, which
    // must exist.
    return path.valid && !path.components.empty() ? int(kVTRegistryNoError) : int(kVTRegistryErrPath);
}

// Sets a value in the tree; containers on the way are made as needed.
int put(fnd::PlistValue& tree, const Path& path, const fnd::PlistValue& value) {
    fnd::PlistValue* node = &tree;
    for (size_t i = 0; i + 1 < path.components.size(); ++i) {
        fnd::PlistValue* next = node->find(path.components[i]);
        if (!next) {
            node->set(path.components[i], fnd::PlistValue::dictionary());
            next = node->find(path.components[i]);
        }
        // A plain value in the middle of the path is not overwritten by a container; the write
        // fails.
        if (!next->isDictionary()) return kVTRegistryErrPath;
        node = next;
    }
    node->set(path.components.back(), value);
    return kVTRegistryNoError;
}

// Runs a change under the store's lock on the file's newest contents and writes the result, once
// for the whole change; a change that leaves the tree as it was writes nothing.
int change(VTRegistryRef r, const std::function<int(fnd::PlistValue&)>& edit) {
    // The lock is a separate file because each write replaces the store file, and a lock held on
    // the old one would not stop a process opening the new one.
    const int lock = ::open((r->path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) return r->error = kVTRegistryErrLock, 0;
    // flock waits for other writers. The refresh has to come after it, or the edit could start
    // from contents another process has just replaced.
    int error = ::flock(lock, LOCK_EX) == 0 ? refresh(*r, false) : kVTRegistryErrLock;
    if (!error) {
        // Editing a copy keeps the handle's tree unchanged when the edit, the serialising or the
        // file write fails.
        fnd::PlistValue tree = r->tree;
        error = edit(tree);
        std::string plist;
        if (!error && (plist = tree.toBinary()).empty()) error = kVTRegistryErrValue;
        // The serialised forms are compared, so setting a value that is already there does not
        // touch the file.
        if (!error && plist != r->tree.toBinary()) {
            const std::optional<std::string> sealed = vtsecure::seal(plist, r->secret, r->salt);
            if (!sealed || !posixfile::replaceFile(r->path, *sealed, 0600)) error = kVTRegistryErrIO;
            if (!error) {
                r->tree = std::move(tree);
                // The new file's stat data is not known yet, so the file is read back to record
                // it. The result is ignored: the write has succeeded, and after a failed read
                // haveRead stays false, so the next call tries again.
                r->haveRead = false;
                refresh(*r, true);
            }
        }
    }
    ::close(lock);
    r->error = error;
    return error ? 0 : 1;
}

}  // namespace

// A null or empty subfolder adds no path segment: subfolder "S" and file "f" give the support
// folder followed by "/S/f".
std::string vtRegistryPath(VTRegistryDomain, VTRegistryFolderType, const char* subfolder, const char* file) {
    std::string path = fnd::applicationSupportFolder();
    if (subfolder && *subfolder) path += std::string("/") + subfolder;
    return path + "/" + (file ? file : "");
}

VTRegistryRef vtRegistryCreate(VTRegistryDomain domain, VTRegistryFolderType folder, const char* subfolder,
                               const char* file, VTRegistrySecretCallback callback) {
    // A slash in the file name would move the store out of the folder that is made below, so it is
    // refused.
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

// Makes no folders. With a missing folder the creation still succeeds as an empty store, and the
// first write fails with kVTRegistryErrLock.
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

// After a return of 0 the pointer must not be used again.
int vtRegistryClose(VTRegistryRef registry) {
    if (!registry) return kVTRegistryErrHandle;
    if (--registry->references > 0) return kVTRegistryStillReferenced;
    delete registry;
    return 0;
}

// Returns a copy, so later changes to the store do not affect it. A missing key leaves the error
// at 0, which tells it from a failed read; an empty path or "/" returns the whole tree.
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
    // A string or container gives 0 just as a missing key does, with the error still 0.
    return v && (v->isNumber() || v->type() == fnd::PlistValue::Type::Boolean) ? v->intValue() : 0;
}

double vtRegistryCopyDoubleValue(VTRegistryRef r, const std::string& path) {
    const std::optional<fnd::PlistValue> v = vtRegistryCopyValue(r, path);
    // Unlike the integer read, a boolean is not accepted and gives 0.0.
    return v && v->isNumber() ? v->realValue() : 0.0;
}

bool vtRegistryCopyBoolValue(VTRegistryRef r, const std::string& path) {
    const std::optional<fnd::PlistValue> v = vtRegistryCopyValue(r, path);
    if (!v) return false;
    // Compared as a real number, so 0.5 is true and not cut to 0.
    return v->type() == fnd::PlistValue::Type::Boolean ? v->boolValue() : v->isNumber() && v->realValue() != 0;
}

bool vtRegistryContainsKey(VTRegistryRef r, const std::string& path) {
    return vtRegistryCopyValue(r, path).has_value();
}

int vtRegistrySetValue(VTRegistryRef r, const std::string& path, const fnd::PlistValue& value) {
    return vtRegistrySetValues(r, {{path, value}});
}

// Every path and value is checked before the lock is taken, so one bad entry fails the batch
// without touching the file. Entries are applied in order: for a repeated path the last one stays.
int vtRegistrySetValues(VTRegistryRef r, const VTRegistryValues& values) {
    if (!r) return 0;
    std::vector<Path> paths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (const int error = parseKey(values[i].first, paths[i])) return r->error = error, 0;
        if (values[i].second.isNull()) return r->error = kVTRegistryErrValue, 0;
    }
    return change(r, [&](fnd::PlistValue& tree) {
        for (size_t i = 0; i < values.size(); ++i)
            if (const int error = put(tree, paths[i], values[i].second)) return error;
        return int(kVTRegistryNoError);
    });
}

int vtRegistrySetIntValue(VTRegistryRef r, const std::string& path, int64_t value) {
    return vtRegistrySetValue(r, path, fnd::PlistValue(value));
}
int vtRegistrySetDoubleValue(VTRegistryRef r, const std::string& path, double value) {
    return vtRegistrySetValue(r, path, fnd::PlistValue(value));
}
int vtRegistrySetBoolValue(VTRegistryRef r, const std::string& path, bool value) {
    return vtRegistrySetValue(r, path, fnd::PlistValue(value));
}

// Removing a key that is not there fails with kVTRegistryErrPath and writes nothing.
int vtRegistryRemoveKey(VTRegistryRef r, const std::string& pathText) {
    if (!r) return 0;
    Path path;
    if (const int error = parseKey(pathText, path)) return r->error = error, 0;
    return change(r, [&path](fnd::PlistValue& tree) {
        Path parent = path;
        parent.components.pop_back();
        // The cast is sound because lookup returns a node inside tree, which is the editable copy
        // here.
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

// I/O and lock errors are left out, as they say nothing about the contents. A wrong secret counts
// too, since it gives the same code as altered bytes.
bool vtRegistryIsDamage(int code) {
    return code == kVTRegistryErrFormat || code == kVTRegistryErrAuthentication || code == kVTRegistryErrTooLarge;
}
