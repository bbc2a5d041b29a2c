/*
 * Seals and opens byte strings with AES-GCM through OpenSSL's EVP calls. Both functions check the
 * sizes first, since OpenSSL takes the key and nonce as bare pointers, and then feed in key and
 * nonce, associated data and text in that order. What gcmSeal returns is what gcmOpen expects,
 * given the same cipher, key, nonce and associated data.
 */
#include "AesGcm.h"

#include <memory>

namespace vtsecure {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

auto bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
auto bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

// The nonce isn't part of the result, so the caller must keep it for opening. A nonce must not be
// used twice with one key, as that breaks GCM's protection.
std::optional<std::string> gcmSeal(const EVP_CIPHER* cipher, std::string_view key, std::string_view nonce,
                                   std::string_view aad, std::string_view plain) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || nonce.size() != kGcmNonceSize || key.size() != size_t(EVP_CIPHER_key_length(cipher)))
        return std::nullopt;
    // Room for text and tag together: 5 plain bytes give 21, with the tag at offset 5.
    std::string out(plain.size() + kGcmTagSize, '\0');
    int n = 0, tail = 0;
    // The update with a null output takes the associated data, which is authenticated but not
    // encrypted and must precede the text.
    if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, bytes(aad), int(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes(out), &n, bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(out) + n, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kGcmTagSize), bytes(out) + plain.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> gcmOpen(const EVP_CIPHER* cipher, std::string_view key, std::string_view nonce,
                                   std::string_view aad, std::string_view sealedWithTag) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || nonce.size() != kGcmNonceSize || sealedWithTag.size() < kGcmTagSize ||
        key.size() != size_t(EVP_CIPHER_key_length(cipher)))
        return std::nullopt;
    // The size check above keeps this subtraction from wrapping; 21 bytes split into 5 of text and
    // 16 of tag.
    const std::string_view body = sealedWithTag.substr(0, sealedWithTag.size() - kGcmTagSize);
    std::string tag(sealedWithTag.substr(body.size()));
    std::string plain(body.size(), '\0');
    int n = 0, tail = 0;
    // The text is decrypted before it is verified. EVP_DecryptFinal_ex compares the tag, so the
    // tag must be set before it and plain may be returned only after it succeeds.
    if (EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, bytes(aad), int(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &n, bytes(body), int(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kGcmTagSize), bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + n, &tail) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace vtsecure
