/*
 * Provides the C-style memory and text helpers used across the program. Returned blocks come from
 * vtMalloc, so vtFree releases them. copyMem and getStrBytes allocate for the narrow-text helpers,
 * while the wide and UTF-16 conversions build a C++ string first and copy it out once its size is
 * known. Property-list values are converted only when they hold a string; no state is kept between
 * calls.
 */
#include "VTRegistrationCore.h"

#include "LocalSocket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

void* vtMalloc(size_t size) { return size ? std::malloc(size) : nullptr; }

void vtFree(void* block) { std::free(block); }

// A zero length still gives a one-byte block, its content unset, so null means only null input or
// no memory.
void* copyMem(const void* data, size_t length) {
    if (!data) return nullptr;
    void* block = vtMalloc(length ? length : 1);
    if (block && length) std::memcpy(block, data, length);
    return block;
}

char* copyStr(const char* text) {
    if (!text) return nullptr;
    return static_cast<char*>(copyMem(text, std::strlen(text) + 1));
}

// Copies by size rather than up to the first NUL, so zero bytes inside the text survive.
char* getStrBytes(const std::string& text) {
    auto* out = static_cast<char*>(vtMalloc(text.size() + 1));
    if (!out) return nullptr;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return out;
}

char* getUTF8Str(const std::string& text) { return getStrBytes(text); }

char* getUTF8Str(const fnd::PlistValue& text) { return text.isString() ? getStrBytes(text.stringValue()) : nullptr; }

wchar_t* getStrWChars(const std::string& utf8) {
    std::wstring out;
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        // Decode UTF-8 by hand: the C library's multibyte functions depend on the locale.
        unsigned char b = static_cast<unsigned char>(*p);
        // The lead byte's high bits give the number of continuation bytes, -1 for an invalid lead.
        // For C3 A9, 0xC3 >> 5 is 6, so one byte follows; the mask 0x1F leaves 3, and (3 << 6) |
        // 0x29 gives 0xE9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A bad lead byte or a sequence cut off by the end rejects the whole text; this check also
        // keeps p[i] below inside the string.
        if (extra < 0 || end - p <= extra) return nullptr;
        uint32_t code = extra == 0 ? b : b & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            unsigned char cont = static_cast<unsigned char>(p[i]);
            if ((cont & 0xC0) != 0x80) return nullptr;
            code = (code << 6) | (cont & 0x3F);
        }
        out.push_back(wchar_t(code));
        p += extra + 1;
    }
    auto* block = static_cast<wchar_t*>(vtMalloc((out.size() + 1) * sizeof(wchar_t)));
    if (!block) return nullptr;
    std::wmemcpy(block, out.c_str(), out.size() + 1);
    return block;
}

std::string getStdStr(const fnd::PlistValue& text) { return text.isString() ? text.stringValue() : std::string(); }

fnd::PlistValue getCFStrFromBytes(const char* utf8) {
    return utf8 ? fnd::PlistValue(std::string(utf8)) : fnd::PlistValue();
}

fnd::PlistValue getCFDataFromCFStr(const fnd::PlistValue& text) {
    return text.isString() ? fnd::PlistValue::data(text.stringValue()) : fnd::PlistValue();
}

uint16_t* wcs_to_unichar(const wchar_t* text, size_t* length) {
    if (!text) return nullptr;
    std::basic_string<uint16_t> out;
    for (const wchar_t* p = text; *p; ++p) {
        uint32_t c = uint32_t(*p);
        // Codes above 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out.push_back(uint16_t(0xD800 + (c >> 10)));
            out.push_back(uint16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(uint16_t(c > 0x10FFFF ? 0xFFFD : c));
        }
    }
    // Counts 16-bit units without the terminator, so a surrogate pair counts as two.
    if (length) *length = out.size();
    return static_cast<uint16_t*>(copyMem(out.c_str(), (out.size() + 1) * sizeof(uint16_t)));
}

// The comparisons are strict, so a value equal to a step stays in the next smaller unit: with
// kVTByteSteps, 1024 stays 1024 in unit 3, while 1025 moves to unit 2.
VTScaledValue vtScaleValue(double value, const double (&steps)[3]) {
    if (value > steps[0]) return {value / steps[0], 0, 2};
    if (value > steps[1]) return {value / steps[1], 1, 1};
    if (value > steps[2]) return {value / steps[2], 2, 1};
    return {value, 3, 0};
}

char* vtScaledText(double value, const double (&steps)[3], const char* const (&units)[4]) {
    constexpr size_t kSize = 20;
    auto* text = static_cast<char*>(vtMalloc(kSize));
    if (!text) return nullptr;
    std::memset(text, 0x01, kSize);
    const VTScaledValue scaled = vtScaleValue(value, steps);
    std::snprintf(text, kSize, "%.*f%s", scaled.decimals, scaled.value, units[scaled.unit]);
    return text;
}

uint32_t vt_hash(const void* bytes, size_t length) {
    // FNV-1a: stable across runs and machines.
    uint32_t hash = 2166136261u;
    auto p = static_cast<const unsigned char*>(bytes);
    // A null pointer or zero length leaves the starting value as the hash.
    for (size_t i = 0; p && i < length; ++i) {
        hash ^= p[i];
        hash *= 16777619u;
    }
    return hash;
}

ssize_t readNBuff(int fd, void* buffer, size_t n) {
    // An early end of the stream still returns the bytes that arrived, 0 if none; any other
    // failure returns -1 and drops the partial count.
    const fnd::IoResult read = fnd::readFully(fd, buffer, n);
    return read.done() || read.end == fnd::IoResult::Closed ? ssize_t(read.count) : -1;
}
