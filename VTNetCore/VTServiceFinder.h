/*
 * Each finder answers through compare() whether a service matches. The single finder reads one
 * value with a getter and compares it with the wanted one; the multi finder joins two of them.
 */
#pragma once
// Finders that pick a service by one or two of its values.
#include "VTCFType.h"
#include "VTNetService.h"

class VTServiceFinderAbstract {
  public:
    virtual bool compare(const VTNetService& service) const {
        (void)service;
        return false;
    }
    virtual ~VTServiceFinderAbstract() = default;
};

// Left without a body, so a finder for a type with no specialization doesn't compile.
template <class T>
class VTServiceFinder;

template <>
class VTServiceFinder<VTCFType> : public VTServiceFinderAbstract {
  public:
    VTServiceFinder(const VTCFType& value, VTNetService::ValueGetter getter) : value_(value), getter_(getter) {}
    // The getter's result is wrapped in VTCFType first, so both sides compare as the same kind.
    bool compare(const VTNetService& service) const override { return VTCFType((service.*getter_)()) == value_; }

  private:
    VTCFType value_;
    VTNetService::ValueGetter getter_;
};

template <class T, class Finder>
class VTServiceMultiFinder : public VTServiceFinderAbstract {
  public:
    VTServiceMultiFinder(const T& value1, VTNetService::ValueGetter getter1, const T& value2,
                         VTNetService::ValueGetter getter2)
        : first_(value1, getter1), second_(value2, getter2) {}
    bool compare(const VTNetService& service) const override {
        // Both must match; when the first fails, the second getter isn't called.
        return first_.compare(service) && second_.compare(service);
    }

  private:
    Finder first_;
    Finder second_;
};
