// Writes the seed inputs of the decoder fuzz target into a folder: valid values and messages,
// their truncations, and hand-made hostile inputs (oversize claims, deep nesting, NaN, bad tags).
// Run by hand when the formats change: net_fuzz_corpus tests/platform/net/fuzz/corpus

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/net/protocol/Codec.h"
#include "platform/net/protocol/MessageCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes seed files into one folder and counts them.
struct SeedWriter {
    std::filesystem::path folder;
    int written = 0;

    // An existing file of the same name is replaced, so a rerun refreshes the seeds in place.
    void operator()(const std::string& name, const Bytes& bytes) {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ++written;
    }
};

// Encodes with the finite check off, because the NaN and infinity seeds would otherwise be refused
// by the encoder.
Bytes EncodeLax(const net::Value& value) {
    net::DecodeLimits lax;
    lax.requireFinite = false;
    net::ByteWriter writer;
    net::EncodeValue(writer, value, lax);
    return writer.Take();
}

// Builds `depth` arrays, each holding the next, with a null in the innermost. A layer is the array
// tag 0x0b and a little-endian count of 1, so Nested(2) is 2 * 5 + 1 = 11 bytes. The bytes are
// written by hand since the encoder refuses values that are too deep.
Bytes Nested(int depth) {
    Bytes bytes;
    for (int i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), {0x0b, 1, 0, 0, 0});
    bytes.push_back(0x00);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    SeedWriter write{argv[1]};
    // Creates missing parent folders too, and accepts a folder that already exists.
    std::filesystem::create_directories(write.folder);

    using net::Value;
    // Mixes scalars, engine types and a nested array. It is also embedded in several messages
    // below, so a change here alters those seeds as well.
    const net::Value table(net::Table{
        {"Map", "mansion"},
        {"pass", "1234"},
        {"BOTS", 3},
        {"GameMode", std::uint8_t{1}},
        {"pos", engine::Vector3{1.5f, 0, -2}},
        {"rot", engine::Quaternion{0, 0.7071f, 0, 0.7071f}},
        {"who", net::PlayerRef{2}},
        {"args", net::Array{12.5f, "Bob", std::int64_t{-1}, 2.25, true, Value()}},
    });
    // One seed for each type tag from 0x00 to 0x0c.
    const std::pair<const char*, Value> values[] = {
        {"null", Value()},
        {"bool", Value(true)},
        {"byte", Value(std::uint8_t{200})},
        {"int32", Value(std::int32_t{-123456})},
        {"int64", Value(std::numeric_limits<std::int64_t>::min())},
        {"float", Value(0.1f)},
        {"double", Value(-1e300)},
        {"string", Value("héllo ✓")},
        {"vector3", Value(engine::Vector3{1, 2, 3})},
        {"quaternion", Value(engine::Quaternion{0, 0, 0, 1})},
        {"player", Value(net::PlayerRef{7})},
        {"array", Value(net::Array{1, Value(net::Array{}), "x"})},
        {"table", table},
    };
    for (const auto& [name, value] : values)
        write(std::string("value-") + name, EncodeLax(value));

    // Cuts at telling places: 1 byte is the bare tag, 5 the tag with its count, 9 ends inside the
    // first entry, and the last cut lacks just the final byte.
    const Bytes full = EncodeLax(table);
    for (std::size_t length :
         {std::size_t{1}, std::size_t{5}, std::size_t{9}, full.size() / 2, full.size() - 1}) {
        // The length is part of the name. If the table changes size, the last two cuts get new
        // names and their old files stay in the folder until removed by hand.
        write("truncated-table-" + std::to_string(length),
              Bytes(full.begin(), full.begin() + static_cast<long>(length)));
    }

    write("nan-float", EncodeLax(Value(std::numeric_limits<float>::quiet_NaN())));
    write("inf-double", EncodeLax(Value(std::numeric_limits<double>::infinity())));
    write("nan-vector3", EncodeLax(Value(engine::Vector3{0, std::numeric_limits<float>::quiet_NaN(), 0})));
    // These three sit at kMaxDepth, one layer above it, and one layer above kDepthCeiling, the
    // limit the fuzz target uses in its lax pass.
    write("deep-at-limit", Nested(static_cast<int>(net::tunables::kMaxDepth)));
    write("deep-over-limit", Nested(static_cast<int>(net::tunables::kMaxDepth) + 1));
    write("deep-over-ceiling", Nested(static_cast<int>(net::tunables::kDepthCeiling) + 1));
    // The length field reads 0xffffffff, or 4,294,967,295 bytes, but a single byte follows.
    write("string-claims-4gib", {0x07, 0xff, 0xff, 0xff, 0xff, 'a'});
    write("array-claims-4g-items", {0x0b, 0xff, 0xff, 0xff, 0xff, 0x00});
    // The count is 0x00000400 = 1024 entries, with only one three-byte entry present.
    write("table-claims-more-than-input", {0x0c, 0x00, 0x04, 0x00, 0x00, 0x01, 'k', 0x00});
    // The first tag value after the table's 0x0c.
    write("unknown-tag", {0x0d});
    write("bool-of-two", {0x01, 0x02});
    // Two entries, both with the one-byte key "a" and a null value.
    write("duplicate-key", {0x0c, 2, 0, 0, 0, 1, 'a', 0, 1, 'a', 0});
    write("key-not-utf8", {0x0c, 1, 0, 0, 0, 1, 0xff, 0});
    // 0xc0 0xaf spells '/' in two bytes although it fits in one, which UTF-8 forbids.
    write("string-overlong-utf8", {0x07, 2, 0, 0, 0, 0xc0, 0xaf});
    // These three bytes would be U+D800, a surrogate, which is not valid in UTF-8.
    write("string-surrogate", {0x07, 3, 0, 0, 0, 0xed, 0xa0, 0x80});
    // A complete null value followed by one byte too many.
    write("trailing-byte", {0x00, 0x00});
    write("empty", {});

    const std::pair<const char*, net::msg::Message> messages[] = {
        {"hello", net::msg::Hello{net::msg::kProtocolVersion, "1.0.3", "Player123"}},
        {"welcome", net::msg::Welcome{net::msg::kProtocolVersion, 5, 123456}},
        {"ping", net::msg::Ping{1, 1000}},
        {"pong", net::msg::Pong{1, 1000, 2000}},
        {"error", net::msg::Error{net::msg::ErrorCode::WrongPassword, "wrong password"}},
        {"room-list", net::msg::RoomList{{{"Arena", 3, 8, true, table}}}},
        {"create-room", net::msg::CreateRoom{"Arena", "Bo", 8, true, true, table, {"Map", "pass"}, "pw"}},
        {"joined",
         net::msg::Joined{"Arena", 2, 1, 8, true, true, table, {"Map"}, {{1, "a", table}}, 1000, 256}},
        {"instantiate",
         net::msg::Instantiate{
             1000, "MyPlayer", false, net::msg::OwnershipPolicy::Fixed, {1, 2, 3}, {0, 0, 0, 1}, table}},
        {"rpc",
         net::msg::Rpc{5, net::msg::RpcTarget::AllBuffered, "TakeDamage", Value(net::Array{12.5f, "Bob"})}},
        {"stream-data", net::msg::StreamData{{{5, {1, 2, 3}}, {1000, {4}}}}},
        {"scene-views", net::msg::RegisterSceneViews{{{1, net::msg::OwnershipPolicy::Takeover}}}},
        {"answer-ownership", net::msg::AnswerOwnership{1000, 3, true}},
    };
    // Each message is saved whole and again without its last byte. The cut needs an encoding of at
    // least one byte.
    for (const auto& [name, message] : messages) {
        Bytes bytes;
        net::msg::EncodeMessage(message, bytes);
        write(std::string("message-") + name, bytes);
        write(std::string("message-") + name + "-truncated", Bytes(bytes.begin(), bytes.end() - 1));
    }
    write("message-unknown-kind", {0x7f, 0x00});
    // The last four bytes claim a text of 4,294,967,295 bytes, and the input ends right after
    // them.
    write("message-nickname-claims-4gib", {0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});

    std::printf("wrote %d seeds to %s\n", write.written, write.folder.c_str());
    return 0;
}
