/*
 * Seals bytes with AES-256-GCM under a key derived from a secret, and opens them again. The output
 * is a header of magic, version, salt and nonce, followed by the enciphered body, so the secret is
 * all a reader must bring. Both directions get their key from derivedKey, which remembers earlier
 * results for the whole process.
 */
#include "VTSecureBuffer.h"

#include "AesGcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace vtsecure {

namespace {

constexpr std::string_view kMagic = "VTKS";
constexpr unsigned char kVersion = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = kGcmNonceSize;
constexpr size_t kTagSize = kGcmTagSize;
constexpr size_t kKeySize = 32;
// The salt starts at offset 5 (4 magic bytes and the version) and the nonce at 21; the substr
// calls below depend on this order.
constexpr size_t kHeaderSize = kMagic.size() + 1 + kSaltSize + kNonceSize;
// The count is not stored in the header, so changing it makes existing data fail to open.
constexpr int kRounds = 100000;

// The slow derivation runs once per secret and salt. The lock is held throughout, so threads
// asking for the same pair do not repeat it; entries stay until the process ends.
std::optional<std::string> derivedKey(std::string_view secret, std::string_view salt) {
    static std::mutex lock;
    static std::map<std::pair<std::string, std::string>, std::string> keys;
    std::lock_guard guard(lock);
    auto id = std::make_pair(std::string(secret), std::string(salt));
    if (auto it = keys.find(id); it != keys.end()) return it->second;
    std::string key(kKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), kRounds, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return std::nullopt;
    keys.emplace(std::move(id), key);
    return key;
}

auto bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> seal(std::string_view plain, std::string_view secret, std::string_view salt) {
    std::string header(kMagic);
    header.push_back(char(kVersion));
    std::string fresh(kSaltSize + kNonceSize, '\0');
    if (RAND_bytes(bytes(fresh), int(fresh.size())) != 1) return std::nullopt;
    // Only a salt of exactly 16 bytes is used; otherwise the random one stays. The nonce behind it
    // is new at each call, as GCM must not repeat one under the same key.
    if (salt.size() == kSaltSize) fresh.replace(0, kSaltSize, salt);
    header += fresh;
    const std::optional<std::string> key = derivedKey(secret, std::string_view(header).substr(5, kSaltSize));
    if (!key) return std::nullopt;
    // The header is authenticated along with the text, so a change to any of its bytes makes
    // opening fail.
    std::optional<std::string> body =
        gcmSeal(EVP_aes_256_gcm(), *key, std::string_view(header).substr(5 + kSaltSize), header, plain);
    if (!body) return std::nullopt;
    return header + *body;
}

std::optional<std::string> open(std::string_view sealed, std::string_view secret, OpenError* error, std::string* salt) {
    auto fail = [error](OpenError why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (error) *error = OpenError::None;
    // The size test comes first so that the version byte can be indexed. Sealed empty text is
    // exactly header plus tag, the shortest input accepted.
    if (sealed.size() < kHeaderSize + kTagSize || sealed.substr(0, kMagic.size()) != kMagic ||
        static_cast<unsigned char>(sealed[kMagic.size()]) != kVersion)
        return fail(OpenError::Format);
    const std::string_view header = sealed.substr(0, kHeaderSize);
    const std::optional<std::string> key = derivedKey(secret, header.substr(5, kSaltSize));
    // A failed derivation is reported with the same code as a wrong secret.
    if (!key) return fail(OpenError::Authentication);
    std::optional<std::string> plain =
        gcmOpen(EVP_aes_256_gcm(), *key, header.substr(5 + kSaltSize), header, sealed.substr(kHeaderSize));
    if (!plain) return fail(OpenError::Authentication);
    // Set only on success, so the caller gets a salt that has been authenticated.
    if (salt) *salt = std::string(header.substr(5, kSaltSize));
    return plain;
}

}  // namespace vtsecure
