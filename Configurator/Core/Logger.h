#pragma once
// A small named logger: entries to the log window and/or a log file, optionally RC4-
// enciphered with one running keystream. Every switch is off after construction.
#include "RC4.h"

#include <QString>
#include <cstdint>

class Logger : public RC4 {
  public:
    explicit Logger(const QString& name);

    void addEntry(const QString& text);
    // Every character of code 0 to 32 as "[/<code>]".
    static QString plain(const QString& text);

    int32_t Status = 0;
    bool writeToFile = false;
    QString extFileName;
    bool showInGui = false;
    QString cName;
    bool CryptEnabled = false;
    bool speak = false;
};
