/*
 * Checks the dynamic values carried by network messages: ordered tables, strict equality,
 * construction from literals, the text form, and integer addition with widening. Order and type
 * are part of a value's identity here, and the other tests of the protocol rely on that when they
 * compare decoded values.
 */
#include "platform/net/protocol/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace net {
namespace {

// Lists the keys in iteration order, so that comparing the result checks the order as well as the
// contents.
std::vector<std::string> Keys(const Table& table) {
    std::vector<std::string> keys;
    for (const Table::Entry& entry : table)
        keys.push_back(entry.key);
    return keys;
}

TEST(NetTableTest, KeepsInsertionOrderThroughReplaceAndRemove) {
    Table table;
    table.Set("Map", "Dust");
    table.Set("pass", "secret");
    table.Set("BOTS", 3);
    table.Set("Map", "Land");  // replaced where it stands
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"Map", "pass", "BOTS"}));
    EXPECT_EQ(*table.Find("Map"), Value("Land"));

    // The result tells whether the key was there, so a second removal gives false.
    EXPECT_TRUE(table.Remove("pass"));
    EXPECT_FALSE(table.Remove("pass"));
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"Map", "BOTS"}));
    EXPECT_EQ(table.Find("pass"), nullptr);

    table.Set("pass", "x");  // a removed key comes back at the end
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"Map", "BOTS", "pass"}));
}

TEST(NetTableTest, FromEntriesRefusesARepeatedKey) {
    // Filled beforehand to show that a refusal leaves the output as it was, while the later
    // success replaces it whole: "kept" is gone.
    Table out{{"kept", 1}};
    EXPECT_FALSE(Table::FromEntries({{"a", 1}, {"b", 2}, {"a", 3}}, out));
    EXPECT_EQ(out, (Table{{"kept", 1}}));
    ASSERT_TRUE(Table::FromEntries({{"b", 2}, {"a", 1}}, out));
    EXPECT_EQ(Keys(out), (std::vector<std::string>{"b", "a"}));
}

TEST(NetValueTest, EqualityNeedsTheSameTypeAndOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Value a;
        Value b;
        bool equal;
    };
    // Numbers of different types differ even when equal in amount. NaN equals itself, unlike in
    // plain C++ comparison, so a value holding one still equals its decoded copy; the fuzz target
    // needs this with its lax limits. Quaternions compare by component, so q and -q differ
    // although they are the same rotation.
    const Case cases[] = {
        {Value(std::int32_t{3}), Value(std::int64_t{3}), false},
        {Value(std::uint8_t{3}), Value(std::int32_t{3}), false},
        {Value(1.5f), Value(1.5), false},
        {Value(), Value(nullptr), true},
        {Value(nan), Value(nan), true},
        {Value(0.0f), Value(-0.0f), true},
        {Value(engine::Vector3{1, nan, 3}), Value(engine::Vector3{1, nan, 3}), true},
        {Value(engine::Quaternion{0, 0, 0, 1}), Value(engine::Quaternion{0, 0, 1, 0}), false},
        {Value(engine::Quaternion{0, 0, 0, 1}), Value(engine::Quaternion{0, 0, 0, -1}), false},  // same turn
        {Value(PlayerRef{4}), Value(PlayerRef{4}), true},
        {Value(PlayerRef{4}), Value(std::int32_t{4}), false},
        {Value(Array{1, "a"}), Value(Array{1, "a"}), true},
        {Value(Array{1, "a"}), Value(Array{"a", 1}), false},
        {Value(Table{{"a", 1}, {"b", 2}}), Value(Table{{"a", 1}, {"b", 2}}), true},
        {Value(Table{{"a", 1}, {"b", 2}}), Value(Table{{"b", 2}, {"a", 1}}), false},
        {Value("text"), Value(std::string("text")), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " vs " << c.b.ToString();
    }
}

// A char pointer converts to bool by a built-in conversion, which C++ prefers to a user-defined
// one to std::string. Without a constructor that takes literals, "x" could silently become true.
TEST(NetValueTest, StringLiteralIsAStringNotABool) {
    EXPECT_EQ(Value("x").Type(), ValueType::String);
    ASSERT_NE(Value("x").TryGet<std::string>(), nullptr);
    EXPECT_EQ(Value("x").TryGet<bool>(), nullptr);
}

TEST(NetValueTest, ToStringShowsTypesAndEscapes) {
    // Covers the suffixes that tell integer types apart, null, a player reference, and a quote and
    // a newline that must come out escaped.
    const Value value(
        Table{{"Map", "Du\"st\n"},
              {"v", Array{Value(std::uint8_t{7}), Value(std::int64_t{-2}), Value(true), Value()}},
              {"who", PlayerRef{2}}});
    EXPECT_EQ(value.ToString(), R"({"Map": "Du\"st\n", "v": [7u8, -2i64, true, null], "who": player(2)})");
}

}  // namespace
}  // namespace net

namespace net {
namespace {

TEST(AddToIntegerTest, SumsInSixtyFourBitsAndWidensWhenThirtyTwoDoNotHoldIt) {
    // 2^40, far outside the 32-bit range.
    const std::int64_t wide = std::int64_t{1} << 40;
    struct Case {
        const char* name;
        std::optional<Value> current;
        std::int64_t delta;
        Value expected;
    };
    // A result is int32 while it fits, but an int64 stays one even when small: 5 + 1 gives an
    // int64 6. The int32 maximum 2147483647 plus 1 becomes the int64 2147483648, and past the
    // int64 maximum the sum wraps to the minimum instead of failing.
    const Case cases[] = {
        {"absent, small", std::nullopt, 5, Value(std::int32_t{5})},
        {"absent, wide", std::nullopt, wide, Value(wide)},
        {"int32 stays int32", Value(std::int32_t{5}), -3, Value(std::int32_t{2})},
        {"int32 over its maximum widens", Value(std::int32_t{2147483647}), 1,
         Value(std::int64_t{2147483648})},
        {"int32 plus a wide delta", Value(std::int32_t{1}), wide, Value(wide + 1)},
        {"int64 stays int64", Value(std::int64_t{5}), 1, Value(std::int64_t{6})},
        {"int64 wraps", Value(std::numeric_limits<std::int64_t>::max()), 1,
         Value(std::numeric_limits<std::int64_t>::min())},
    };
    for (const Case& c : cases) {
        Value out;
        // An absent property is passed as a null pointer and counts as zero.
        ASSERT_TRUE(AddToInteger(c.current ? &*c.current : nullptr, c.delta, out)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
    Value out;
    const Value text("x");
    // Text cannot be added to, so the call reports false.
    EXPECT_FALSE(AddToInteger(&text, 1, out));
}

}  // namespace
}  // namespace net
