/*
 * Converts between PlistValue, a tree of variants, and property-list bytes. Writing checks the
 * tree, builds libplist nodes from it with toNode and copies the output into a string. Reading
 * checks the raw bytes, lets libplist parse them, copies the nodes with fromNode and checks the
 * resulting tree. Both conversions recurse once per nesting level and rely on the earlier checks
 * for a depth limit.
 */
#include "PropertyList.h"

#include "DamagedFile.h"
#include "PropertyListCheck.h"

#include <plist/plist.h>

#include <syslog.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace fnd {

PlistValue::PlistValue(bool value) : v_(value) {}
// Without this overload a plain int would be ambiguous between bool, int64_t and double.
PlistValue::PlistValue(int value) : v_(int64_t(value)) {}
PlistValue::PlistValue(int64_t value) : v_(value) {}
PlistValue::PlistValue(double value) : v_(value) {}
// Without this overload a string literal would become a Boolean, because pointer to bool is a
// standard conversion and std::string a user-defined one. A null pointer gives an empty string,
// not a null value.
PlistValue::PlistValue(const char* text) : v_(std::string(text ? text : "")) {}
PlistValue::PlistValue(std::string text) : v_(std::move(text)) {}
PlistValue::PlistValue(Array items) : v_(std::move(items)) {}
PlistValue::PlistValue(Dictionary entries) : v_(std::move(entries)) {}

PlistValue PlistValue::data(std::string bytes) {
    PlistValue value;
    value.v_ = DataBytes{std::move(bytes)};
    return value;
}

PlistValue PlistValue::date(double absoluteTime) {
    PlistValue value;
    value.v_ = DateValue{absoluteTime};
    return value;
}

PlistValue PlistValue::stringArray(const std::vector<std::string>& items) {
    Array array;
    for (const auto& item : items) array.emplace_back(item);
    return PlistValue(std::move(array));
}

// The variant's index is the type, so Type must list its names in the order of the alternatives of
// v_: index 3 is double and Real.
PlistValue::Type PlistValue::type() const { return Type(v_.index()); }

// Any number but zero is true. A string is false whatever it says.
bool PlistValue::boolValue() const {
    if (auto b = std::get_if<bool>(&v_)) return *b;
    if (isNumber()) return realValue() != 0;
    return false;
}

namespace {

// The double's value cut to a whole number and held within [low, high]; NaN gives 0.
template <typename Int>
Int saturated(double value) {
    constexpr Int low = std::numeric_limits<Int>::min();
    constexpr Int high = std::numeric_limits<Int>::max();
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast, because casting a double outside Int's range is
    // undefined. As int32_t, 3e9 gives 2147483647 and -1.7 gives -1.
    if (value <= double(low)) return low;
    if (value >= double(high)) return high;  // double(high) may round up to a power of two
    return Int(value);
}

}  // namespace

int64_t PlistValue::intValue() const {
    if (auto i = std::get_if<int64_t>(&v_)) return *i;
    if (auto d = std::get_if<double>(&v_)) return saturated<int64_t>(*d);
    if (auto b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    return 0;
}

// A Boolean reads as 0 here, though intValue gives 1 for true. Integers beyond 2^53 may be
// rounded.
double PlistValue::realValue() const {
    if (auto d = std::get_if<double>(&v_)) return *d;
    if (auto i = std::get_if<int64_t>(&v_)) return double(*i);
    return 0;
}

double PlistValue::dateValue() const {
    if (auto d = std::get_if<DateValue>(&v_)) return d->seconds;
    return 0;
}

// The reference points into this value, or to a shared empty string for other types, so it must
// not be used after the value changes or ends.
const std::string& PlistValue::stringValue() const {
    static const std::string empty;
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    if (auto d = std::get_if<DataBytes>(&v_)) return d->bytes;
    return empty;
}

const PlistValue::Array& PlistValue::arrayValue() const {
    static const Array empty;
    if (auto a = std::get_if<Array>(&v_)) return *a;
    return empty;
}

const PlistValue::Dictionary& PlistValue::dictValue() const {
    static const Dictionary empty;
    if (auto d = std::get_if<Dictionary>(&v_)) return *d;
    return empty;
}

// Content of another type is discarded, so callers that must keep it have to test isArray first.
PlistValue::Array& PlistValue::arrayRef() {
    if (!std::holds_alternative<Array>(v_)) v_ = Array{};
    return std::get<Array>(v_);
}

PlistValue::Dictionary& PlistValue::dictRef() {
    if (!std::holds_alternative<Dictionary>(v_)) v_ = Dictionary{};
    return std::get<Dictionary>(v_);
}

// The pointer leads into the dictionary's vector: adding or removing a key may invalidate it.
const PlistValue* PlistValue::find(const std::string& key) const {
    auto d = std::get_if<Dictionary>(&v_);
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

PlistValue* PlistValue::find(const std::string& key) { return const_cast<PlistValue*>(std::as_const(*this).find(key)); }

// The value is taken by copy or move before the dictionary can grow, so passing a part of this
// same dictionary works. A value that is no dictionary loses its content first.
void PlistValue::set(const std::string& key, PlistValue value) { dictRef()[key] = std::move(value); }

bool PlistValue::remove(const std::string& key) {
    auto d = std::get_if<Dictionary>(&v_);
    return d && d->erase(key) > 0;
}

// Containers compare their elements with this same operator, so the rule for numbers holds at any
// depth. Dictionaries ignore order, arrays do not.
bool PlistValue::operator==(const PlistValue& other) const {
    if (isNumber() && other.isNumber()) return realValue() == other.realValue();
    return v_ == other.v_;
}

namespace {

// plist_t is a plain void pointer, hence unique_ptr<void>. Freeing the root frees the whole tree,
// so only roots may be held this way.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(plist_t(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// The caller owns the returned node until it is put into a container node, which then owns it. The
// value must have passed valueFault, since c_str() would cut strings and keys at a NUL.
plist_t toNode(const PlistValue& value) {
    switch (value.type()) {
    case PlistValue::Type::Null: return plist_new_string("");  // no null in property lists
    case PlistValue::Type::Boolean: return plist_new_bool(value.boolValue());
    // The cast keeps the bits of a negative number, and fromNode casts them back.
    case PlistValue::Type::Integer: return plist_new_uint(uint64_t(value.intValue()));
    case PlistValue::Type::Real: return plist_new_real(value.realValue());
    case PlistValue::Type::String: return plist_new_string(value.stringValue().c_str());  // checked: no NUL
    case PlistValue::Type::Data: return plist_new_data(value.stringValue().data(), value.stringValue().size());
    case PlistValue::Type::Date: {
        // libplist holds whole seconds in 32 bits: later and earlier dates become its last and first.
        const int32_t seconds = saturated<int32_t>(std::floor(value.dateValue()));
        // Rounding down keeps the fraction from being negative: -0.25 becomes second -1 and 750000
        // microseconds. A date held at a limit leaves a fraction outside 0 to 1 and gets no
        // microseconds; nor does NaN, whose seconds are 0.
        const double fraction = value.dateValue() - seconds;
        const int32_t micros = fraction > 0 && fraction < 1 ? int32_t(std::lround(fraction * 1e6)) : 0;
        // A fraction of 0.9999996 rounds to 1000000 microseconds, a full second, and is held at
        // 999999.
        return plist_new_date(seconds, std::min(micros, 999999));
    }
    case PlistValue::Type::Array: {
        plist_t node = plist_new_array();
        for (const auto& item : value.arrayValue()) plist_array_append_item(node, toNode(item));
        return node;
    }
    case PlistValue::Type::Dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, item] : value.dictValue()) plist_dict_set_item(node, key.c_str(), toNode(item));
        return node;
    }
    }
    return plist_new_string("");
}

// Copies everything out of the tree, so the result outlives the nodes. Node types without a case
// become null values.
PlistValue fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return PlistValue(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return PlistValue(int64_t(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return PlistValue(d);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        // The pointer belongs to the node, so the text is copied, by its length and not up to a
        // terminator.
        const char* s = plist_get_string_ptr(node, &length);
        return PlistValue(std::string(s ? s : "", s ? length : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        return PlistValue::data(std::string(p ? p : "", p ? length : 0));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // libplist 2.2 gives a date before 2001 as its seconds toward zero and the fraction's
        // size (so a date less than a second before 2001 reads as after it).
        return PlistValue::date(sec < 0 ? sec - usec / 1e6 : sec + usec / 1e6);
    }
    case PLIST_ARRAY: {
        PlistValue::Array items;
        uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) items.push_back(fromNode(plist_array_get_item(node, i)));
        return PlistValue(std::move(items));
    }
    case PLIST_DICT: {
        PlistValue::Dictionary entries;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null item marks the end of the dictionary. The key is a copy that has to be freed
            // on each round, the iterator once after the loop.
            if (!item) {
                free(key);
                break;
            }
            // Should a key come twice, emplace keeps the first value.
            entries.emplace(key ? key : "", fromNode(item));
            free(key);
        }
        free(it);
        return PlistValue(std::move(entries));
    }
    default: return PlistValue();
    }
}

}  // namespace

namespace {
// write and release must belong to the same libplist format, as release frees the buffer that
// write allocated.
std::string serialize(const PlistValue& value, void (*write)(plist_t, char**, uint32_t*), void (*release)(char*),
                      std::string* error) {
    if (std::string fault = plistcheck::valueFault(value); !fault.empty()) {
        if (error) *error = fault;
        return {};
    }
    PlistPtr node(toNode(value));
    char* out = nullptr;
    uint32_t length = 0;
    write(plist_t(node.get()), &out, &length);
    // The bytes are copied before release frees them.
    std::string result(out ? out : "", out ? length : 0);
    release(out);
    return result;
}
}  // namespace

std::string PlistValue::toXml(std::string* error) const {
    return serialize(*this, plist_to_xml, plist_to_xml_free, error);
}

std::string PlistValue::toBinary(std::string* error) const {
    return serialize(*this, plist_to_bin, plist_to_bin_free, error);
}

std::optional<PlistValue> PlistValue::fromData(std::string_view bytes, std::string* error) {
    auto refuse = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The upper limit also keeps the casts of the size to uint32_t below from losing bits.
    if (bytes.empty() || bytes.size() > UINT32_MAX) return refuse("empty or oversized property list");
    // libplist gets only what it reads safely.
    const bool binary = bytes.starts_with("bplist00");
    if (std::string fault = binary ? plistcheck::binaryFault(bytes) : plistcheck::xmlFault(bytes); !fault.empty())
        return refuse("malformed property list: " + fault);
    plist_t node = nullptr;
    if (binary)
        plist_from_bin(bytes.data(), uint32_t(bytes.size()), &node);
    else
        plist_from_xml(bytes.data(), uint32_t(bytes.size()), &node);
    if (!node) return refuse("malformed property list");
    // From here on the tree is freed on every way out, also when fromNode throws.
    PlistPtr owner(node);
    PlistValue value = fromNode(node);
    // The byte checks leave UTF-8 untested, and the XML one looks at nesting alone, so strings and
    // keys are tested on the parsed value.
    if (std::string fault = plistcheck::valueFault(value); !fault.empty())
        return refuse("malformed property list: " + fault);
    return value;
}

std::optional<PlistValue> PlistValue::readFile(const std::string& path, std::string* error) {
    // Settings and schedules come from users' folders: one that is far too large is refused
    // before it is read into memory.
    const std::optional<std::string> content = posixfile::readBounded(path);
    if (!content) {
        // errno is saved at once, since building the text and logging may change it, and is put
        // back last for the caller.
        const int cause = errno;
        const std::string text = cause == EFBIG ? "refused " + path + ": larger than " +
                                                      std::to_string(posixfile::kMaxReadSize / (1024 * 1024)) + " MiB"
                                                : "cannot open " + path;
        if (cause == EFBIG) ::syslog(LOG_WARNING, "%s", text.c_str());
        if (error) *error = text;
        errno = cause;
        return std::nullopt;
    }
    auto value = fromData(*content, error);
    if (!value) errno = 0;  // read, but no property list
    return value;
}

}  // namespace fnd
