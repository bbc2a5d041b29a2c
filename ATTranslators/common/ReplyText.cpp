/*
 * Searches a modem's reply for result codes and markers, and reads values from it through a moving
 * cursor. After hands out a cursor just behind a marker, and reads are then chained in the order
 * the reply gives its values. Both classes hold a view of the text, not a copy, so the reply must
 * outlive them. A failed read clears mOk, which turns later reads into no-ops, so a caller can
 * check Ok once at the end of a chain.
 */
#include "ReplyText.h"

#include <algorithm>
#include <cstring>

namespace attranslators {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

int DigitValue(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    // The base check makes a letter end a decimal number: 'a' has the value 10, which is no digit
    // in base 10 but is one in base 16.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

void CopyField(std::string_view text, char* field, size_t size) {
    if (size == 0) return;
    // One byte is kept back for the NUL, so a field of 4 bytes takes "abcdef" as "abc".
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void CopyUnquoted(std::string_view text, char* field, size_t size) {
    // The length check keeps a lone quote from counting as both the opening and the closing one; a
    // pair with nothing between gives an empty text.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    CopyField(text, field, size);
}

bool ReplyText::AtLineStart(size_t at) const { return at == 0 || IsLineEnd(mText[at - 1]); }

size_t ReplyText::FindOk() const {
    for (size_t at = mText.find("OK"); at != std::string_view::npos; at = mText.find("OK", at + 1)) {
        const size_t end = at + 2;
        // Both ends are checked so that "OK" inside a word such as "BOOK" is passed over and the
        // search goes on behind it.
        if (AtLineStart(at) && (end == mText.size() || IsLineEnd(mText[end]))) return at;
    }
    return std::string_view::npos;
}

bool ReplyText::HasError() const {
    for (size_t at = mText.find("ERROR"); at != std::string_view::npos; at = mText.find("ERROR", at + 1)) {
        if (AtLineStart(at)) return true;
        // In "+CME ERROR: 10" the word is found at 5, so the five characters before it are "+CME "
        // and the line starts at 0. The guard keeps at - 5 from wrapping below zero.
        if (at >= 5) {
            const std::string_view before = mText.substr(at - 5, 5);
            if ((before == "+CME " || before == "+CMS ") && AtLineStart(at - 5)) return true;
        }
    }
    return false;
}

ReplyCursor ReplyText::After(std::string_view marker) const {
    const size_t at = mText.find(marker);
    return at == std::string_view::npos ? ReplyCursor(mText, 0, false) : ReplyCursor(mText, at + marker.size(), true);
}

ReplyCursor ReplyText::Start() const { return ReplyCursor(mText, 0, true); }

void ReplyCursor::SkipSpace() {
    while (mAt < mText.size() && IsSpace(mText[mAt])) ++mAt;
}

ReplyCursor& ReplyCursor::Literal(std::string_view literal) {
    for (char c : literal) {
        if (!mOk) break;
        if (c == ' ') {
            SkipSpace();
        } else if (mAt < mText.size() && mText[mAt] == c) {
            ++mAt;
        } else {
            Fail();
        }
    }
    return *this;
}

// Moves mAt only on success. Checking the limit after every digit also keeps the 64-bit value from
// wrapping, since the limits passed in fit 32 bits.
bool ReplyCursor::Number(uint64_t limit, unsigned base, uint64_t& value) {
    value = 0;
    size_t at = mAt;
    for (; at < mText.size(); ++at) {
        const int digit = DigitValue(mText[at], base);
        if (digit < 0) break;
        value = value * base + static_cast<unsigned>(digit);
        if (value > limit) return false;
    }
    if (at == mAt) return false;
    mAt = at;
    return true;
}

ReplyCursor& ReplyCursor::Int(int32_t& value) {
    if (!mOk) return *this;
    SkipSpace();
    bool negative = false;
    if (mAt < mText.size() && (mText[mAt] == '-' || mText[mAt] == '+')) {
        negative = mText[mAt] == '-';
        ++mAt;
    }
    uint64_t magnitude = 0;
    // The negative limit is one higher because int32_t reaches down to -2147483648; the conversion
    // below goes through int64_t so that this magnitude can be negated.
    if (!Number(negative ? 2147483648ULL : 2147483647ULL, 10, magnitude)) return Fail();
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return *this;
}

ReplyCursor& ReplyCursor::Unsigned(uint32_t& value) {
    if (!mOk) return *this;
    SkipSpace();
    uint64_t number = 0;
    if (!Number(UINT32_MAX, 10, number)) return Fail();
    value = static_cast<uint32_t>(number);
    return *this;
}

ReplyCursor& ReplyCursor::Hex(uint32_t& value) {
    if (!mOk) return *this;
    SkipSpace();
    uint64_t number = 0;
    if (!Number(UINT32_MAX, 16, number)) return Fail();
    value = static_cast<uint32_t>(number);
    return *this;
}

ReplyCursor& ReplyCursor::Keep(size_t length, char* field, size_t size) {
    CopyField(mText.substr(mAt, length), field, size);
    // Advances by the full length even when the field held less, so the next read starts behind
    // the whole piece.
    mAt += length;
    return *this;
}

ReplyCursor& ReplyCursor::Until(std::string_view stops, char* field, size_t size) {
    if (!mOk) return *this;
    // Without a stop character find_first_of gives npos, which min turns into the end of the text.
    const size_t end = std::min(mText.find_first_of(stops, mAt), mText.size());
    if (end == mAt) return Fail();
    return Keep(end - mAt, field, size);
}

ReplyCursor& ReplyCursor::Quoted(char* field, size_t size) {
    if (!Next('"')) return Fail();
    const size_t close = mText.find('"', mAt + 1);
    if (close == std::string_view::npos) return Fail();
    // The cursor steps over the opening quote only once a closing one is known, and after Keep it
    // stands on that closing quote, which the second step passes.
    ++mAt;
    Keep(close - mAt, field, size);
    ++mAt;
    return *this;
}

ReplyCursor& ReplyCursor::RunOf(std::string_view chars) {
    if (!mOk) return *this;
    const size_t end = std::min(mText.find_first_not_of(chars, mAt), mText.size());
    if (end == mAt) return Fail();
    mAt = end;
    return *this;
}

ReplyCursor& ReplyCursor::SkipPast(char c) {
    if (!mOk) return *this;
    const size_t at = mText.find(c, mAt);
    if (at == std::string_view::npos) return Fail();
    mAt = at + 1;
    return *this;
}

ReplyCursor& ReplyCursor::Skip(std::string_view chars) {
    if (mOk) mAt = std::min(mText.find_first_not_of(chars, mAt), mText.size());
    return *this;
}

ReplyCursor& ReplyCursor::Digits(char* field, size_t size) {
    if (!mOk) return *this;
    const size_t end = std::min(mText.find_first_not_of("0123456789", mAt), mText.size());
    if (end == mAt) return Fail();
    return Keep(end - mAt, field, size);
}

}  // namespace attranslators
