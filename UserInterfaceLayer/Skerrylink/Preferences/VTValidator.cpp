/*
 * Keeps each accepted text as the one to fall back on; a refused number leaves it untouched.
 */
#include "VTValidator.h"

bool VTValidator::validateValue(const QString& text) {
    lastValidValue = text;
    return true;
}

bool VTSKLPrefsNumberValidator::validateValue(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 && VTValidator::validateValue(text);
}
