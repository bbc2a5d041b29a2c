#pragma once
// The keyed store: a tree of property-list values addressed by slash-separated key paths ("/a/b";
// a trailing slash names the same node as a subtree), kept enciphered in one file (VTSecureBuffer.h).
// Every write locks a ".lock" file beside the store, re-reads it, changes it and replaces it whole,
// so processes writing to one store lose nothing of each other's. Store files are 0600; the user
// domain's folders are made 0700.
#include "PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct VTRegistry;
using VTRegistryRef = VTRegistry*;

// Gives the store the secret it is enciphered with (a password or a key): the bytes, with their
// count in *length; null for none. The store copies them at once.
using VTRegistrySecretCallback = const void* (*)(size_t* length, void* context);

enum VTRegistryDomain { kVTRegistryUserDomain };
enum VTRegistryFolderType { kVTRegistryApplicationSupportFolder };

enum VTRegistryErrorCode {
    kVTRegistryNoError = 0,
    kVTRegistryErrIO = 1,
    kVTRegistryErrNoSecret = 2,
    kVTRegistryErrAuthentication = 3,
    kVTRegistryErrFormat = 4,
    kVTRegistryErrPath = 5,
    kVTRegistryErrLock = 6,
    kVTRegistryErrValue = 7,
    kVTRegistryStillReferenced = 8,  // vtRegistryClose: the handle stays open
    kVTRegistryErrHandle = 9,
    kVTRegistryErrTooLarge = 10,  // larger than any store the suite writes
};

// Whether a creation's error means the file is there but can never be read as a store.
bool vtRegistryIsDamage(int code);

// The store file's path for a domain, folder type, subfolder and file name.
std::string vtRegistryPath(VTRegistryDomain domain, VTRegistryFolderType folder, const char* subfolder,
                           const char* file);

// A handle with count 1, or null with the reason in vtRegistryError(nullptr). An existing file must
// open with the secret; a missing one is made by the first write.
VTRegistryRef vtRegistryCreate(VTRegistryDomain domain, VTRegistryFolderType folder, const char* subfolder,
                               const char* file, VTRegistrySecretCallback callback);
VTRegistryRef vtRegistryCreateWithAbsolutePath(const char* path, VTRegistrySecretCallback callback);
bool vtRegistryIsExistsEx(VTRegistryDomain domain, VTRegistryFolderType folder, const char* subfolder,
                          const char* file);

VTRegistryRef vtRegistryRetain(VTRegistryRef registry);
// 0 when the last reference went (the handle is freed), 8 while references remain.
int vtRegistryClose(VTRegistryRef registry);

// Absent values: nullopt, 0, 0.0, false. A boolean reads true for a non-zero number too.
std::optional<fnd::PlistValue> vtRegistryCopyValue(VTRegistryRef registry, const std::string& path);
int64_t vtRegistryCopyIntValue(VTRegistryRef registry, const std::string& path);
double vtRegistryCopyDoubleValue(VTRegistryRef registry, const std::string& path);
bool vtRegistryCopyBoolValue(VTRegistryRef registry, const std::string& path);
bool vtRegistryContainsKey(VTRegistryRef registry, const std::string& path);

// Non-zero on success; containers on the way are made as needed.
int vtRegistrySetValue(VTRegistryRef registry, const std::string& path, const fnd::PlistValue& value);
// Several values in one write of the file (paths and values as vtRegistrySetValue's): all or none
// are stored. Nothing is written when the values are already there.
using VTRegistryValues = std::vector<std::pair<std::string, fnd::PlistValue>>;
int vtRegistrySetValues(VTRegistryRef registry, const VTRegistryValues& values);
int vtRegistrySetIntValue(VTRegistryRef registry, const std::string& path, int64_t value);
int vtRegistrySetDoubleValue(VTRegistryRef registry, const std::string& path, double value);
int vtRegistrySetBoolValue(VTRegistryRef registry, const std::string& path, bool value);
int vtRegistryRemoveKey(VTRegistryRef registry, const std::string& path);

// The code of the handle's last operation (0: it worked); of a null handle, of the last creation.
int vtRegistryError(VTRegistryRef registry);
const char* vtRegistryErrorStr(VTRegistryRef registry);
const char* vtRegistryErrorText(int code);
