#include "RbAssert.h"

namespace RbAssert {

// Off as built.
void displayViolation(const QString& text) { (void)text; }

}  // namespace RbAssert
