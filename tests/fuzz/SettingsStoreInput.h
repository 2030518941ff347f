#pragma once
// The row form of the settings-store fuzz input, shared by the target and its seed writer.
//
// An input that starts with the SQLite file header is a database file as it is. Any other input is
// a list of rows, each:
//   flags   1 byte: bits 0-2 the value's storage (see Storage), bit 3 the key stored as a blob
//   key     1 length byte, then that many bytes
//   type    1 length byte, then that many bytes ("int", "float", "string" or anything else)
//   value   Integer: 8 bytes little-endian; Real: the 8 bytes of a double, little-endian;
//           Text, Blob: 1 length byte, then the bytes; Null: nothing
// A row cut short by the end of the input is completed with zero bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

inline constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

enum class Storage : std::uint8_t { Integer = 0, Real = 1, Text = 2, Blob = 3, Null = 4 };
inline constexpr std::uint8_t kKeyIsBlob = 0x08;

struct Row {
    bool keyIsBlob = false;
    std::string key;
    std::string type;
    Storage storage = Storage::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // Text and Blob
};

class RowReader {
public:
    explicit RowReader(std::span<const std::uint8_t> input) : input_(input) {}

    bool Done() const { return position_ >= input_.size(); }

    Row Next() {
        Row row;
        const std::uint8_t flags = Byte();
        row.keyIsBlob = (flags & kKeyIsBlob) != 0;
        const std::uint8_t storage = flags & 0x07;
        row.storage = storage <= static_cast<std::uint8_t>(Storage::Null) ? static_cast<Storage>(storage)
                                                                          : Storage::Integer;
        row.key = Field();
        row.type = Field();
        switch (row.storage) {
            case Storage::Integer:
                row.integer = static_cast<std::int64_t>(Word());
                break;
            case Storage::Real: {
                const std::uint64_t bits = Word();
                std::memcpy(&row.real, &bits, sizeof bits);
                break;
            }
            case Storage::Text:
            case Storage::Blob:
                row.bytes = Field();
                break;
            case Storage::Null:
                break;
        }
        return row;
    }

private:
    std::uint8_t Byte() { return position_ < input_.size() ? input_[position_++] : 0; }
    std::uint64_t Word() {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return word;
    }
    std::string Field() {
        std::string field(Byte(), '\0');
        for (char& c : field)
            c = static_cast<char>(Byte());
        return field;
    }

    std::span<const std::uint8_t> input_;
    std::size_t position_ = 0;
};

// Appends `row` in the form RowReader reads.
inline void AppendRow(std::string& out, const Row& row) {
    auto field = [&out](std::string_view bytes) {
        bytes = bytes.substr(0, 255);
        out.push_back(static_cast<char>(bytes.size()));
        out.append(bytes);
    };
    auto word = [&out](std::uint64_t value) {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out.push_back(
        static_cast<char>(static_cast<std::uint8_t>(row.storage) | (row.keyIsBlob ? kKeyIsBlob : 0)));
    field(row.key);
    field(row.type);
    switch (row.storage) {
        case Storage::Integer:
            word(static_cast<std::uint64_t>(row.integer));
            break;
        case Storage::Real: {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &row.real, sizeof bits);
            word(bits);
            break;
        }
        case Storage::Text:
        case Storage::Blob:
            field(row.bytes);
            break;
        case Storage::Null:
            break;
    }
}

}  // namespace fuzz
