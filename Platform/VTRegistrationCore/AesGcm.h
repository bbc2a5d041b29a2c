#pragma once
// AES-GCM over OpenSSL, shared by the suite's enciphered envelopes: one call seals, one opens.
#include <openssl/evp.h>

#include <optional>
#include <string>
#include <string_view>

namespace vtsecure {

constexpr size_t kGcmNonceSize = 12;
constexpr size_t kGcmTagSize = 16;

// The ciphertext followed by the tag, or nothing when OpenSSL fails.
std::optional<std::string> gcmSeal(const EVP_CIPHER* cipher, std::string_view key, std::string_view nonce,
                                   std::string_view aad, std::string_view plain);
// The plain bytes of ciphertext-and-tag, or nothing when the tag does not match.
std::optional<std::string> gcmOpen(const EVP_CIPHER* cipher, std::string_view key, std::string_view nonce,
                                   std::string_view aad, std::string_view sealedWithTag);

}  // namespace vtsecure
