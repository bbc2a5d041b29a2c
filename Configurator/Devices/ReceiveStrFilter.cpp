/*
 * Returns each text as it came, for filters without own rules.
 */
#include "ReceiveStrFilter.h"

QString ReceiveStrFilter::filterGarbage(const QString& text) const { return text; }
