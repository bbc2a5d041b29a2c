#pragma once
// The framework's one real-to-integer conversion: toward zero, saturating at the int32
// range, NaN as 0 (a plain cast of an out-of-range double is undefined).
#include <cmath>
#include <cstdint>
#include <limits>

namespace rb {

inline int32_t toInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::trunc(value));
}

}  // namespace rb
