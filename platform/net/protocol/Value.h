#pragma once
// The typed values that travel in remote-call arguments, state streams and custom properties:
// scalars, strings, vectors, rotations, player references, arrays and ordered string-keyed tables.
// A Value owns everything it holds; copies are deep. Vectors and rotations are the engine's types;
// the codec carries their floats as they are (a rotation is not normalised on the way).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace net {

// A player of the room, carried by actor number (assigned by the server, never reused in a room).
struct PlayerRef {
    std::int32_t actorNumber = 0;
};

// The kinds of value; the numbers are the wire tags (see protocol/README.md).
enum class ValueType : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Int32 = 3,
    Int64 = 4,
    Float = 5,
    Double = 6,
    String = 7,
    Vector3 = 8,
    Quaternion = 9,
    Player = 10,
    Array = 11,
    Table = 12,
};

// The name of a type for messages ("int32", "table", ...); "?" for a number outside the enum.
const char* ValueTypeName(ValueType type);

class Value;
using Array = std::vector<Value>;

// String-keyed entries in insertion order (lobby-listed keys have an order). Keys are unique:
// Set on an existing key replaces the value in place and keeps its position. Lookups are linear,
// which suits the handful of keys a property table holds.
class Table {
public:
    struct Entry;

    // Declared here and defaulted in Value.cpp: Entry is incomplete until Value is defined, and some
    // compilers instantiate the entry vector's members as soon as they are implicitly needed.
    Table();
    ~Table();
    Table(const Table& other);
    Table(Table&& other) noexcept;
    Table& operator=(const Table& other);
    Table& operator=(Table&& other) noexcept;

    // Later entries of a repeated key replace earlier ones, as with Set.
    Table(std::initializer_list<Entry> entries);

    // Builds a table from entries in their order; false (and `out` untouched) when a key repeats.
    // O(n log n), for decoders that must refuse duplicates rather than merge them.
    static bool FromEntries(std::vector<Entry> entries, Table& out);

    // Adds `key` at the end, or replaces its value where it already is.
    void Set(std::string_view key, Value value);
    // The value under `key`, or null when absent. Valid until the table is next changed.
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Removes `key`, keeping the order of the others; false when it was absent.
    bool Remove(std::string_view key);

    std::size_t Size() const;
    bool Empty() const;
    void Clear();
    void Reserve(std::size_t count);

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    // Same keys with equal values in the same order.
    friend bool operator==(const Table& a, const Table& b);

private:
    std::vector<Entry> entries_;
};

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(std::uint8_t v) : data_(v) {}
    Value(std::int32_t v) : data_(v) {}
    Value(std::int64_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    // Without this a string literal would pick the bool constructor.
    Value(const char* v) : data_(std::string(v)) {}
    Value(engine::Vector3 v) : data_(v) {}
    Value(engine::Quaternion v) : data_(v) {}
    Value(PlayerRef v) : data_(v) {}
    Value(Array v) : data_(std::move(v)) {}
    Value(Table v) : data_(std::move(v)) {}

    ValueType Type() const { return static_cast<ValueType>(data_.index()); }
    bool IsNull() const { return Type() == ValueType::Null; }

    // The held value when it is exactly of type T (one of bool, std::uint8_t, std::int32_t,
    // std::int64_t, float, double, std::string, engine::Vector3, engine::Quaternion, PlayerRef,
    // Array, Table); null otherwise. No conversions: an int32 is not an int64. The pointer lives as
    // long as the value keeps its type.
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(&data_);
    }
    template <class T>
    T* TryGet() {
        return std::get_if<T>(&data_);
    }

    // Same type and same value. Floating-point values, vector and rotation components included,
    // compare exactly by ==, except that NaN equals NaN (so that every decoded value equals its
    // own re-decoding); +0 equals -0. Rotations are not compared as rotations: q and -q differ.
    friend bool operator==(const Value& a, const Value& b);

    // A readable rendering for logs and test failures, e.g. {"Map": "Dust", "BOTS": 3}. Strings are
    // quoted with escapes; the exact text is not a format to parse.
    std::string ToString() const;

private:
    // The order of the alternatives is the order of ValueType.
    std::variant<std::monostate, bool, std::uint8_t, std::int32_t, std::int64_t, float, double, std::string,
                 engine::Vector3, engine::Quaternion, PlayerRef, Array, Table>
        data_;
};

struct Table::Entry {
    std::string key;
    Value value;
};

inline std::size_t Table::Size() const {
    return entries_.size();
}
inline bool Table::Empty() const {
    return entries_.empty();
}
inline void Table::Clear() {
    entries_.clear();
}
inline void Table::Reserve(std::size_t count) {
    entries_.reserve(count);
}
inline std::vector<Table::Entry>::const_iterator Table::begin() const {
    return entries_.begin();
}
inline std::vector<Table::Entry>::const_iterator Table::end() const {
    return entries_.end();
}

inline bool operator==(PlayerRef a, PlayerRef b) {
    return a.actorNumber == b.actorNumber;
}

// An integer property plus `delta`, the way the room server adds (AddPlayerProperty): the sum is
// taken in 64 bits, wrapping; an absent or int32 property stays int32 while the sum fits 32 bits
// and becomes int64 when it does not. False for a property of another type.
bool AddToInteger(const Value* current, std::int64_t delta, Value& out);

}  // namespace net
