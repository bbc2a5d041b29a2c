// Damaged and hostile property lists are refused before libplist sees them; sound ones of every
// kind that the programs write are read.
#include "PropertyList.h"
#include "PropertyListCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using fnd::PlistValue;

namespace {

// Writes the lowest n bytes, highest first: 258 in two bytes gives 01 02. Anything above n bytes
// is cut off.
std::string bigEndian(uint64_t value, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out += char(value >> (8 * i));
    return out;
}

// A binary property list put together object by object (references of one byte), so that a
// test can damage any part of it.
class BinaryPlist {
  public:
    // The returned index is the number by which other objects refer to this one. Such numbers are
    // not checked, so a test can point forward, at itself or past the end.
    int add(std::string object) {
        objects_.push_back(std::move(object));
        return int(objects_.size()) - 1;
    }
    // The kind is in the high half of the byte and the count in the low half: four ASCII
    // characters give 54. From 15 on the low half is F and the count follows as a two-byte
    // integer, so 20 gives 5F 11 00 14.
    static std::string marker(unsigned kind, std::size_t count) {
        if (count < 15) return std::string(1, char(kind << 4 | count));
        return std::string(1, char(kind << 4 | 0xF)) + "\x11" + bigEndian(count, 2);
    }
    static std::string ascii(const std::string& text) { return marker(0x5, text.size()) + text; }
    // The count is in 16-bit units, not bytes: three units take six bytes after the marker.
    static std::string utf16(const std::u16string& text) {
        std::string out = marker(0x6, text.size());
        for (char16_t c : text) out += bigEndian(c, 2);
        return out;
    }
    static std::string integer(uint8_t value) { return std::string("\x10", 1) + char(value); }
    // A date is an eight-byte floating-point number of seconds from the start of 2001. memcpy
    // takes its bits unchanged, so NaN and huge values can be written too.
    static std::string date(double seconds) {
        uint64_t bits;
        std::memcpy(&bits, &seconds, sizeof bits);
        return "\x33" + bigEndian(bits, 8);
    }
    static std::string array(const std::vector<int>& refs) {
        std::string out = marker(0xA, refs.size());
        for (int r : refs) out += char(r);
        return out;
    }
    // All key references come first, then all values in the same order. The count is that of the
    // keys, so both lists must be equally long.
    static std::string dict(const std::vector<int>& keys, const std::vector<int>& values) {
        std::string out = marker(0xD, keys.size());
        for (int r : keys) out += char(r);
        for (int r : values) out += char(r);
        return out;
    }

    // Offsets of two bytes; the trailer names the top object and the table.
    std::string bytes(int top = 0) const {
        std::string out = "bplist00";
        std::string table;
        for (const std::string& object : objects_) {
            // The offset is taken before the object is appended: the first is 8, just after the
            // header. Two bytes limit the whole list to 64 KiB.
            table += bigEndian(out.size(), 2);
            out += object;
        }
        const std::size_t tableOffset = out.size();
        out += table;
        // The trailer is 32 bytes: six unused, the sizes of an offset and of a reference, then the
        // object count, the top object and the table's place in eight bytes each.
        out += std::string(6, '\0') + "\x02\x01" + bigEndian(objects_.size(), 8) + bigEndian(top, 8) +
               bigEndian(tableOffset, 8);
        return out;
    }

  private:
    std::vector<std::string> objects_;
};

// Trailer fields, counted from the end of the data.
constexpr std::size_t kOffsetSize = 32 - 6, kRefSize = 32 - 7, kObjectCount = 32 - 8, kTopObject = 32 - 16,
                      kTableOffset = 32 - 24;

// Overwrites without changing the length, so the other offsets stay right and the list has just
// the one damage. fromEnd leads to the first byte of the field.
std::string patched(std::string bytes, std::size_t fromEnd, const std::string& with) {
    bytes.replace(bytes.size() - fromEnd, with.size(), with);
    return bytes;
}

// {"name": 1} with the key made by `key`.
std::string dictionaryWithKey(const std::string& key) {
    BinaryPlist list;
    // The dictionary is object 0 and refers to its key and value by the numbers they get next, 1
    // and 2.
    list.add(BinaryPlist::dict({1}, {2}));
    list.add(key);
    list.add(BinaryPlist::integer(1));
    return list.bytes();
}

// Arrays nested `depth` deep, each holding the next; the innermost holds nothing.
std::string nestedArrays(int depth) {
    BinaryPlist list;
    // Array i refers to i + 1, which is added next. A depth of 2 makes three arrays, the last of
    // them empty. References of one byte keep the depth to 255 at most.
    for (int i = 0; i < depth; ++i) list.add(BinaryPlist::array({i + 1}));
    list.add(BinaryPlist::array({}));
    return list.bytes();
}

}  // namespace

TEST(PropertyListCheck, RefusesDamagedBinaryLists) {
    const std::string sound = dictionaryWithKey(BinaryPlist::ascii("name"));
    // The undamaged list must be read, or the refusals made from it would prove nothing.
    ASSERT_TRUE(PlistValue::fromData(sound));

    // Each array holds the previous one twice: 40 levels would expand to 2^40 values.
    BinaryPlist shared;
    shared.add(BinaryPlist::array({}));
    for (int i = 1; i <= 40; ++i) shared.add(BinaryPlist::array({i - 1, i - 1}));
    BinaryPlist selfHolding;
    // Object 0 refers to itself, so following its references would never end.
    selfHolding.add(BinaryPlist::array({0}));
    BinaryPlist longString;
    // The marker promises 200 characters, but only five follow before the offset table.
    longString.add(BinaryPlist::marker(0x5, 200) + "short");
    BinaryPlist uid;
    uid.add("\x80\x01");
    BinaryPlist nullObject;
    nullObject.add(std::string(1, '\0'));

    // sound has three objects, so 3 is the first number past them. Its table is six bytes long and
    // ends where the trailer begins, so 32 + 6 from the end is the first entry, which is made to
    // point at the table itself. A table offset of 2^64 - 8 would wrap round to a small number if
    // a length were added without care.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // libplist 2.2 aborts (plist_get_key_val: "length == strlen(*val)") on this one.
        {"UTF-16 key holding NUL", dictionaryWithKey(BinaryPlist::utf16({u'\u00e9', 0, u'b'}))},
        {"ASCII key holding NUL", dictionaryWithKey(BinaryPlist::ascii(std::string("a\0b", 3)))},
        {"string value holding NUL",
         [] {
             BinaryPlist list;
             list.add(BinaryPlist::utf16({u'x', 0, u'y'}));
             return list.bytes();
         }()},
        {"key that is a number", dictionaryWithKey(BinaryPlist::integer(7))},
        {"key that is an array", dictionaryWithKey(BinaryPlist::array({}))},
        {"reference past the objects",
         [] {
             BinaryPlist list;
             // The list has one object, number 0, so 9 leads nowhere.
             list.add(BinaryPlist::array({9}));
             return list.bytes();
         }()},
        {"top object past the objects", patched(sound, kTopObject, bigEndian(3, 8))},
        {"no objects", patched(sound, kObjectCount, bigEndian(0, 8))},
        {"more objects than the table holds", patched(sound, kObjectCount, bigEndian(uint64_t(1) << 60, 8))},
        {"offset table past the end", patched(sound, kTableOffset, bigEndian(uint64_t(-8), 8))},
        {"offset table in the header", patched(sound, kTableOffset, bigEndian(2, 8))},
        {"offset size 0", patched(sound, kOffsetSize, std::string(1, '\0'))},
        {"reference size 9", patched(sound, kRefSize, "\x09")},
        {"object offset in the table", patched(sound, 32 + 6, bigEndian(sound.size() - 32 - 6, 2))},
        {"string longer than the data", longString.bytes()},
        {"array holding itself", selfHolding.bytes()},
        {"nested too deep", nestedArrays(fnd::plistcheck::kMaxDepth + 1)},
        {"shared arrays expanding without bound", shared.bytes(40)},
        {"date after 2069",
         [] {
             BinaryPlist list;
             list.add(BinaryPlist::date(1e300));
             return list.bytes();
         }()},
        {"date that is NaN",
         [] {
             BinaryPlist list;
             // NaN is neither below nor above any bound, so a check that only looks for values
             // outside the range would let it through.
             list.add(BinaryPlist::date(std::nan("")));
             return list.bytes();
         }()},
        {"unique id", uid.bytes()},
        {"null", nullObject.bytes()},
        {"only the header", "bplist00"},
        {"cut short", sound.substr(0, sound.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(PlistValue::fromData(c.bytes, &error));
        // rfind from position 0 asks whether the message begins so. The prefix tells that the list
        // was refused as malformed.
        EXPECT_EQ(error.rfind("malformed property list", 0), 0u) << error;
    }
}

TEST(PropertyListCheck, ReadsSoundBinaryListsOfEveryKind) {
    // Shared strings and numbers, as writers that unique their values make them.
    BinaryPlist list;
    // Keys are objects 1 to 3 and values 4, 5 and 5. The date, object 5, also stands twice in the
    // array: sharing alone is no reason to refuse a list.
    list.add(BinaryPlist::dict({1, 2, 3}, {4, 5, 5}));
    list.add(BinaryPlist::ascii("Name"));
    list.add(BinaryPlist::utf16({u'K', u'\u00e9', u'y'}));
    // Twenty characters do not fit the short count, so this key covers the longer form.
    list.add(BinaryPlist::ascii(std::string(20, 'k')));
    list.add(BinaryPlist::array({1, 5, 5, 6, 7}));
    list.add(BinaryPlist::date(-150000000.25));
    // 200 has the top bit of its one byte set and must not come back as -56.
    list.add(BinaryPlist::integer(200));
    // The whole part is 2^31 - 1, the largest signed 32-bit number; the half second must survive
    // beside it.
    list.add(BinaryPlist::date(2147483647.5));
    auto value = PlistValue::fromData(list.bytes());
    ASSERT_TRUE(value);
    const PlistValue& items = *value->find("Name");
    ASSERT_EQ(items.arrayValue().size(), 5u);
    EXPECT_EQ(items.arrayValue()[0].stringValue(), "Name");
    EXPECT_DOUBLE_EQ(items.arrayValue()[1].dateValue(), -150000000.25) << "before 2001, with a fraction";
    EXPECT_EQ(items.arrayValue()[2].dateValue(), items.arrayValue()[1].dateValue());
    EXPECT_EQ(items.arrayValue()[3].intValue(), 200);
    EXPECT_DOUBLE_EQ(items.arrayValue()[4].dateValue(), 2147483647.5) << "the last second libplist holds";
    // The UTF-16 key is found by its UTF-8 form, and both keys lead to the one shared date.
    EXPECT_EQ(*value->find("K\xc3\xa9y"), *value->find(std::string(20, 'k')));

    const int deepest = fnd::plistcheck::kMaxDepth;
    // The greatest depth allowed is still read; one level more is refused in the test above.
    EXPECT_TRUE(PlistValue::fromData(nestedArrays(deepest)));
}

TEST(PropertyListCheck, RefusesXmlNestedTooDeepAndStringsThatAreNoText) {
    // Builds depth elements around one empty array, so depth counts as it does in nestedArrays.
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i) xml += open;
        xml += "<array/>";
        for (int i = 0; i < depth; ++i) xml += close;
        return xml + "</plist>";
    };
    const int deepest = fnd::plistcheck::kMaxDepth;
    EXPECT_TRUE(PlistValue::fromData(nested(deepest, "<array>", "</array>")));
    // Neither the tag inside the comment nor the empty string element opens a level. If either
    // were counted, this list at the very limit would be refused.
    EXPECT_TRUE(PlistValue::fromData(nested(deepest, "<array><!-- <a> --><string/>", "</array>")));
    EXPECT_FALSE(PlistValue::fromData(nested(deepest + 1, "<array>", "</array>")));
    // Deep enough to overflow libplist's stack.
    EXPECT_FALSE(PlistValue::fromData(nested(100000, "<dict><key>k</key>", "</dict>")));

    // The last text is plain ASCII in the file; its NUL appears only once the character reference
    // is resolved. The others are a lone Latin-1 byte, a surrogate and an overlong form.
    for (const char* text : {"caf\xe9", "\xed\xa0\x80", "\xc0\xaf", "a&#0;b"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PlistValue::fromData(std::string("<plist><string>") + text + "</string></plist>"));
        // The same text is tried as a key as well, since keys are read apart from values.
        EXPECT_FALSE(PlistValue::fromData(std::string("<plist><dict><key>") + text + "</key><true/></dict></plist>"));
    }
}

TEST(PropertyListCheck, TextIsUtf8WithoutNul) {
    // The three overlong forms spell the same "/" in two, three and four bytes. The text with NUL
    // is given its length, because a plain literal would end at the NUL and pass as "a".
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xc3\xbc \xe2\x9c\x93 \xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf", true},  // up to U+10FFFF
        {std::string("a\0b", 3), false},
        {"\xff", false},
        {"\x80", false},  // continuation byte alone
        {"\xc3", false},  // cut short
        {"\xe2\x9c", false},
        {"\xc0\xaf", false},  // overlong "/"
        {"\xe0\x80\xaf", false},
        {"\xf0\x80\x80\xaf", false},
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xc3\x28", false},
    };
    // Empty text is valid, so an empty key or string is no reason to refuse a list.
    for (const auto& c : cases) EXPECT_EQ(fnd::plistcheck::isText(c.text), c.valid) << c.text;
}
