#include "VTCFType.h"

VTCFType::VTCFType(const fnd::PlistValue* value) {
    if (value) value_ = *value;
}

bool VTCFType::operator==(const VTCFType& other) const {
    if (!value_ || !other.value_) return !value_ && !other.value_;
    return *value_ == *other.value_;
}

bool VTCFType::operator>(const VTCFType&) const { throw VTCFTypeComparisonNotSupported; }
bool VTCFType::operator>=(const VTCFType&) const { throw VTCFTypeComparisonNotSupported; }
bool VTCFType::operator<(const VTCFType&) const { throw VTCFTypeComparisonNotSupported; }
bool VTCFType::operator<=(const VTCFType&) const { throw VTCFTypeComparisonNotSupported; }
