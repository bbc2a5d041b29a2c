#pragma once
// The checks a downloaded update package passes before anything unpacks or runs it: its SHA-256
// is the appcast's, the appcast's Ed25519 signature of it verifies with the update key, and the
// version the signed package itself holds is the offered one and newer than the installed one.
// The updater checks its download with them, and the installer again on its own copy.
#include <QByteArray>
#include <QString>

#include <optional>

namespace PackageVerifier {

// The SHA-256 of the file as lower-case hex; empty when the file cannot be read.
QByteArray sha256Hex(const QString& file);
// True when the file's SHA-256 is sha256Hex (hex, any case) and signature (the raw 64 bytes) is
// an Ed25519 signature of the file's bytes by the key of the PEM file publicKeyFile. Otherwise
// false, with the reason in *failure.
bool verify(const QString& file, const QByteArray& sha256Hex, const QByteArray& signature, const QString& publicKeyFile,
            QString* failure);
// What the appcast says of the package.
struct Offer {
    QByteArray sha256Hex;
    QByteArray signature;
    QString version;
};

// The PEM file of the update key: the setting SKL_UPDATE_PUBLIC_KEY_FILE, else the installed one.
QString publicKeyFile();
// Whether `offered` is a later version than `installed`; never when `installed` is unknown.
bool isNewer(const QString& offered, const QString& installed);
// verify() with publicKeyFile(), then the version the package holds is the offer's and newer than
// installedVersion. Otherwise false, with the reason in *failure.
bool check(const QString& file, const Offer& offer, const QString& installedVersion, QString* failure);
// The "Version" field of a Debian package's control file; none when the file is no package.
std::optional<QString> debianVersion(const QString& file);

}  // namespace PackageVerifier
