#pragma once
// Writes the operator database file: the schema the configurator reads, its rows, and
// the text columns enciphered with the configurator's own cipher.
#include <QString>

#include "ProviderData.h"

namespace OperatorDBWriter {

struct Counts {
    int countries = 0;
    int networks = 0;
    int settings = 0;
    int skippedProviders = 0;  // of a country code the ISO list does not have
};

// Replaces the file at path. Countries get the MCCs of their operators' network ids; an
// MCC's MNC length is the length most of its network ids are written with (3 on a tie).
// One networks row per network id of an operator, its rows grouped by the operator, and
// one settings record per APN of that operator, priority in file order. Throws
// DBException when the file cannot be written.
Counts write(const QString& path, const QList<OperatorData::CountryEntry>& countries,
             const QList<OperatorData::ProviderEntry>& providers);

}  // namespace OperatorDBWriter
