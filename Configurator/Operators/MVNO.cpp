/*
 * Builds a virtual operator from its parent's network data and reports the parent's network
 * identifier.
 */
#include "MVNO.h"

// The base class is initialised first, so the parent is still readable there before it is moved
// into the member.
MVNO::MVNO(qint32 id, const QString& name, RealOperatorPtr parent)
    : NetworkOperator(parent->country(), parent->mcc(), parent->mnc(), name, id, "mvno"),
      mParentNO(std::move(parent)) {}

QString MVNO::getOpsIDStr() const { return mccAndFullMnc(); }
