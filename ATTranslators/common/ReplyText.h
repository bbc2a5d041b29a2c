#pragma once
// A modem's reply text as the translators read it: markers found by substring, final result
// codes on lines of their own, and a cursor that reads numbers and texts the way the commands'
// scan formats describe them, never past the text and never more than a field holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace attranslators {

class ReplyCursor;

class ReplyText {
public:
    explicit ReplyText(const char* text) : mText(text ? std::string_view(text) : std::string_view()) {}
    explicit ReplyText(std::string_view text) : mText(text) {}

    std::string_view View() const { return mText; }
    bool Contains(std::string_view marker) const { return mText.find(marker) != std::string_view::npos; }
    // The final result "OK" on a line of its own (ending at a line end or where the text ends).
    bool HasOk() const { return FindOk() != std::string_view::npos; }
    // "ERROR" at the start of a line, or after "+CME " or "+CMS " there.
    bool HasError() const;
    // Where the first final "OK" starts, npos when there is none.
    size_t FindOk() const;
    // A cursor just after the first occurrence of `marker`; a failed cursor when there is none.
    ReplyCursor After(std::string_view marker) const;
    ReplyCursor Start() const;

private:
    bool AtLineStart(size_t at) const;
    std::string_view mText;
};

// Reads a text from a position on. Every read fails once one has failed, so a chain of reads
// stops at the first missing piece as a scan format does; what was read before stays.
class ReplyCursor {
public:
    ReplyCursor(std::string_view text, size_t at, bool ok) : mText(text), mAt(at), mOk(ok) {}

    bool Ok() const { return mOk; }
    size_t Position() const { return mAt; }
    std::string_view Rest() const { return mOk ? mText.substr(mAt) : std::string_view(); }

    // Matches `literal` character by character; a blank in it matches any run of white space,
    // none included.
    ReplyCursor& Literal(std::string_view literal);
    // A decimal number with optional sign after optional white space; fails on overflow.
    ReplyCursor& Int(int32_t& value);
    ReplyCursor& Unsigned(uint32_t& value);
    ReplyCursor& Hex(uint32_t& value);
    // Characters up to (not including) one of `stops` or the end: at least one must be read.
    // At most size - 1 of them are kept in `field`, NUL-terminated; the rest is skipped.
    ReplyCursor& Until(std::string_view stops, char* field, size_t size);
    // A double-quoted text, possibly empty, kept as Until keeps it.
    ReplyCursor& Quoted(char* field, size_t size);
    // A run of at least one of `chars`.
    ReplyCursor& RunOf(std::string_view chars);
    // Moves to just after the next `c`.
    ReplyCursor& SkipPast(char c);
    // Moves over any of `chars` (none is fine).
    ReplyCursor& Skip(std::string_view chars);
    // Digits 0-9, at least one; kept as Until keeps them.
    ReplyCursor& Digits(char* field, size_t size);
    // True when the next character is `c` (nothing is read).
    bool Next(char c) const { return mOk && mAt < mText.size() && mText[mAt] == c; }

private:
    ReplyCursor& Fail() {
        mOk = false;
        return *this;
    }
    void SkipSpace();
    bool Number(uint64_t limit, unsigned base, uint64_t& value);
    ReplyCursor& Keep(size_t length, char* field, size_t size);

    std::string_view mText;
    size_t mAt;
    bool mOk;
};

// Copies `text` into a field of `size` bytes, cut to size - 1 and NUL-terminated.
void CopyField(std::string_view text, char* field, size_t size);
// CopyField of the text between one pair of double quotes that begins and ends it, when it
// has at least two characters; of the whole text otherwise.
void CopyUnquoted(std::string_view text, char* field, size_t size);

}  // namespace attranslators
