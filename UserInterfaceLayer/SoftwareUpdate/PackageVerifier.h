#pragma once
// The checks a downloaded update package passes before anything unpacks or runs it: its SHA-256
// is the appcast's, the appcast's Ed25519 signature of it verifies with the update key, and the
// version the signed package itself holds is the offered one.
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
// The "Version" field of a Debian package's control file; none when the file is no package.
std::optional<QString> debianVersion(const QString& file);

}  // namespace PackageVerifier
