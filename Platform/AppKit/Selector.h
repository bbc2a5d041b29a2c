#pragma once
// Actions named by selector: an operation of the target object, found by its name among the
// target's slots and invokables, called at once with the given arguments.
#include <QByteArray>
#include <QGenericArgument>

class QObject;

namespace appkit {

// Calls `selector` on `target`. Nothing happens when either is missing; a target that does not
// answer the selector with these arguments is logged. Returns whether the operation ran.
bool perform(QObject* target, const QByteArray& selector, QGenericArgument a0 = {}, QGenericArgument a1 = {},
             QGenericArgument a2 = {});

}  // namespace appkit
