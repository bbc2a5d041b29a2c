/*
 * Throws a VTException from a QString and, at the boundary, turns one into a warning and false;
 * exceptions of other types pass through.
 */
#include "ExceptionBoundary.h"

#include <QtGlobal>

namespace appkit {

void raise(const QString& reason) { fnd::VTException::raise(reason.toStdString()); }

bool catchAtBoundary(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const fnd::VTException& e) {
        qWarning("%s: %s", e.name().c_str(), e.what());
        return false;
    }
}

}  // namespace appkit
