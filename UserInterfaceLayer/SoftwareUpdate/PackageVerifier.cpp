/*
 * Decides whether a package file may be installed by running a chain of checks that stops at the
 * first failure and leaves its reason in the caller's string. check() drives the chain: verify()
 * compares the hash and then the Ed25519 signature, debianVersion() asks dpkg-deb what the file
 * holds, and isNewer() ranks that against the installed version. The functions share no state and
 * work from the file's path, so the file has to stay unchanged while they run.
 */
#include "PackageVerifier.h"

#include "StandardFolders.h"

#include <QFile>
#include <QProcess>
#include <QVersionNumber>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

Pkey readEd25519Key(const QString& publicKeyFile) {
    QFile file(publicKeyFile);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // The read stops at 64 KiB, so a wrong path to a huge file costs little memory. The BIO below
    // reads from this buffer without copying it, so pem has to outlive bio.
    const QByteArray pem = file.read(64 * 1024);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    Pkey key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A PEM file may hold another kind of public key, such as RSA. It is refused here because
    // verify() passes no digest, which suits Ed25519.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}
}  // namespace

namespace PackageVerifier {

QByteArray sha256Hex(const QString& name) {
    QFile file(name);
    MdCtx context(EVP_MD_CTX_new());
    if (!file.open(QIODevice::ReadOnly) || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        // An empty chunk before the end of the file means a read error. Without this test the loop
        // could spin or give the hash of part of the file.
        if (chunk.isEmpty() || EVP_DigestUpdate(context.get(), chunk.constData(), size_t(chunk.size())) != 1) return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    // SHA-256 yields 32 bytes, so the result has 64 hex digits.
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

bool verify(const QString& name, const QByteArray& expectedSha256, const QByteArray& signature,
            const QString& publicKeyFile, QString* failure) {
    const QByteArray digest = sha256Hex(name);
    // The empty test comes first: a file that cannot be read gives an empty digest, which would
    // otherwise equal an empty expected hash.
    if (digest.isEmpty() || digest != expectedSha256.toLower()) {
        *failure = QStringLiteral("the package's SHA-256 is not the appcast's");
        return false;
    }
    const Pkey key = readEd25519Key(publicKeyFile);
    if (!key) {
        *failure = QStringLiteral("no Ed25519 public key in %1").arg(publicKeyFile);
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("the package cannot be read");
        return false;
    }
    // Ed25519 signs the whole message at once.
    const QByteArray package = file.readAll();
    MdCtx context(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing. OpenSSL may answer 0 or a
    // negative number on failure, so only exactly 1 counts as good.
    const bool good =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char*>(package.constData()),
                         size_t(package.size())) == 1;
    if (!good) *failure = QStringLiteral("the package's signature does not verify");
    return good;
}

std::optional<QString> debianVersion(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), file, QStringLiteral("Version")});
    // The wait also fails when dpkg-deb cannot be started, so a missing tool, 30 seconds without
    // an end, a crash and an error code all give no version.
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return std::nullopt;
    const QString version = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    if (version.isEmpty()) return std::nullopt;
    return version;
}

QString publicKeyFile() {
    return QString::fromStdString(
        fnd::environmentSetting("SKL_UPDATE_PUBLIC_KEY_FILE", "/usr/share/skerrylink/update-key.pem"));
}

bool isNewer(const QString& offered, const QString& installed) {
    const QVersionNumber installedNumber = QVersionNumber::fromString(installed);
    // Numbers are compared part by part, so 1.10 is newer than 1.9. Text after the numeric part is
    // ignored, so 2.1-3 is not newer than 2.1.
    return !installedNumber.isNull() && QVersionNumber::fromString(offered) > installedNumber;
}

bool check(const QString& file, const Offer& offer, const QString& installedVersion, QString* failure) {
    // This comes first so that dpkg-deb is given only a file whose hash and signature have
    // matched.
    if (!verify(file, offer.sha256Hex, offer.signature, publicKeyFile(), failure)) return false;
    // The signature covers the package, not the appcast's version: the package's own must be the offered one.
    const std::optional<QString> held = debianVersion(file);
    if (!held) {
        *failure = QStringLiteral("the package's version cannot be read");
        return false;
    }
    // The texts must be identical: a package holding 2.1.0 is refused for an offer of 2.1.
    if (*held != offer.version) {
        *failure = QStringLiteral("the package holds version %1, not the offered %2").arg(*held, offer.version);
        return false;
    }
    if (!isNewer(*held, installedVersion)) {
        *failure =
            QStringLiteral("the package's version %1 is not newer than the installed %2").arg(*held, installedVersion);
        return false;
    }
    return true;
}

}  // namespace PackageVerifier
