#pragma once
// Holder of one property-list value (or none) that compares by value; ordering is refused
// (an fnd::VTException with the code VTCFTypeComparisonNotSupported).
#include "PropertyList.h"

#include <optional>

enum VTCFTypeErrors { VTCFTypeNoError = 0, VTCFTypeUnknown = 1, VTCFTypeComparisonNotSupported = 2 };

class VTCFType {
  public:
    explicit VTCFType(const fnd::PlistValue* value = nullptr);
    VTCFType(const VTCFType& other) = default;
    VTCFType& operator=(const VTCFType& other) = default;
    virtual ~VTCFType() = default;

    virtual bool operator==(const VTCFType& other) const;
    virtual bool operator>(const VTCFType& other) const;
    virtual bool operator>=(const VTCFType& other) const;
    virtual bool operator<(const VTCFType& other) const;
    virtual bool operator<=(const VTCFType& other) const;

    const fnd::PlistValue* get() const { return value_ ? &*value_ : nullptr; }

  private:
    std::optional<fnd::PlistValue> value_;
};
