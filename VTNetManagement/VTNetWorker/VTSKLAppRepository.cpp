/*
 * Opens a bundle's repository and answers typed questions from it by path. The base class opens a
 * keyed store, which gets its key through the repositoryKey callback: a keychain is chosen, its
 * password fetched and a 16-byte key derived. The derived class first tries a plain XML file and
 * opens the store only when that fails, so an object answers either from _repositoryDict or from
 * repositoryRef. The typed getters go through the two virtual value getters and so work on both
 * forms. A separate static method enciphers a plain file with the same key derivation.
 */
#include "VTSKLAppRepository.h"

#include "AtomicReplacement.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTRegistrationCore.h"
#include "VTSecKeychain.h"

#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The fixed salt of the repository key: the first 8 bytes of this text.
constexpr const char* kKeySaltText = "veltrane.skerrylink";
constexpr const char* kPasswordItem = "ApplicationRepository";

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Looked up again at each call, so the switch takes effect in a running process.
bool debugSwitchOn() {
    const char* home = std::getenv("HOME");
    return home && exists(std::string(home) + "/VTDebugSwitches/NETWORKER");
}

// Diagnostic lines only with the debug switch; fatal ones always.
void logLine(bool fatal, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logLine(bool fatal, const char* format, ...) {
    if (!fatal && !debugSwitchOn()) return;
    va_list args;
    va_start(args, format);
    vsyslog(fatal ? LOG_ERR : LOG_DEBUG, format, args);
    va_end(args);
}

std::string keychainPath(const std::string& name) {
    return fnd::systemPath("/Library/Keychains/" + name + ".keychain");
}

// A keychain file that exists becomes the factory's working keychain.
VTSecKeychain* useKeychainFile(const std::string& path) {
    // Testing for the file first lets a missing keychain end as null, and the caller then falls
    // back to the keychain the factory already has.
    if (!exists(path)) return nullptr;
    logLine(false, "trying keychain %s", path.c_str());
    VTSecKeychainFactory& factory = VTSecKeychainFactory::getInstance();
    std::unique_ptr<VTSecKeychain> keychain = factory.createKeyChain(path);
    if (!keychain) return nullptr;
    // The factory takes ownership here, so the pointer handed back is borrowed from it.
    factory.setWorkKeychain(std::move(keychain));
    return factory.getWorkKeychain();
}

std::string programName() {
    std::error_code error;
    const std::string name = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    // Any executable whose name contains "skerrylink" shares one keychain name:
    // "skerrylink-helper" gives "skerrylink", while "other" stays "other". If the link cannot be
    // read, the name is empty, as the error code overload does not throw.
    return name.find("skerrylink") != std::string::npos ? "skerrylink" : name;
}

std::string readAll(const std::string& path, bool* ok) {
    // The flag tells whether the file could be opened, so an empty file counts as read.
    std::ifstream in(path, std::ios::binary);
    *ok = bool(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ApplicationBundle bundleOrRaise(std::optional<ApplicationBundle> bundle, const char* reason) {
    // The dereference below relies on raise not returning.
    if (!bundle) fnd::VTException::raise(reason);
    return *bundle;
}

constexpr const char* kLocalMissing = "Fatal error! Ivalid bundle. SKL app local repository not available";
constexpr const char* kPlainMissing = "Fatal error! Ivalid bundle. Application repository not available";

}  // namespace

VTSKLAppRepository::VTSKLAppRepository(const ApplicationBundle& bundle) { openStore(bundle); }

VTSKLAppRepository::VTSKLAppRepository()
    : VTSKLAppRepository(bundleOrRaise(ApplicationBundle::mainBundle(), kLocalMissing)) {}

VTSKLAppRepository VTSKLAppRepository::fromBundleWithIdentifier(const QString& identifier) {
    return VTSKLAppRepository(
        bundleOrRaise(ApplicationBundle::withIdentifier(identifier.toStdString()), kLocalMissing));
}

VTSKLAppRepository VTSKLAppRepository::fromBundleWithPath(const QString& path) {
    return VTSKLAppRepository(bundleOrRaise(ApplicationBundle::withPath(path.toStdString()), kLocalMissing));
}

// The source gives up its reference, otherwise both destructors would close the same store. The
// factory functions return by value and depend on this class being movable.
VTSKLAppRepository::VTSKLAppRepository(VTSKLAppRepository&& other) noexcept : repositoryRef(other.repositoryRef) {
    other.repositoryRef = nullptr;
}

VTSKLAppRepository::~VTSKLAppRepository() {
    // A failed close is only logged, since a destructor must not throw. The reference is null
    // after a move or when a plain dictionary is used, and then there is nothing to close.
    if (repositoryRef && vtRegistryClose(repositoryRef) != 0)
        logLine(true, "Fatal error! Error closing local application repository");
}

void VTSKLAppRepository::openStore(const ApplicationBundle& bundle) {
    std::string path = bundle.resourcePath() + "skerrylink_app_repository.plist";
    // The product's own file name wins over the general one. The fallback is not tested for
    // existence; if it cannot be opened, the null reference below raises.
    if (!exists(path)) path = bundle.resourcePath() + "app_repository.plist";
    logLine(false, "VTSKLAppRepository.initWithBundle: repositoryPath(%s)", path.c_str());
    repositoryRef = vtRegistryCreateWithAbsolutePath(path.c_str(), repositoryKey);
    // VTSKLFinder::getAppType compares the exception's reason with this exact text, so the two
    // must be changed together.
    if (!repositoryRef) fnd::VTException::raise("Fatal error! SKL app local repository not available");
}

// Returns a key that stays owned by this function: it is valid until the next successful call,
// which frees it, and callers must not free it. The static pointer is not guarded by a lock. Null
// means that no keychain, password or derived key was available; *length is then left untouched.
const void* VTSKLAppRepository::repositoryKey(size_t* length, void* context) {
    static void* derivedKey = nullptr;
    auto* keychain = static_cast<VTSecKeychain*>(context);
    if (!keychain) {
        // A non-empty SKL_KEYCHAIN replaces the program's name instead of being tried before it.
        // If it names a keychain that does not exist, the search goes straight to the default
        // below.
        if (const char* name = std::getenv("SKL_KEYCHAIN"); name && *name)
            keychain = useKeychainFile(keychainPath(name));
        else
            keychain = useKeychainFile(keychainPath(programName()));
    }
    if (!keychain) {
        logLine(false, "trying default keychain");
        keychain = VTSecKeychainFactory::getInstance().getWorkKeychain();
    }
    if (!keychain) {
        logLine(true, "Fatal Error! Invalid working keychain");
        return nullptr;
    }
    uint32_t passwordLength = 0;
    void* password = keychain->findGenericPassword(kPasswordItem, kPasswordItem, &passwordLength);
    if (!password) return nullptr;
    VTSecKeychainMPData derivation(password, passwordLength, kKeySaltText, 8, 1);
    vtFree(password);
    void* key = derivation.deriveMPData(16);
    if (!key) return nullptr;
    // The former key is freed only once a new one exists, so a failed call leaves the earlier key
    // intact.
    vtFree(derivedKey);
    derivedKey = key;
    *length = 16;
    return derivedKey;
}

void VTSKLAppRepository::encryptAppRepository(const QString& filePath, const QString& keychainPath) {
    std::unique_ptr<VTSecKeychain> keychain =
        VTSecKeychainFactory::getInstance().createKeyChain(keychainPath.toStdString());
    size_t keyLength = 0;
    // Passing the keychain as context skips the search by environment and program name, so the
    // file is sealed with the key of exactly this keychain.
    const void* key = keychain ? repositoryKey(&keyLength, keychain.get()) : nullptr;
    // Closing before the check covers the failure path too. The key remains usable, as it is held
    // by repositoryKey and not by the keychain.
    if (keychain) keychain->close();
    if (!key) fnd::VTException::raise("Error! Error get repository key");
    bool read = false;
    const std::string plain = readAll(filePath.toStdString(), &read);
    if (!read) fnd::VTException::raise("Error! Application repository not available");
    size_t sealedLength = 0;
    // The sealed buffer comes from a C-style allocation, so it is released with vtFree on every
    // way out, including a raise.
    std::unique_ptr<void, decltype(&vtFree)> sealed(
        cdsaProcessBuffer(plain.data(), plain.size(), key, keyLength, 1, &sealedLength), vtFree);
    if (!sealed || !sealedLength) fnd::VTException::raise("Error! Application repository encrypt error");
    // The file is replaced only after the whole content has been sealed in memory; a failure
    // before this point leaves the plain file as it was.
    if (!posixfile::replaceFile(filePath.toStdString(),
                                std::string_view(static_cast<char*>(sealed.get()), sealedLength), 0644))
        fnd::VTException::raise("Error! Application repository encrypt error");
}

std::optional<fnd::PlistValue> VTSKLAppRepository::getRepositoryValueForPath(const QString& path) const {
    if (std::optional<fnd::PlistValue> value = vtRegistryCopyValue(repositoryRef, path.toStdString())) return value;
    if (!path.contains('.')) return std::nullopt;
    // Works on a copy, because replace changes the string in place. Slashes already there are
    // kept: "a/b.c" is tried again as "a/b/c".
    return vtRegistryCopyValue(repositoryRef, QString(path).replace('.', '/').toStdString());
}

std::optional<fnd::PlistValue> VTSKLAppRepository::copyRepositoryValueForPath(const QString& path) const {
    return vtRegistryCopyValue(repositoryRef, path.toStdString());
}

// Read through the value getter, so that a plain repository answers as the enciphered one: an
// integer, or a boolean as 0 or 1; anything else 0.
int64_t VTSKLAppRepository::integerAt(const QString& path) const {
    const std::optional<fnd::PlistValue> value = copyRepositoryValueForPath(path);
    // The type is tested first, so a text such as "1" counts as 0, the same as a missing value.
    return value && (value->isNumber() || value->type() == fnd::PlistValue::Type::Boolean) ? value->intValue() : 0;
}

int64_t VTSKLAppRepository::getAppType() const { return integerAt("/skerrylink/ApplicationType"); }

bool VTSKLAppRepository::isSingleKonfigEdition() const {
    return integerAt("/skerrylink/IsSingleKonfigurationEdition") > 0;
}

std::optional<fnd::PlistValue> VTSKLAppRepository::copyHooks() const {
    // Reads the store directly, which is why the derived class needs its own override for the
    // plain dictionary.
    std::optional<fnd::PlistValue> hooks = vtRegistryCopyValue(repositoryRef, "/skerrylink/Hooks");
    return hooks && hooks->isDictionary() ? hooks : std::nullopt;
}

std::optional<QString> VTSKLAppRepository::textAt(const QString& path, bool copy) const {
    // With copy set, the base class makes a single lookup without the second try for dotted paths.
    // A value that is not a string counts as absent.
    const std::optional<fnd::PlistValue> value =
        copy ? copyRepositoryValueForPath(path) : getRepositoryValueForPath(path);
    if (!value || !value->isString()) return std::nullopt;
    return QString::fromStdString(value->stringValue());
}

std::optional<QString> VTSKLAppRepository::getHookNameAfterStartedConnect() const {
    return textAt("/skerrylink/Activities/Connect/After/Hook", false);
}
std::optional<QString> VTSKLAppRepository::getHookNameAfterGetNetworkInfo() const {
    return textAt("/skerrylink/Activities/GetGSMNetworkInfo/After/Hook", false);
}
std::optional<QString> VTSKLAppRepository::getHookNameTuneMainMenu() const {
    return textAt("/skerrylink/Activities/MainMenuTune/Hook", false);
}
std::optional<QString> VTSKLAppRepository::getHookNameTuneConnectionProfile() const {
    return textAt("/skerrylink/Activities/CreateNewProfile/Hook", false);
}
std::optional<QString> VTSKLAppRepository::getConfiguratorAppName() const {
    return textAt("/skerrylink/Resources/ConfiguratorAppName", true);
}
std::optional<QString> VTSKLAppRepository::copyLocalizableTableName() const {
    return textAt("/skerrylink/Resources/LocalizableStringsTableName", true);
}

// The Unopened tag keeps the base from opening the store, so that the plain file can be tried
// first.
VTAppRepository::VTAppRepository(const ApplicationBundle& bundle) : VTSKLAppRepository(Unopened{}) {
    bool read = false;
    const std::string path = bundle.resourcePath() + "app_repository.plist";
    const std::string text = readAll(path, &read);
    constexpr std::string_view kXml = "<?xml version=";
    // The text must begin with the XML declaration at its first byte; leading white space, for
    // instance, sends the object to the keyed store. So does XML that does not parse to a
    // dictionary.
    if (read && text.compare(0, kXml.size(), kXml) == 0) {
        std::optional<fnd::PlistValue> dict = fnd::PlistValue::fromData(text);
        if (dict && dict->isDictionary()) {
            logLine(false, "using plain unencrypted xml file as repository");
            _repositoryDict = std::move(dict);
            return;
        }
    }
    // This opening has its own choice of file, so it may use skerrylink_app_repository.plist
    // although app_repository.plist was read above.
    openStore(bundle);
}

VTAppRepository::VTAppRepository() : VTAppRepository(bundleOrRaise(ApplicationBundle::mainBundle(), kPlainMissing)) {}

VTAppRepository VTAppRepository::fromBundleWithIdentifier(const QString& identifier) {
    return VTAppRepository(bundleOrRaise(ApplicationBundle::withIdentifier(identifier.toStdString()), kPlainMissing));
}

VTAppRepository VTAppRepository::fromBundleWithPath(const QString& path) {
    return VTAppRepository(bundleOrRaise(ApplicationBundle::withPath(path.toStdString()), kPlainMissing));
}

std::optional<fnd::PlistValue> VTAppRepository::getRepositoryValueForPath(const QString& path) const {
    if (!_repositoryDict) return VTSKLAppRepository::getRepositoryValueForPath(path);
    // A key path with slashes is read by its slashes, so that the getters' paths find their values too.
    const QChar separator = path.contains('/') ? QChar('/') : QChar('.');
    const fnd::PlistValue* node = &*_repositoryDict;
    // Skipping empty parts drops the leading slash: "/skerrylink/Hooks" becomes "skerrylink", then
    // "Hooks". The walk ends at the first key that is not found.
    for (const QString& key : path.split(separator, Qt::SkipEmptyParts))
        if (!(node = node->find(key.toStdString()))) return std::nullopt;
    // A path without keys, such as "" or "/", leaves the node at the root and counts as not found,
    // so the whole dictionary is not handed out.
    return node == &*_repositoryDict ? std::nullopt : std::optional(*node);
}

std::optional<fnd::PlistValue> VTAppRepository::copyRepositoryValueForPath(const QString& path) const {
    return _repositoryDict ? getRepositoryValueForPath(path) : VTSKLAppRepository::copyRepositoryValueForPath(path);
}

std::optional<fnd::PlistValue> VTAppRepository::copyHooks() const {
    if (!_repositoryDict) return VTSKLAppRepository::copyHooks();
    // In the plain form the hooks are looked up at the top level, not below "skerrylink".
    const fnd::PlistValue* hooks = _repositoryDict->find("Hooks");
    return hooks ? std::optional(*hooks) : std::nullopt;
}
