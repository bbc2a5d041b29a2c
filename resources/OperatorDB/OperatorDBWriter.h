#pragma once
// Writes the operator database file: the schema the configurator reads, its rows, and
// the text columns enciphered with the configurator's own cipher.
#include <QString>

#include "ProviderData.h"

namespace OperatorDBWriter {

struct Counts {
    int countries = 0;
    int networks = 0;
    int mvnos = 0;
    int settings = 0;
    int skippedProviders = 0;  // of a country code the ISO list does not have
};

// Replaces the file at path with the rows of the operator plan (OperatorPlan::make): one
// networks row per network id, an operator's rows sharing its group id; one mvnos row per
// network id an operator lists but does not hold; one settings record per APN of each
// row's operator, priority in file order. The file is built beside path and renamed over
// it once complete, so a failed run leaves the old file. Throws DBException when the file
// cannot be written.
Counts write(const QString& path, const QList<OperatorData::CountryEntry>& countries,
             const QList<OperatorData::ProviderEntry>& providers);

}  // namespace OperatorDBWriter
