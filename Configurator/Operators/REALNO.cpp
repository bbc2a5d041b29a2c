/*
 * Builds a real operator with its group id and reports the identifier of its own network.
 */
#include "REALNO.h"

REALNO::REALNO(qint32 id, qint32 mcc, qint32 mnc, const QString& name, CountryPtr country, const QString& groupID)
    : NetworkOperator(std::move(country), mcc, mnc, name, id, "real"), mGroupID(groupID) {}

QString REALNO::getOpsIDStr() const { return mccAndFullMnc(); }
