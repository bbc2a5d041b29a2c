// Property lists from outside (the preferences file, the PPP controller's requests and replies,
// the dynamic store): any bytes are read or refused without a crash, and what is read is written
// again and reads back the same.
#include "PropertyList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Every reader of every value, as the programs ask them.
void readAll(const fnd::PlistValue& value) {
    (void)value.boolValue();
    (void)value.intValue();
    (void)value.realValue();
    (void)value.dateValue();
    (void)value.stringValue();
    for (const auto& item : value.arrayValue()) readAll(item);
    for (const auto& [key, item] : value.dictValue()) readAll(item);
}

// Equal, with a NaN equal to itself and dates within 2 microseconds: libplist 2.2 cuts a
// date's microseconds on reading, and a rewrite may lose one.
bool same(const fnd::PlistValue& a, const fnd::PlistValue& b) {
    using Type = fnd::PlistValue::Type;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Type::Real: {
        const double x = a.realValue(), y = b.realValue();
        return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y));
    }
    case Type::Date: return std::fabs(a.dateValue() - b.dateValue()) <= 2e-6;
    case Type::Array: {
        const auto &x = a.arrayValue(), &y = b.arrayValue();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i])) return false;
        return true;
    }
    case Type::Dictionary: {
        const auto &x = a.dictValue(), &y = b.dictValue();
        if (x.size() != y.size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !same(i->second, j->second)) return false;
        return true;
    }
    default: return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = fnd::PlistValue::fromData(bytes);
    if (!value) return 0;
    readAll(*value);
    // XML keeps whole seconds of a date, so the XML form is compared with itself rewritten.
    const std::string xml = value->toXml();
    const std::string binary = value->toBinary();
    if (xml.empty() || binary.empty()) __builtin_trap();
    const auto fromXml = fnd::PlistValue::fromData(xml);
    const auto fromBinary = fnd::PlistValue::fromData(binary);
    if (!fromXml || fromXml->toXml() != xml || !fromBinary || !same(*fromBinary, *value)) __builtin_trap();
    return 0;
}
