/*
 * Decides whether property-list bytes or values may go on to libplist, answering an empty string
 * for yes and the reason otherwise. Binary data is walked from its top object along the
 * references, with offsets and counts bounded before they are used. XML is scanned for nesting
 * depth only, and values are checked for depth and text. The checks share the limit kMaxDepth, and
 * PlistValue runs them around its parsing and before its writing.
 */
#include "PropertyListCheck.h"

#include "PropertyList.h"

#include <cstdint>
#include <cstring>

namespace fnd::plistcheck {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// libplist keeps a date as whole seconds since 2001 (toward zero) in 32 bits; dates in the
// open range between these hold.
constexpr double kBeforeEarliestDate = -2147483649.0;
// The fraction is cut off before the 32-bit limit matters: 2147483647.9 still fits as 2147483647,
// while 2147483648.0 does not.
constexpr double kAfterLatestDate = 2147483648.0;

// clang-format off
enum Kind : unsigned { kSimple = 0x0, kInt = 0x1, kReal = 0x2, kDate = 0x3, kData = 0x4, kAscii = 0x5,
                       kUtf16 = 0x6, kArray = 0xA, kDict = 0xD };
// clang-format on

uint64_t bigEndian(const unsigned char* p, std::size_t n) {
    // n must be at most 8, or the leading bytes are shifted out. The bytes 01 02 give 258.
    uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value << 8 | p[i];
    return value;
}

// One walk over the object graph from the top object.
class BinaryWalk {
  public:
    // Only a pointer is kept, so the bytes must outlive the walk.
    explicit BinaryWalk(std::string_view bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    std::string run() {
        // This minimum size also keeps the subtractions of the trailer size below from wrapping.
        if (size_ < kBinaryMagic.size() + kTrailerSize ||
            std::memcmp(p_, kBinaryMagic.data(), kBinaryMagic.size()) != 0)
            return "no binary property list";
        const unsigned char* trailer = p_ + size_ - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objects_ = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        table_ = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return "bad offset or reference size";
        // Dividing the room by the entry size avoids a product that could wrap: 2^61 objects of 8
        // bytes would come to 0. The sizes were checked above, so the divisor is not zero, and the
        // table's start is tested before it is subtracted.
        if (table_ < kBinaryMagic.size() || table_ > size_ - kTrailerSize ||
            objects_ > (size_ - kTrailerSize - table_) / offsetSize_)
            return "offset table outside the data";
        // This refuses an empty offset table as well, since no top is below 0.
        if (top >= objects_) return "top object outside the offset table";
        return visit(top, 0);
    }

  private:
    struct Object {
        unsigned kind = 0;
        unsigned info = 0;
        uint64_t count = 0;  // bytes, characters or references
        uint64_t body = 0;   // where the contents start
    };

    std::string locate(uint64_t ref, Object& object) const {
        if (ref >= objects_) return "object reference outside the offset table";
        // The entry lies inside the table because run has bounded objects_ by the room for it.
        const uint64_t at = bigEndian(p_ + table_ + ref * offsetSize_, offsetSize_);
        if (at < kBinaryMagic.size() || at >= table_) return "object offset outside the objects";
        // The marker's high half is the kind, the low half a size or count: 0x53 is an ASCII
        // string of 3 characters.
        object.kind = p_[at] >> 4;
        object.info = p_[at] & 0xF;
        object.body = at + 1;
        uint64_t unit = 0;
        switch (object.kind) {
        case kSimple:
            if (object.info != 0x8 && object.info != 0x9) return "unsupported object type";
            return {};
        case kInt:
            // For numbers the low half is the power of two of the size, so 3 means 8 bytes and 4
            // means 16.
            if (object.info > 4) return "bad integer size";
            return fits(object.body, uint64_t(1) << object.info);
        case kReal:
            if (object.info != 2 && object.info != 3) return "bad real size";
            return fits(object.body, uint64_t(1) << object.info);
        case kDate:
            if (object.info != 3) return "bad date size";
            return fits(object.body, 8);
        case kData:
        case kAscii: unit = 1; break;
        case kUtf16: unit = 2; break;
        case kArray: unit = refSize_; break;
        case kDict: unit = 2 * uint64_t(refSize_); break;
        default: return "unsupported object type";
        }
        object.count = object.info;
        if (object.info == 0xF) {  // the count follows as an integer object
            if (object.body >= table_) return "object outside the objects";
            // For the bytes 5F 10 14 the marker is 10, an integer of one byte; the count becomes
            // 20 and the contents start after the 14.
            const unsigned marker = p_[object.body];
            if (marker >> 4 != kInt || (marker & 0xF) > 3) return "bad object count";
            const uint64_t n = uint64_t(1) << (marker & 0xF);
            if (std::string fault = fits(object.body + 1, n); !fault.empty()) return fault;
            object.count = bigEndian(p_ + object.body + 1, n);
            object.body += 1 + n;
        }
        // The body is at most table_ on both ways here, so the difference cannot wrap, and
        // dividing by unit avoids an overflowing product.
        if (object.count > (table_ - object.body) / unit) return "object outside the objects";
        return {};
    }

    std::string fits(uint64_t at, uint64_t n) const {
        // Compares n with the room left, because at + n could wrap for a huge n.
        return at <= table_ && n <= table_ - at ? std::string() : std::string("object outside the objects");
    }

    uint64_t ref(uint64_t at) const { return bigEndian(p_ + at, refSize_); }

    std::string visit(uint64_t reference, int depth) {
        // Objects may refer back to themselves, and this limit is also what ends such a cycle.
        if (depth > kMaxDepth) return "nested too deep";
        // Counts visits, not objects: a shared object is walked again for each reference, so a few
        // nested arrays of repeated references could otherwise grow into an enormous tree.
        if (++visits_ > size_) return "expands to more values than it has bytes";
        Object object;
        if (std::string fault = locate(reference, object); !fault.empty()) return fault;
        const unsigned char* body = p_ + object.body;
        switch (object.kind) {
        case kDate: {
            const uint64_t bits = bigEndian(body, 8);
            double seconds;
            std::memcpy(&seconds, &bits, sizeof seconds);
            // Written as a negation so that NaN, which fails both comparisons, is refused too.
            if (!(seconds > kBeforeEarliestDate && seconds < kAfterLatestDate)) return "date out of range";
            return {};
        }
        case kAscii:
            if (std::memchr(body, 0, object.count)) return "string holds NUL";
            return {};
        case kUtf16:
            // Only a whole unit of two zero bytes is NUL; a single zero byte is normal, as in 00
            // 41 for "A".
            for (uint64_t i = 0; i < object.count; ++i)
                if (body[2 * i] == 0 && body[2 * i + 1] == 0) return "string holds NUL";
            return {};
        case kArray:
            for (uint64_t i = 0; i < object.count; ++i)
                if (std::string fault = visit(ref(object.body + i * refSize_), depth + 1); !fault.empty()) return fault;
            return {};
        case kDict:
            for (uint64_t i = 0; i < object.count; ++i) {
                const uint64_t key = ref(object.body + i * refSize_);
                Object keyObject;
                // The key is located first to refuse a wrong type before walking into it; visit
                // then checks its text for NUL.
                if (std::string fault = locate(key, keyObject); !fault.empty()) return fault;
                if (keyObject.kind != kAscii && keyObject.kind != kUtf16) return "dictionary key is no string";
                if (std::string fault = visit(key, depth + 1); !fault.empty()) return fault;
                // All key references come before the value references: with 3 entries, the value
                // of key 0 is reference 3.
                const uint64_t value = ref(object.body + (object.count + i) * refSize_);
                if (std::string fault = visit(value, depth + 1); !fault.empty()) return fault;
            }
            return {};
        // Simple values, integers, reals and data need no check beyond the one in locate.
        default: return {};
        }
    }

    const unsigned char* p_;
    uint64_t size_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    uint64_t objects_ = 0;
    uint64_t table_ = 0;  // the offset table's start, the end of the objects
    uint64_t visits_ = 0;
};

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The top value has depth 0. arrayValue and dictValue are empty for other types, so the loops pass
// over plain values. Data is not tested as text, since it may hold any bytes.
std::string valueFault(const PlistValue& value, int depth) {
    if (depth > kMaxDepth) return "nested too deep";
    if (value.isString() && !isText(value.stringValue())) return "string not valid UTF-8 or holding NUL";
    for (const PlistValue& item : value.arrayValue())
        if (std::string fault = valueFault(item, depth + 1); !fault.empty()) return fault;
    for (const auto& [key, item] : value.dictValue()) {
        if (!isText(key)) return "key not valid UTF-8 or holding NUL";
        if (std::string fault = valueFault(item, depth + 1); !fault.empty()) return fault;
    }
    return {};
}

}  // namespace

std::string binaryFault(std::string_view bytes) { return BinaryWalk(bytes).run(); }

std::string xmlFault(std::string_view bytes) {
    // Every element counts, not only arrays and dictionaries: a bound on all bounds those too.
    // A tag counts as self-closing only when it ends in "/>" before the next "<".
    int depth = 0;
    std::size_t close = bytes.find('>');  // kept as the first ">" at or after the current tag
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
        if (startsWith(bytes, at, "<!--")) {
            // Jumps to the end of the comment, so that tags inside it do not count. CDATA is
            // treated the same way.
            at = bytes.find("-->", at);
        } else if (startsWith(bytes, at, "<![CDATA[")) {
            at = bytes.find("]]>", at);
        } else if (startsWith(bytes, at, "</")) {
            // Held at 0, so that surplus closing tags cannot make room for deeper nesting later.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (!startsWith(bytes, at, "<?") && !startsWith(bytes, at, "<!")) {
            // The search moves on only when the last ">" lies behind this tag, so the text is not
            // searched again for each tag. In "<a><b/></a>" the depth goes to 1, stays there for b
            // and returns to 0.
            if (close < at) close = bytes.find('>', at);
            const std::size_t next = bytes.find('<', at + 1);
            const bool selfClosing = close != std::string_view::npos && close < next && bytes[close - 1] == '/';
            if (!selfClosing && ++depth > kMaxDepth + 1) return "nested too deep";  // + 1: <plist>
        }
        // Without this, an unclosed comment or CDATA section would make at + 1 wrap to 0 and start
        // the scan over.
        if (at == std::string_view::npos) break;
    }
    return {};
}

std::string valueFault(const PlistValue& value) { return valueFault(value, 0); }

// Accepts strict UTF-8 without NUL; an empty text passes.
bool isText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        uint32_t code;
        // C0 and C1 are left out because they could only start overlong forms, and bytes above F4
        // because they would pass 10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text before its bytes are read.
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            code = code << 6 | (p[i + k] & 0x3F);
        }
        // Indexed by length, the smallest code that needs that many bytes. C3 A9 gives E9, which
        // passes 0x80; E0 80 80 gives 0, below 0x800, and is refused as overlong. Surrogates are
        // refused as well.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace fnd::plistcheck
