#pragma once
// The display text of an operator id in the active-network popup.
#include <QString>

namespace OperatorDisplay {

// Country short name, a blank, the operator's name, " * [ID: <id>]" for an operator the
// operator database knows; the bare id otherwise.
QString prettyOps(const QString& opsid);
// The database's own list form of the operator; the bare id when it is unknown.
QString listBoxText(const QString& opsid);

}  // namespace OperatorDisplay
