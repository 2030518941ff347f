// Fuzz target for the settings store's loader, through its public interface only: the input
// becomes a database file (as it is, or as rows written into a table the way a hand edit would
// leave them; see SettingsStoreInput.h) that engine::KeyValueStore opens.
//
// Checked besides crashes and sanitizer reports:
// - a row whose value has the storage class its type calls for loads as that value, byte for byte
//   and bit for bit; every other row (mismatched storage, an int or a float out of range, a key
//   that is not text or holds NUL) is skipped, never read as a value of another type;
// - whatever the file holds, a value set reads back at once, and when no write logged an error,
//   a reopened store gives back the writes and the delete.

#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/io/LogText.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SettingsStoreInput.h"

namespace {

constexpr const char* kTarget = "fuzz_settings_store";
// The table as the store makes it; rows are then written past the store, as a hand edit would.
constexpr const char* kStoreTable =
    "CREATE TABLE settings("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int', 'float', 'string')), "
    "value) WITHOUT ROWID";
constexpr const char* kInsert = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
constexpr std::string_view kProbeKey = "fuzz.probe";

using Expected = std::variant<int, float, std::string>;

struct Fixture {
    fuzz::QuietWorld world;  // the store logs every refused file; keep that off the console
    fuzz::ScratchFolder folder{"fuzz_settings_store"};
    std::filesystem::path file = folder.Path() / "settings.db";
    int errors = 0;  // error lines logged so far

    Fixture() {
        engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) ++errors;
        });
    }

    // Removes the database, its companions and any damaged copy the store moved aside.
    void Clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
};

void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz::Fail(kTarget, "cannot write the database file");
}

void Bind(sqlite3_stmt* statement, int index, std::string_view bytes, bool blob) {
    const int rc = blob ? sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT)
                        : sqlite3_bind_text64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT,
                                              SQLITE_UTF8);
    if (rc != SQLITE_OK) fuzz::Fail(kTarget, "cannot bind a row");
}

// What the store must hold for `row`; nullopt when it must skip it.
std::optional<Expected> ExpectedValue(const fuzz::Row& row) {
    using fuzz::Storage;
    // The store never writes such keys (they do not reliably find their row again).
    if (row.key.find('\0') != std::string::npos) return std::nullopt;
    if (row.type == "int" && row.storage == Storage::Integer &&
        row.integer >= std::numeric_limits<int>::min() && row.integer <= std::numeric_limits<int>::max())
        return Expected(static_cast<int>(row.integer));
    if (row.type == "float") {
        // A finite number beyond float's range is skipped (converting it would be undefined).
        if (row.storage == Storage::Real && std::isfinite(row.real) &&
            std::fabs(row.real) > std::numeric_limits<float>::max())
            return std::nullopt;
        // SQLite keeps NaN as NULL, and the store reads NULL back as NaN.
        if (row.storage == Storage::Real)
            return Expected(std::isnan(row.real) ? std::numeric_limits<float>::quiet_NaN()
                                                 : static_cast<float>(row.real));
        if (row.storage == Storage::Integer)
            return Expected(static_cast<float>(static_cast<double>(row.integer)));
        if (row.storage == Storage::Null) return Expected(std::numeric_limits<float>::quiet_NaN());
    }
    if (row.type == "string" && (row.storage == Storage::Text || row.storage == Storage::Blob))
        return Expected(row.bytes);
    return std::nullopt;
}

// Writes the rows with SQLite itself and returns what the store must load: rows the table takes
// (its CHECK refuses other types), text keys only, the last row of a key winning as INSERT OR
// REPLACE has it.
std::map<std::string, std::optional<Expected>> WriteRows(const std::filesystem::path& file,
                                                         std::span<const std::uint8_t> input) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        // The harness's own writes need no durability; the store's are what is under test.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kStoreTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        fuzz::Fail(kTarget, std::string("cannot make the table: ") + sqlite3_errmsg(db));
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) != SQLITE_OK)
        fuzz::Fail(kTarget, "cannot prepare");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);

    std::map<std::string, std::optional<Expected>> expected;
    fuzz::RowReader reader(input);
    while (!reader.Done()) {
        const fuzz::Row row = reader.Next();
        Bind(insert, 1, row.key, row.keyIsBlob);
        Bind(insert, 2, row.type, false);
        switch (row.storage) {
            case fuzz::Storage::Integer:
                sqlite3_bind_int64(insert, 3, row.integer);
                break;
            case fuzz::Storage::Real:
                sqlite3_bind_double(insert, 3, row.real);
                break;
            case fuzz::Storage::Text:
            case fuzz::Storage::Blob:
                Bind(insert, 3, row.bytes, row.storage == fuzz::Storage::Blob);
                break;
            case fuzz::Storage::Null:
                sqlite3_bind_null(insert, 3);
                break;
        }
        const bool stored = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (stored && !row.keyIsBlob) expected[row.key] = ExpectedValue(row);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return expected;
}

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckLoaded(const engine::KeyValueStore& store,
                 const std::map<std::string, std::optional<Expected>>& rows) {
    if (!store.IsPersistent()) fuzz::Fail(kTarget, "a well-formed database did not open");
    for (const auto& row : rows) {
        const std::string& key = row.first;
        const std::optional<Expected>& value = row.second;
        auto fail = [&key](const char* what) {
            fuzz::Fail(kTarget, std::string(what) + ": " + engine::QuoteForLog(key));
        };
        if (!value) {
            if (store.HasKey(key)) fail("a row the store cannot read was loaded anyway");
            continue;
        }
        if (!store.HasKey(key)) fail("a well-typed row was not loaded");
        if (const int* i = std::get_if<int>(&*value)) {
            if (store.GetInt(key, ~*i) != *i) fail("an int row loaded as another value");
        } else if (const float* f = std::get_if<float>(&*value)) {
            if (!SameFloat(store.GetFloat(key, 0.5f), *f) && !SameFloat(store.GetFloat(key, -0.5f), *f))
                fail("a float row loaded as another value");
        } else if (store.GetString(key, "\x01 not this") != std::get<std::string>(*value) &&
                   store.GetString(key, "\x02 nor this") != std::get<std::string>(*value)) {
            fail("a string row loaded as other bytes");
        }
    }
}

// Writes that must hold whatever the file held.
void CheckWrites(const Fixture& fixture, engine::KeyValueStore& store) {
    const std::string_view probe("a\0b", 3);
    const int errorsBefore = fixture.errors;
    store.SetString(kProbeKey, probe);
    if (store.GetString(kProbeKey) != probe) fuzz::Fail(kTarget, "a set value reads differently");
    store.SetInt("fuzz.int", 7);
    store.DeleteKey("fuzz.int");
    if (store.HasKey("fuzz.int")) fuzz::Fail(kTarget, "a deleted key is still there");
    store.Save();
    // A write that fails says so in an error line and keeps the value in memory only; a store
    // whose writes all went through must give them back when reopened.
    if (!store.IsPersistent() || fixture.errors != errorsBefore) return;
    engine::KeyValueStore reopened(fixture.file);
    if (!reopened.IsPersistent()) fuzz::Fail(kTarget, "a database the store wrote does not open again");
    if (reopened.GetString(kProbeKey) != probe) fuzz::Fail(kTarget, "a write was lost");
    if (reopened.HasKey("fuzz.int")) fuzz::Fail(kTarget, "a delete was lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::span<const std::uint8_t> input(data, size);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fixture.Clear();
    if (bytes.starts_with(fuzz::kSqliteHeader)) {
        WriteFile(fixture.file, input);
        engine::KeyValueStore store(fixture.file);
        CheckWrites(fixture, store);
    } else {
        const auto rows = WriteRows(fixture.file, input);
        engine::KeyValueStore store(fixture.file);
        CheckLoaded(store, rows);
        CheckWrites(fixture, store);
    }
    fixture.Clear();
    return 0;
}
