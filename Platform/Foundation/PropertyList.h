#pragma once
// Property-list values (what the connection side keeps in CF types), read and written as XML or
// binary property lists through libplist, which sees only checked data (PropertyListCheck.h).
// Values copy deeply: a copy never shares containers.
#include "OrderedDictionary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fnd {

class PlistValue {
  public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    using Dictionary = OrderedDictionary<PlistValue>;  // keys in the order they were first set

    PlistValue() = default;  // null
    PlistValue(bool value);
    PlistValue(int value);
    PlistValue(int64_t value);
    PlistValue(double value);
    PlistValue(const char* text);
    PlistValue(std::string text);
    PlistValue(Array items);
    PlistValue(Dictionary entries);
    static PlistValue data(std::string bytes);
    static PlistValue date(double absoluteTime);  // seconds since 2001-01-01 UTC
    static PlistValue array() { return PlistValue(Array{}); }
    static PlistValue dictionary() { return PlistValue(Dictionary{}); }
    static PlistValue stringArray(const std::vector<std::string>& items);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Readers answer a neutral value (false, 0, empty) for a value of another type; intValue of a
    // real beyond the 64-bit range answers the nearest limit, of NaN 0.
    bool boolValue() const;
    int64_t intValue() const;
    double realValue() const;
    double dateValue() const;
    const std::string& stringValue() const;  // also the bytes of a Data value
    const Array& arrayValue() const;
    const Dictionary& dictValue() const;
    Array& arrayRef();      // turns the value into an empty array first when it is none
    Dictionary& dictRef();  // the same for a dictionary

    // Dictionary access; find answers null when the value is no dictionary or has no such key.
    const PlistValue* find(const std::string& key) const;
    PlistValue* find(const std::string& key);
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    void set(const std::string& key, PlistValue value);
    bool remove(const std::string& key);

    bool operator==(const PlistValue& other) const;  // deep; 1 and 1.0 are equal like CF numbers

    // The property list's bytes, or "" (never a property list) with the reason in *error when a
    // string or key is not valid UTF-8 or holds NUL, or the value nests too deep. Dates beyond
    // what libplist holds (32-bit seconds since 2001: 1932-12-13 to 2069-01-19) become the nearest.
    std::string toXml(std::string* error = nullptr) const;
    std::string toBinary(std::string* error = nullptr) const;
    // Parses XML or binary (chosen by the data); damaged data, strings that are not NUL-free
    // UTF-8 and too deep nesting are refused with the reason in *error.
    static std::optional<PlistValue> fromData(std::string_view bytes, std::string* error = nullptr);
    // When the file cannot be read, errno tells why; when it was read but is refused, errno is 0.
    static std::optional<PlistValue> readFile(const std::string& path, std::string* error = nullptr);

  private:
    struct DataBytes {
        std::string bytes;
        bool operator==(const DataBytes&) const = default;
    };
    struct DateValue {
        double seconds;
        bool operator==(const DateValue&) const = default;
    };
    std::variant<std::monostate, bool, int64_t, double, std::string, DataBytes, DateValue, Array, Dictionary> v_;
};

}  // namespace fnd
