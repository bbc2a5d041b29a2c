#pragma once
// Checks of property lists that libplist must not see unchecked: it aborts on some damaged
// binary lists (a dictionary key that holds NUL), recurses without bound on deep nesting, and
// cuts or garbles strings that are not NUL-free UTF-8.
#include <string>
#include <string_view>

namespace fnd {

class PlistValue;

namespace plistcheck {

inline constexpr int kMaxDepth = 64;  // arrays and dictionaries inside each other

// A binary property list ("bplist00"): trailer, offset table, object references and sizes inside
// the data; only booleans, integers, reals, dates libplist can hold, data, strings without NUL,
// arrays and dictionaries keyed by strings; no deeper than kMaxDepth and expanding to no more
// values than it has bytes (shared containers). Answers "" when sound, else what is wrong.
std::string binaryFault(std::string_view bytes);

// An XML property list whose elements nest no deeper than kMaxDepth; "" when so.
std::string xmlFault(std::string_view bytes);

// A value that a property list can hold as it is: every string and key valid UTF-8 without NUL,
// no deeper than kMaxDepth; "" when so.
std::string valueFault(const PlistValue& value);

bool isText(std::string_view text);  // valid UTF-8 (no surrogates, no overlong forms) without NUL

}  // namespace plistcheck
}  // namespace fnd
