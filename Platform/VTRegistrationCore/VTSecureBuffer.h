#pragma once
// The suite's envelope for enciphered files: a header (magic, version, random salt, nonce),
// then AES-256-GCM over the bytes with the header as associated data. The key is derived from a
// secret (a password or a key of any length) by PBKDF2-HMAC-SHA256; each (secret, salt) pair is
// derived once per process.
#include <optional>
#include <string>
#include <string_view>

namespace vtsecure {

enum class OpenError { None, Format, Authentication };

// Seals with the given salt, or a new random one when it is empty; a new nonce each time.
std::optional<std::string> seal(std::string_view plain, std::string_view secret, std::string_view salt = {});
// The plain bytes; *salt receives the envelope's salt so that a rewrite can keep it.
std::optional<std::string> open(std::string_view sealed, std::string_view secret, OpenError* error = nullptr,
                                std::string* salt = nullptr);

}  // namespace vtsecure
