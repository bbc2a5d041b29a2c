/*
 * Seals bytes into one self-contained string and opens it again; writer and reader share the
 * offsets and use the magic as associated data, so a change to one needs the same change in the
 * other.
 */
#include "VTSecureStream.h"

#include <openssl/rand.h>

#include "AesGcm.h"

namespace vtsecure {

namespace {

constexpr std::string_view kStreamMagic = "SIE1";
constexpr size_t kStreamHeaderSize = kStreamMagic.size() + kGcmNonceSize;

}  // namespace

size_t vtAdvancedWriteStreamGetSize(size_t plainSize) { return plainSize + kStreamHeaderSize + kGcmTagSize; }

std::optional<std::string> writeSecureStream(std::string_view plain, std::string_view key) {
    if (key.size() != kSecureStreamKeySize) return std::nullopt;
    std::string nonce(kGcmNonceSize, '\0');
    // GCM must not meet the same nonce twice under one key, so a failed random source ends the
    // write.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), int(nonce.size())) != 1) return std::nullopt;
    std::optional<std::string> body = gcmSeal(EVP_aes_128_gcm(), key, nonce, kStreamMagic, plain);
    if (!body) return std::nullopt;
    return std::string(kStreamMagic) + nonce + *body;
}

std::optional<std::string> readSecureStream(std::string_view stream, std::string_view key) {
    // The substr calls below would throw on a stream shorter than their start. The shortest stream
    // accepted is 32 bytes, which holds an empty text.
    if (key.size() != kSecureStreamKeySize || stream.size() < kStreamHeaderSize + kGcmTagSize ||
        stream.substr(0, kStreamMagic.size()) != kStreamMagic)
        return std::nullopt;
    return gcmOpen(EVP_aes_128_gcm(), key, stream.substr(kStreamMagic.size(), kGcmNonceSize), kStreamMagic,
                   stream.substr(kStreamHeaderSize));
}

}  // namespace vtsecure
