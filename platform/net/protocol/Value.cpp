/*
 * Compares, prints and edits a tagged value that holds one plain type or an array or table of
 * further values. Printing and comparison both recurse: a container hands its elements back to the
 * function that handles a single value, so depth follows the nesting of the data. A table is a
 * list of entries in insertion order with unique keys, and lookup is a linear scan. That order is
 * part of a table's identity, since both equality and the printed text follow it.
 */
#include "platform/net/protocol/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace net {

namespace {

// NaN equals NaN here, unlike with plain ==, so a value that holds NaN still equals its own copy.
// Zero and negative zero also count as equal.
template <class F>
bool SameFloat(F a, F b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Componentwise and exact: the engine's own == treats rotations as equal within a tolerance.
bool SameVector(const engine::Vector3& a, const engine::Vector3& b) {
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z);
}

// Compares components, not the turn they describe: (0, 0, 0, 1) and (0, 0, 0, -1) are the same
// rotation but unequal here.
bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    // Unsigned, so that bytes from 0x80 up don't turn negative where char is signed and fall under
    // the c < 0x20 test. UTF-8 text therefore passes through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    // Four characters and the terminator fit: byte 0x1b becomes \x1b.
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// %.9g and %.17g print the shortest forms that read back to the same float and double.
std::string FormatFloat(double v, int digits) {
    // The longest result at 17 digits is 24 characters, as in -1.7976931348623157e+308, plus the
    // terminator.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    return buffer;
}

// Declared ahead because Printer calls it for the elements of arrays and tables, while its body in
// turn builds a Printer.
void AppendValue(std::string& out, const Value& value);

// One overload per held type, all appending to the caller's string. The suffixes u8, i64 and f
// mark byte, int64 and float; int32 and double have none, so a printed 2 may be either.
struct Printer {
    std::string& out;
    void operator()(std::monostate) const { out += "null"; }
    void operator()(bool v) const { out += v ? "true" : "false"; }
    void operator()(std::uint8_t v) const { out += std::to_string(v) + "u8"; }
    void operator()(std::int32_t v) const { out += std::to_string(v); }
    void operator()(std::int64_t v) const { out += std::to_string(v) + "i64"; }
    void operator()(float v) const { out += FormatFloat(v, 9) + "f"; }
    void operator()(double v) const { out += FormatFloat(v, 17); }
    void operator()(const std::string& v) const { AppendQuoted(out, v); }
    // Appended piece by piece: GCC 12 reports a false overlap (-Wrestrict) in chains of
    // "literal" + std::string at -O3.
    void Floats(const char* open, std::initializer_list<float> values) const {
        out += open;
        bool first = true;
        for (float v : values) {
            if (!first) out += ", ";
            first = false;
            // Components carry no f suffix, unlike a lone float: (1, 0.5, 0) against 0.5f.
            out += FormatFloat(v, 9);
        }
        out += ')';
    }
    void operator()(const engine::Vector3& v) const { Floats("(", {v.x, v.y, v.z}); }
    void operator()(const engine::Quaternion& v) const { Floats("q(", {v.x, v.y, v.z, v.w}); }
    void operator()(PlayerRef v) const {
        out += "player(";
        out += std::to_string(v.actorNumber);
        out += ')';
    }
    void operator()(const Array& v) const {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            AppendValue(out, v[i]);
        }
        out += ']';
    }
    void operator()(const Table& v) const {
        out += '{';
        bool first = true;
        for (const Table::Entry& entry : v) {
            if (!first) out += ", ";
            first = false;
            AppendQuoted(out, entry.key);
            out += ": ";
            AppendValue(out, entry.value);
        }
        out += '}';
    }
};

}  // namespace

// The switch has no default, which lets a compiler warn when a new enumerator lacks a name. The
// final "?" is reached only by a number outside the listed types.
const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return "bool";
        case ValueType::Byte:
            return "byte";
        case ValueType::Int32:
            return "int32";
        case ValueType::Int64:
            return "int64";
        case ValueType::Float:
            return "float";
        case ValueType::Double:
            return "double";
        case ValueType::String:
            return "string";
        case ValueType::Vector3:
            return "vector3";
        case ValueType::Quaternion:
            return "quaternion";
        case ValueType::Player:
            return "player";
        case ValueType::Array:
            return "array";
        case ValueType::Table:
            return "table";
    }
    return "?";
}

// An Entry holds a Value and a Value can hold a Table, so these members are defaulted here, where
// all of those types are complete.
Table::Table() = default;
Table::~Table() = default;
Table::Table(const Table& other) = default;
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(const Table& other) = default;
Table& Table::operator=(Table&& other) noexcept = default;

// Going through Set keeps keys unique: a repeated key keeps its first position and takes its last
// value, so {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}.
Table::Table(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries)
        Set(entry.key, entry.value);
}

// Takes over a whole list at once, refusing it if a key repeats; out is then left as it was.
// Sorting costs n log n, where calling Set for each entry would scan the table every time.
bool Table::FromEntries(std::vector<Entry> entries, Table& out) {
    // Views into entries, so only these are sorted and the entries keep their order. They must not
    // be used once entries is moved from.
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries)
        keys.push_back(entry.key);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return false;
    out.entries_ = std::move(entries);
    return true;
}

void Table::Set(std::string_view key, Value value) {
    if (Value* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    // The key is copied into the new Entry before the list can grow. Growth may move the entries,
    // so pointers from Find don't outlive an insertion.
    entries_.push_back(Entry{std::string(key), std::move(value)});
}

const Value* Table::Find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

Value* Table::Find(std::string_view key) {
    // Casting away const is valid because this overload runs only on a non-const table.
    return const_cast<Value*>(static_cast<const Table&>(*this).Find(key));
}

bool Table::Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            // Erasing shifts the later entries down and keeps their order, which equality depends
            // on. Stopping at the first match is enough because keys are unique.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// Order counts: {a: 1, b: 2} differs from {b: 2, a: 1}.
bool operator==(const Table& a, const Table& b) {
    if (a.entries_.size() != b.entries_.size()) return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i) {
        if (a.entries_[i].key != b.entries_[i].key || !(a.entries_[i].value == b.entries_[i].value))
            return false;
    }
    return true;
}

bool operator==(const Value& a, const Value& b) {
    // Types must match before contents are looked at, so int32 5 and int64 5 differ. This check is
    // also what makes the unchecked get_if below non-null.
    if (a.data_.index() != b.data_.index()) return false;
    return std::visit(
        [&b](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const T& right = *std::get_if<T>(&b.data_);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_floating_point_v<T>) {
                return SameFloat(left, right);
            } else if constexpr (std::is_same_v<T, engine::Vector3>) {
                return SameVector(left, right);
            } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
                return SameRotation(left, right);
            } else {
                return left == right;
            }
        },
        a.data_);
}

namespace {
void AppendValue(std::string& out, const Value& value) {
    // Visiting through the public accessors keeps Printer free of the private variant.
    switch (value.Type()) {
        case ValueType::Null:
            Printer{out}(std::monostate{});
            break;
        case ValueType::Bool:
            Printer{out}(*value.TryGet<bool>());
            break;
        case ValueType::Byte:
            Printer{out}(*value.TryGet<std::uint8_t>());
            break;
        case ValueType::Int32:
            Printer{out}(*value.TryGet<std::int32_t>());
            break;
        case ValueType::Int64:
            Printer{out}(*value.TryGet<std::int64_t>());
            break;
        case ValueType::Float:
            Printer{out}(*value.TryGet<float>());
            break;
        case ValueType::Double:
            Printer{out}(*value.TryGet<double>());
            break;
        case ValueType::String:
            Printer{out}(*value.TryGet<std::string>());
            break;
        case ValueType::Vector3:
            Printer{out}(*value.TryGet<engine::Vector3>());
            break;
        case ValueType::Quaternion:
            Printer{out}(*value.TryGet<engine::Quaternion>());
            break;
        case ValueType::Player:
            Printer{out}(*value.TryGet<PlayerRef>());
            break;
        case ValueType::Array:
            Printer{out}(*value.TryGet<Array>());
            break;
        case ValueType::Table:
            Printer{out}(*value.TryGet<Table>());
            break;
    }
}
}  // namespace

std::string Value::ToString() const {
    std::string out;
    AppendValue(out, *this);
    return out;
}

// Adds delta to a counter, with a null current counting as zero. Values other than int32 and
// int64, byte included, return false and leave out untouched. The sum is finished before out is
// written, so current may point at out.
bool AddToInteger(const Value* current, std::int64_t delta, Value& out) {
    // Adding as unsigned makes overflow wrap, where signed overflow would be undefined: the
    // largest int64 plus 1 gives the smallest.
    auto sum = [delta](std::int64_t base) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(base) +
                                         static_cast<std::uint64_t>(delta));
    };
    std::int64_t total = 0;
    if (!current) {
        total = delta;
    } else if (const std::int32_t* i = current->TryGet<std::int32_t>()) {
        total = sum(*i);
    } else if (const std::int64_t* l = current->TryGet<std::int64_t>()) {
        // An int64 stays int64 however small the sum: 5i64 plus 1 is 6i64.
        out = Value(sum(*l));
        return true;
    } else {
        return false;
    }
    // A missing or int32 counter stays int32 while the sum fits and widens otherwise: 2147483647
    // plus 1 becomes int64 2147483648.
    if (total >= std::numeric_limits<std::int32_t>::min() &&
        total <= std::numeric_limits<std::int32_t>::max())
        out = Value(static_cast<std::int32_t>(total));
    else
        out = Value(total);
    return true;
}

}  // namespace net
