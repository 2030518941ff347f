// Writes the seed inputs of the settings-store fuzz target into a folder: row lists (well-typed
// rows, hand-edit mistakes, limits) and database files (one the store wrote, and damaged copies).
// Run by hand when the input form changes: fuzz_settings_store_seeds tests/fuzz/corpus/settings_store

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/io/KeyValueStore.h"
#include "tests/fuzz/SettingsStoreInput.h"

namespace {

using fuzz::Row;
using fuzz::Storage;

// Binary mode and the explicit length keep NUL bytes and line ends as given; trunc lets a second
// run replace a seed of the same name.
void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows go out in list order with nothing added between them, so repeated keys keep the order the
// caller chose.
std::string Rows(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& row : rows)
        fuzz::AppendRow(out, row);
    return out;
}

// The storage is fixed to Integer while the type name is free, so a row can contradict itself, as
// Int("whole", 3, "float") does.
Row Int(std::string key, std::int64_t value, std::string type = "int") {
    return {false, std::move(key), std::move(type), Storage::Integer, value, 0.0, {}};
}
Row Real(std::string key, double value, std::string type = "float") {
    return {false, std::move(key), std::move(type), Storage::Real, 0, value, {}};
}
Row Text(std::string key, std::string value, std::string type = "string", Storage storage = Storage::Text) {
    return {false, std::move(key), std::move(type), storage, 0, 0.0, std::move(value)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int written = 0;
    // The name becomes the file name, so two seeds sharing one would leave a single file yet count
    // twice.
    auto seed = [&](const char* name, const std::string& bytes) {
        Write(folder / name, bytes);
        ++written;
    };

    using Limits = std::numeric_limits<int>;
    seed("rows-typical", Rows({Int("Coins", 1500), Real("MusicVolume", 0.3), Text("Nickname", "Player42"),
                               Int("SelectedSkin", 3), Text("Language", "English")}));
    // The limits are widened to 64 bits before the step past them. With a 32-bit int this gives
    // -2147483649 and 2147483648, whereas the same sum in int would overflow.
    seed("rows-int-limits", Rows({Int("min", Limits::min()), Int("max", Limits::max()),
                                  Int("below", std::int64_t{Limits::min()} - 1),
                                  Int("above", std::int64_t{Limits::max()} + 1)}));
    // 1e300 is finite as a double but beyond a float's range of about 3.4e38, and 1e-320 is too
    // small for a float to hold as anything but zero.
    seed("rows-float-edges",
         Rows({Real("nan", std::numeric_limits<double>::quiet_NaN()),
               Real("inf", std::numeric_limits<double>::infinity()), Real("huge", 1e300),
               Real("tiny", 1e-320), Int("whole", 3, "float"), Text("null", "", "float", Storage::Null)}));
    // The length 3 is passed because a plain literal would end at its NUL and store only "a".
    seed("rows-string-bytes",
         Rows({Text("nul", std::string("a\0b", 3), "string", Storage::Blob),
               Text("utf8", "h\xC3\xA9llo \xE2\x9C\x93"), Text("bad-utf8", "\xC0\xAF\xED\xA0\x80\xFF"),
               Text("quote", "it's \"quoted\"; --"), Text("", "empty key")}));
    seed("rows-mismatched",
         Rows({Text("int-as-text", "12", "int"), Real("int-as-real", 1.5, "int"),
               Int("string-as-int", 5, "string"), Text("unknown-type", "x", "bool"),
               Text("blob-float", "\x01\x02", "float", Storage::Blob), Text("upper-type", "x", "STRING"),
               Text("null-int", "", "int", Storage::Null)}));
    Row blobKey = Int("BlobKey", 9);
    blobKey.keyIsBlob = true;
    seed("rows-keys",
         Rows({blobKey, Int("Same", 1), Text("Same", "last wins"), Text(std::string("nul\0key", 7), "v"),
               Text("\xFF\xFE", "bad key bytes"), Int(std::string(255, 'k'), 1)}));
    // Key and value alone are 16 characters, so a cut at 12 bytes ends inside the row.
    seed("rows-truncated", Rows({Text("Nickname", "Player42")}).substr(0, 12));
    seed("rows-empty", "");

    // A database as the store leaves it, then damaged copies of it.
    const std::filesystem::path db = folder / "db-store-written";
    // A database left by an earlier run would be opened and added to; removing it makes the store
    // start from nothing. A missing file is no error here.
    std::filesystem::remove(db);
    {
        // The inner block destroys the store before Read copies the file.
        engine::KeyValueStore store(db);
        store.SetInt("Coins", 1500);
        store.SetFloat("MusicVolume", 0.3f);
        store.SetString("Nickname", "Player42");
        store.SetString("Binary", std::string("a\0b", 3));
    }
    // The store wrote this file itself, so the count is raised by hand.
    ++written;
    const std::string file = Read(db);
    seed("db-header-only", file.substr(0, 100));
    // Half the file is the first page only while the database has two pages, for example 4096 of
    // 8192 bytes; more rows above could move the cut.
    seed("db-first-page", file.substr(0, file.size() / 2));
    std::string badPageSize = file;
    badPageSize[16] = '\x03';  // page size 0x03xx is not a power of two
    seed("db-bad-page-size", badPageSize);
    std::string flipped = file;
    // Inverts up to 56 bytes, starting 8 past the middle: 4104 to 4159 in a file of 8192. The
    // second bound keeps a short file from being overrun.
    for (std::size_t i = file.size() / 2 + 8; i < file.size() / 2 + 64 && i < file.size(); ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    seed("db-damaged-table-page", flipped);

    std::printf("wrote %d seeds to %s\n", written, folder.c_str());
    return 0;
}
