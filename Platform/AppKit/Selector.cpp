/*
 * Calls a method by name through Qt's meta-object system and reports whether a match was found.
 */
#include "Selector.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

namespace appkit {

bool perform(QObject* target, const QByteArray& selector, QGenericArgument a0, QGenericArgument a1,
             QGenericArgument a2) {
    if (!target || selector.isEmpty()) return false;
    // The direct connection runs the method before this returns, so arguments that point to the
    // caller's locals stay valid.
    if (QMetaObject::invokeMethod(target, selector.constData(), Qt::DirectConnection, a0, a1, a2)) return true;
    qWarning("%s does not answer %s", target->metaObject()->className(), selector.constData());
    return false;
}

}  // namespace appkit
