/*
 * Checks the framework's value and container types: conversions and equality of Variant, keys and
 * order in Dictionary, byte access in MemoryBlock, and the data carried by exceptions. The tests
 * are independent of each other and build their own objects. Beside ordinary use they pin down the
 * edges, such as clamped numbers, missing keys and offsets just past the end.
 */
#include "Dictionary.h"
#include "MemoryBlock.h"
#include "RuntimeExceptions.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rb;

namespace {

TEST(Variant, ConvertsAsTheFrameworkDoes) {
  // Each row gives one value and its four expected conversions. 2.75 and -2.75 show truncation
  // toward zero, and 1e12 shows clamping to the int32 maximum.
  const struct {
    Variant value;
    const char* text;
    qint32 integer;
    double number;
    bool boolean;
  } cases[] = {
      {Variant(), "", 0, 0, false},
      {Variant(42), "42", 42, 42, true},
      {Variant(qint64(-7)), "-7", -7, -7, true},
      {Variant(2.75), "2.75", 2, 2.75, true},
      {Variant(-2.75), "-2.75", -2, -2.75, true},
      {Variant(true), "True", 1, 1, true},
      {Variant(false), "False", 0, 0, false},
      {Variant("17abc"), "17abc", 17, 17, true},
      {Variant("abc"), "abc", 0, 0, false},
      {Variant("TRUE"), "TRUE", 0, 0, true},
      {Variant(""), "", 0, 0, false},
      {Variant(1e12), "1e+12", std::numeric_limits<qint32>::max(), 1e12, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.StringValue(), QString(c.text)) << c.text;
    EXPECT_EQ(c.value.IntegerValue(), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(c.value.DoubleValue(), c.number) << c.text;
    EXPECT_EQ(c.value.BooleanValue(), c.boolean) << c.text;
  }
  // 2^40 does not fit in 32 bits, so this would fail if Int64Value went through IntegerValue.
  EXPECT_EQ(Variant(qint64(1) << 40).Int64Value(), qint64(1) << 40);
  // A Qt size must be accepted by the integer constructor without a cast.
  EXPECT_EQ(Variant(QStringList({"a"}).size()).IntegerValue(), 1);
  EXPECT_TRUE(Variant().IsNull());
  EXPECT_EQ(Variant("x").VarType(), Variant::Type::String);
  EXPECT_EQ(Variant("Abc"), Variant("aBC"));
  EXPECT_EQ(Variant(5), Variant(5.0));
  EXPECT_EQ(Variant(5), Variant("5"));
  // Both sides read as "", yet nil and an empty text are different values.
  EXPECT_FALSE(Variant() == Variant(""));
}

TEST(Dictionary, TextKeysIgnoreCaseAndKeepTheirOrder) {
  Dictionary d;
  d.SetValue("Beta", 2);
  d.SetValue("alpha", "one");
  d.SetValue("BETA", 3);  // the same key
  ASSERT_EQ(d.Count(), 2);
  // Setting "BETA" replaced the value but kept the first spelling and the first place.
  EXPECT_EQ(d.Keys(), QList<QString>({"Beta", "alpha"}));
  EXPECT_EQ(d.Value("beta").IntegerValue(), 3);
  EXPECT_EQ(d.Value("ALPHA").StringValue(), QString("one"));
  EXPECT_TRUE(d.HasKey("Alpha"));
  EXPECT_EQ(d.Key(1), QString("alpha"));
  EXPECT_EQ(d.Values().size(), 2);

  // Value throws for a missing key, while Lookup returns the given default.
  EXPECT_THROW(d.Value("gamma"), KeyNotFoundException);
  EXPECT_EQ(d.Lookup("gamma", "none").StringValue(), QString("none"));
  EXPECT_THROW(d.Key(2), OutOfBoundsException);
  EXPECT_THROW(d.Key(-1), OutOfBoundsException);

  d.Remove("BETA");
  EXPECT_FALSE(d.HasKey("beta"));
  EXPECT_EQ(d.Value("alpha").StringValue(), QString("one"));
  EXPECT_THROW(d.Remove("beta"), KeyNotFoundException);
  // A key that was removed and set again goes to the end, so "beta" now stands at 1, after
  // "alpha".
  d.SetValue("beta", 9);
  EXPECT_EQ(d.Key(1), QString("beta"));
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_FALSE(d.HasKey("alpha"));
}

TEST(MemoryBlock, TypedAccessInsideTheBlockOnly) {
  MemoryBlock m(8);
  m.SetInt32Value(0, 0x01020304);
  // The high byte comes first until little-endian order is chosen.
  EXPECT_EQ(m.Byte(0), 0x01);
  m.SetLittleEndian(true);
  // The stored bytes 01 02 03 04 do not change with the byte order; only their reading does.
  EXPECT_EQ(m.Int32Value(0), 0x04030201);
  m.SetUInt16Value(4, 0xABCD);
  EXPECT_EQ(m.Byte(4), 0xCD);
  m.SetStringValue(6, "hi");
  EXPECT_EQ(m.StringValue(6, 2), QByteArray("hi"));
  EXPECT_EQ(m.Data().size(), 8);

  // Each access crosses a border of the 8 bytes or has a negative argument. Int32Value(5), for
  // example, would need bytes 5 to 8, but the last one is 7.
  for (auto access : std::initializer_list<std::function<void()>>{
           [&] { m.Byte(8); }, [&] { m.Byte(-1); }, [&] { m.Int32Value(5); }, [&] { m.UInt16Value(7); },
           [&] { m.StringValue(6, 3); }, [&] { m.StringValue(0, -1); }, [&] { m.SetStringValue(7, "ab"); },
           [&] { m.SetInt32Value(6, 1); }})
    EXPECT_THROW(access(), OutOfBoundsException);

  // Growing fills the new bytes with 0, and a negative size, further down, gives an empty block.
  m.SetSize(10);
  EXPECT_EQ(m.Byte(9), 0);
  m.SetSize(2);
  EXPECT_EQ(m.Size(), 2);
  EXPECT_EQ(MemoryBlock(-3).Size(), 0);
  EXPECT_EQ(MemoryBlock(QByteArray("abc")).Byte(2), 'c');
}

TEST(RuntimeExceptions, CarryNumberAndMessage) {
  try {
    throw OutOfBoundsException("index 7", 12);
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.ErrorNumber(), 12);
    EXPECT_EQ(e.Message(), QString("index 7"));
    EXPECT_STREQ(e.what(), "index 7");
    // Caught by reference to the base, the exception keeps its real type; catching by value would
    // cut it down to RuntimeException.
    EXPECT_NE(dynamic_cast<const OutOfBoundsException*>(&e), nullptr);
    EXPECT_EQ(dynamic_cast<const NilObjectException*>(&e), nullptr);
  }
  NilObjectException e;
  EXPECT_EQ(e.ErrorNumber(), 0);
  e.SetErrorNumber(3);
  e.SetMessage(QString::fromUtf8("Ä"));
  EXPECT_EQ(e.ErrorNumber(), 3);
  // what() gives the message as UTF-8, in which this letter is the two bytes C3 84.
  EXPECT_STREQ(e.what(), "\xc3\x84");
}

}  // namespace
