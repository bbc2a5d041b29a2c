/*
 * Copies a property-list value out of the pointer it is given, compares such copies for equality
 * and throws from each ordering operator.
 */
#include "VTCFType.h"

#include "VTException.h"

namespace {
[[noreturn]] void refuseOrdering() {
    throw fnd::VTException(VTCFTypeComparisonNotSupported, "Comparison of property list values not supported");
}
}  // namespace

VTCFType::VTCFType(const fnd::PlistValue* value) {
    if (value) value_ = *value;
}

bool VTCFType::operator==(const VTCFType& other) const {
    // An empty side must not be dereferenced: two empty holders are equal, an empty and a filled
    // one are not.
    if (!value_ || !other.value_) return !value_ && !other.value_;
    return *value_ == *other.value_;
}

bool VTCFType::operator>(const VTCFType&) const { refuseOrdering(); }
bool VTCFType::operator>=(const VTCFType&) const { refuseOrdering(); }
bool VTCFType::operator<(const VTCFType&) const { refuseOrdering(); }
bool VTCFType::operator<=(const VTCFType&) const { refuseOrdering(); }
