#pragma once
// A value of one of the framework's basic types with the framework's conversions:
// text to number by the leading number (Val), number to text by Str, booleans as
// "True"/"False", nil as "", 0 and false.
#include <QString>
#include <QtGlobal>
#include <concepts>
#include <variant>

namespace rb {

class Variant {
 public:
  enum class Type { Nil, Integer, Double, Boolean, String };

  Variant() = default;
  template <std::integral T>
  requires(!std::same_as<T, bool>) Variant(T value) : mValue(qint64(value)) {}
  Variant(double value) : mValue(value) {}
  Variant(bool value) : mValue(value) {}
  Variant(const QString& value) : mValue(value) {}
  Variant(const char* value) : mValue(QString::fromUtf8(value)) {}

  Type VarType() const;
  bool IsNull() const { return VarType() == Type::Nil; }

  QString StringValue() const;
  // Doubles are truncated toward zero; values beyond int32 are clamped.
  qint32 IntegerValue() const;
  qint64 Int64Value() const;
  double DoubleValue() const;
  // Text is true when it is "True" in any letter case or begins with a non-zero number.
  bool BooleanValue() const;

  // Texts compare without regard to letter case; a number and a text compare as text.
  bool operator==(const Variant& other) const;

 private:
  std::variant<std::monostate, qint64, double, bool, QString> mValue;
};

}  // namespace rb
