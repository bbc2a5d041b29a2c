/*
 * Computes SHA-1 and MD5 through one helper over OpenSSL's one-shot digest call.
 */
#include "Digest.h"

#include <openssl/evp.h>

namespace mbs {

namespace {

// Returns raw bytes, not hex. An empty array means OpenSSL failed, since even empty input has a
// digest of full length.
QByteArray digest(const EVP_MD* md, const QByteArray& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &len, md, nullptr) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

}  // namespace

QByteArray SHA1MBS(const QByteArray& data) { return digest(EVP_sha1(), data); }
QByteArray MD5MBS(const QByteArray& data) { return digest(EVP_md5(), data); }

}  // namespace mbs
