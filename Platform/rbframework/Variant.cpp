/*
 * Converts a value held in one of five forms to text, number or truth value, and compares two such
 * values. Text and double conversions visit the stored alternative directly; the integer
 * conversions build on the double one, and IntegerValue narrows the result of Int64Value. Equality
 * reuses these conversions, choosing text or number by the types of both sides.
 */
#include "Variant.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rb {

namespace {
// Joins several lambdas into one callable, so std::visit picks the one whose parameter matches the
// stored type.
template <class... F>
struct Visitor : F... {
  using F::operator()...;
};
template <class... F>
Visitor(F...) -> Visitor<F...>;
}  // namespace

Variant::Type Variant::VarType() const {
  // Indexed by the position of the alternative in mValue, so both lists must keep the same order.
  static constexpr Type kTypes[] = {Type::Nil, Type::Integer, Type::Double, Type::Boolean, Type::String};
  return kTypes[mValue.index()];
}

QString Variant::StringValue() const {
  return std::visit(Visitor{[](std::monostate) { return QString(); }, [](qint64 v) { return Str(v); },
                            [](double v) { return Str(v); },
                            [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
                            [](const QString& v) { return v; }},
                    mValue);
}

double Variant::DoubleValue() const {
  return std::visit(
      Visitor{[](std::monostate) { return 0.0; }, [](qint64 v) { return double(v); }, [](double v) { return v; },
              [](bool v) { return v ? 1.0 : 0.0; }, [](const QString& v) { return Val(v); }},
      mValue);
}

qint64 Variant::Int64Value() const {
  // A stored integer is returned as it is, because a trip through double would lose digits above
  // 2^53.
  if (const qint64* v = std::get_if<qint64>(&mValue)) return *v;
  double d = std::trunc(DoubleValue());
  // Casting NaN or an out-of-range double to an integer is undefined, so these cases are settled
  // before the cast.
  if (std::isnan(d)) return 0;
  if (d >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
  return qint64(d);
}

qint32 Variant::IntegerValue() const {
  return qint32(
      std::clamp<qint64>(Int64Value(), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

bool Variant::BooleanValue() const {
  if (const bool* v = std::get_if<bool>(&mValue)) return *v;
  // "TRUE" is true by name and "17abc" by its leading 17, while "abc" counts as 0 and is false.
  if (const QString* v = std::get_if<QString>(&mValue)) return SameText(*v, QStringLiteral("True")) || Val(*v) != 0;
  return DoubleValue() != 0;
}

bool Variant::operator==(const Variant& other) const {
  // Nil equals only nil. Without this step it would equal an empty text, since both read as "".
  if (IsNull() || other.IsNull()) return IsNull() == other.IsNull();
  if (VarType() == Type::String || other.VarType() == Type::String) return SameText(StringValue(), other.StringValue());
  // Integers, doubles and booleans meet as doubles, so 5 equals 5.0 and true equals 1.
  return DoubleValue() == other.DoubleValue();
}

}  // namespace rb
