/*
 * Throws the reason as an NSException and, at the boundary, turns it into a warning and false;
 * other exception types pass through.
 */
#include "NSException.h"

#include <QtGlobal>

namespace appkit {

void raise(const QString& reason) { throw NSException(reason); }

bool catchAtBoundary(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const NSException& e) {
        qWarning("%s: %s", NSException::name(), qPrintable(e.reason()));
        return false;
    }
}

}  // namespace appkit
