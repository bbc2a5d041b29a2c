#pragma once
// The utility library's secure streams: AES-128-GCM under a 16-byte key. A stream is the magic
// "SIE1", a random 12-byte nonce, the ciphertext and the 16-byte tag, so n bytes take n + 32.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vtsecure {

constexpr size_t kSecureStreamKeySize = 16;

size_t vtAdvancedWriteStreamGetSize(size_t plainSize);
// Nothing when the key is not 16 bytes or the cipher fails.
std::optional<std::string> writeSecureStream(std::string_view plain, std::string_view key);
// Nothing for another key, a changed byte, a foreign magic or a key that is not 16 bytes.
std::optional<std::string> readSecureStream(std::string_view stream, std::string_view key);

}  // namespace vtsecure
