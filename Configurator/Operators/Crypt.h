#pragma once
// The text cipher of the operator database's text columns.
#include <QByteArray>
#include <QString>

#include "AESMBS.h"

// Deterministic (no salt, no vector, no chaining), so a statement can compare a stored
// column with the enciphered form of a value. This is obfuscation of public operator data
// for compatibility with the file format, not protection: nothing relies on it to keep a
// secret.
class Crypt {
  public:
    // An empty key leaves the engine keyless (all round keys zero), which is what the
    // shipped database is written with; a 16, 24 or 32 byte key installs a key schedule.
    explicit Crypt(const QByteArray& key = {});

    QString encrypt(const QString& text) const;
    QString decrypt(const QString& text) const;
    // direction 0 enciphers, 1 deciphers.
    QString cryptString(int direction, const QString& text) const;

    bool dontCryptNow = false;

  private:
    mbs::AESMBS cryptObj;
};
