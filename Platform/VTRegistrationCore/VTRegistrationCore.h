#pragma once
// The suite's utility library, the part the connection side calls: one allocation pair for
// memory handed between modules, text helpers, a 32-bit hash and a full read of n bytes.
#include "PropertyList.h"

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <string>

void* vtMalloc(size_t size);  // null on failure or size 0
void vtFree(void* block);     // frees what vtMalloc and the helpers below hand out; null is fine

// New NUL-terminated copies (vtFree them); null when the text is not a string or memory is short.
char* getStrBytes(const std::string& text);  // the bytes as they are
char* getUTF8Str(const std::string& text);
char* getUTF8Str(const fnd::PlistValue& text);
wchar_t* getStrWChars(const std::string& utf8);
std::string getStdStr(const fnd::PlistValue& text);               // "" for a value that is no string
fnd::PlistValue getCFStrFromBytes(const char* utf8);              // null value for a null pointer
fnd::PlistValue getCFDataFromCFStr(const fnd::PlistValue& text);  // Data of the UTF-8 bytes
char* copyStr(const char* text);
void* copyMem(const void* data, size_t length);
uint16_t* wcs_to_unichar(const wchar_t* text, size_t* length = nullptr);  // UTF-16, NUL-terminated

// A value in the largest of three units it exceeds (steps largest first): the divided value,
// which unit (0 for the largest, 3 for none) and the decimals shown (2, 1, 1, 0).
struct VTScaledValue {
    double value;
    int unit;
    int decimals;
};
VTScaledValue vtScaleValue(double value, const double (&steps)[3]);
inline constexpr double kVTByteSteps[3] = {1073741824.0, 1048576.0, 1024.0};
// "1.5KB" for 1536 with units {"GB", "MB", "KB", "B"}: a new 20-byte buffer (vtFree it),
// prefilled with 0x01 and written with a bounded print.
char* vtScaledText(double value, const double (&steps)[3], const char* const (&units)[4]);

uint32_t vt_hash(const void* bytes, size_t length);
// Reads until n bytes or the end of the stream: n, fewer at the end, -1 on error.
ssize_t readNBuff(int fd, void* buffer, size_t n);
