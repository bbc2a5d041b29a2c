/*
 * Finds passwords in a property-list keychain, derives keys from passwords and enciphers buffers,
 * returning results in blocks for vtFree. A keychain object holds only its path and an open flag:
 * each search reads the file again. The factory keeps one shared work keychain, opened at first
 * request unless a caller has set one. cdsaProcessBuffer chooses between the seal and open
 * functions of vtsecure.
 */
#include "VTSecKeychain.h"

#include "PropertyList.h"
#include "StandardFolders.h"
#include "VTRegistrationCore.h"
#include "VTSecureBuffer.h"

#include <openssl/evp.h>

// The contents are read only to check that they form a dictionary, then dropped; a dictionary
// without passwords still opens.
std::unique_ptr<VTSecKeychain> VTSecKeychain::openFile(const std::string& path) {
    const std::optional<fnd::PlistValue> contents = fnd::PlistValue::readFile(path);
    if (!contents || !contents->isDictionary()) return nullptr;
    return std::unique_ptr<VTSecKeychain>(new VTSecKeychain(path));
}

void* VTSecKeychain::findGenericPassword(const std::string& service, const std::string& account,
                                         uint32_t* length) const {
    if (!open_) return nullptr;
    // Read at each request: the keychain may be installed or changed while a program runs.
    const std::optional<fnd::PlistValue> contents = fnd::PlistValue::readFile(path_);
    const fnd::PlistValue* items = contents ? contents->find("GenericPasswords") : nullptr;
    if (!items) return nullptr;
    for (const fnd::PlistValue& item : items->arrayValue()) {
        const fnd::PlistValue* s = item.find("Service");
        const fnd::PlistValue* a = item.find("Account");
        const fnd::PlistValue* p = item.find("Password");
        // An item lacking one of the three entries is skipped, and the first match in file order
        // wins.
        if (!s || !a || !p || s->stringValue() != service || a->stringValue() != account) continue;
        const std::string& bytes = p->stringValue();
        if (length) *length = uint32_t(bytes.size());
        // An empty password gives a one-byte block holding the string's terminator, with *length
        // 0, so it differs from a missing one.
        return copyMem(bytes.data(), bytes.size() ? bytes.size() : 1);
    }
    return nullptr;
}

void VTSecKeychain::close() { open_ = false; }

VTSecKeychainFactory& VTSecKeychainFactory::getInstance() {
    static VTSecKeychainFactory factory;
    return factory;
}

// A failed open is not remembered, so a keychain installed later is found by the next call. The
// factory owns the result, and setWorkKeychain frees it.
VTSecKeychain* VTSecKeychainFactory::getWorkKeychain() {
    if (!work_)
        work_ = VTSecKeychain::openFile(
            fnd::environmentSetting("SKL_DEFAULT_KEYCHAIN", fnd::systemPath("/Library/Keychains/System.keychain")));
    return work_.get();
}

VTSecKeychainMPData::VTSecKeychainMPData(const void* password, size_t passwordLength, const void* salt,
                                         size_t saltLength, unsigned iterations)
    : password_(static_cast<const char*>(password), passwordLength),
      salt_(static_cast<const char*>(salt), saltLength),
      iterations_(iterations ? iterations : 1) {}

void* VTSecKeychainMPData::deriveMPData(size_t length) const {
    if (!length) return nullptr;
    auto* key = static_cast<unsigned char*>(vtMalloc(length));
    if (key &&
        PKCS5_PBKDF2_HMAC(password_.data(), int(password_.size()), reinterpret_cast<const unsigned char*>(salt_.data()),
                          int(salt_.size()), int(iterations_), EVP_sha256(), int(length), key) == 1)
        return key;
    vtFree(key);
    return nullptr;
}

// Any mode other than 1 deciphers. Sealing the same bytes twice gives different blocks, because
// each call draws a new nonce.
void* cdsaProcessBuffer(const void* in, size_t length, const void* key, size_t keyLength, int mode, size_t* outLength) {
    if (!in || !key || !keyLength) return nullptr;
    const std::string_view bytes(static_cast<const char*>(in), length);
    const std::string_view secret(static_cast<const char*>(key), keyLength);
    const std::optional<std::string> out = mode == 1 ? vtsecure::seal(bytes, secret) : vtsecure::open(bytes, secret);
    if (!out) return nullptr;
    if (outLength) *outLength = out->size();
    return copyMem(out->data(), out->empty() ? 1 : out->size());
}
