#include "platform/engine/io/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/io/LogText.h"
#include "platform/engine/system/WorldLocal.h"
#include "tests/platform/engine/io/IoTestSupport.h"

using engine::KeyValueStore;
using engine::KeyValueStoreNotice;
using engine::KeyValueStoreOptions;
using NoticeKind = engine::KeyValueStoreNotice::Kind;

namespace {

using Value = std::variant<int, float, std::string>;

// Distinct from every stored value in the tables below, so a returned default is recognised.
constexpr int kIntDefault = -7777;
constexpr float kFloatDefault = 31.25f;
const std::string kStringDefault = "<default>";

// Only the branch matching the variant's active alternative runs, since get_if returns null for
// the other two.
void Set(KeyValueStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// The getter of the stored type returns the value bit for bit; the other two return their default.
void ExpectHolds(const KeyValueStore& store, const std::string& key, const Value& value) {
    EXPECT_TRUE(store.HasKey(key));
    const int* i = std::get_if<int>(&value);
    const float* f = std::get_if<float>(&value);
    const std::string* s = std::get_if<std::string>(&value);
    EXPECT_EQ(store.GetInt(key, kIntDefault), i ? *i : kIntDefault);
    // Floats are compared as bit patterns because NaN never equals itself and -0.f equals 0.f, so
    // an ordinary comparison would fail the first and miss a lost sign on the second.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, kFloatDefault)),
              std::bit_cast<std::uint32_t>(f ? *f : kFloatDefault));
    EXPECT_EQ(store.GetString(key, kStringDefault), s ? *s : kStringDefault);
}

// Counts through its own connection, independent of the store under test. The result stays -1 if
// the file can't be opened or the table can't be queried, so a failure can't pass for an empty
// table.
int CountRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            rows = sqlite3_column_int(statement, 0);
        }
        // The statement has to be finalized before the close, which would otherwise be refused as
        // busy. Finalizing the null left by a failed prepare does nothing.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, because SQLite usually hands back a handle even then and it
    // must be released.
    sqlite3_close(db);
    return rows;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

// Runs `sql` on a new database at `file` (SQLite's defaults: rollback journal) and closes it.
void MakeDatabase(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The bytes of a database made by `sql`.
std::string DatabaseBytes(const std::filesystem::path& scratch, const char* sql) {
    MakeDatabase(scratch, sql);
    return ReadBytes(scratch).value_or("");
}

// A clock standing still, so that the name of a file moved aside is known.
const std::chrono::system_clock::time_point kMoveTime =
    std::chrono::system_clock::from_time_t(1798746901);  // 2026-12-31 19:55:01 UTC

std::string AsideName(const std::filesystem::path& file, std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return file.string() + ".corrupt-" + stamp;
}

KeyValueStoreOptions StoppedClock() {
    KeyValueStoreOptions options;
    options.now = [] { return kMoveTime; };
    return options;
}

// Root reads and writes whatever the permission bits say; the tests that rely on them skip.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// Sets permission bits and puts the old ones back at the end of the scope (the scratch folder
// must be removable, and later checks reopen the file).
class PermissionsFor {
public:
    PermissionsFor(std::filesystem::path path, std::filesystem::perms perms)
        : path_(std::move(path)), old_(std::filesystem::status(path_).permissions()) {
        std::filesystem::permissions(path_, perms);
    }
    ~PermissionsFor() { std::filesystem::permissions(path_, old_); }
    PermissionsFor(const PermissionsFor&) = delete;
    PermissionsFor& operator=(const PermissionsFor&) = delete;

private:
    std::filesystem::path path_;
    std::filesystem::perms old_;
};

constexpr auto kReadOnlyFile = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                               std::filesystem::perms::others_read;
constexpr auto kReadOnlyFolder = kReadOnlyFile | std::filesystem::perms::owner_exec |
                                 std::filesystem::perms::group_exec | std::filesystem::perms::others_exec;

// How the settings below were left on disk.
enum class Written {
    kClosed,       // by a store that closed: all in the database file
    kLogOnly,      // by a killed writer: the last commits in the -wal file, no -shm index
    kLogAndIndex,  // by a killed writer: the -wal file and its -shm index
};

// Writes Nickname, Skin and sens to `file`. A killed writer's files are copied from a writer
// that is still open.
void WriteSettings(const std::filesystem::path& file, Written written) {
    const std::filesystem::path writer =
        written == Written::kClosed ? file : file.parent_path() / "writer" / "settings.db";
    KeyValueStore store(writer);
    store.SetString("Nickname", "alpha");
    store.SetInt("Skin", 3);
    store.SetFloat("sens", 1.5f);
    if (written == Written::kClosed) return;
    std::filesystem::copy_file(writer, file);
    std::filesystem::copy_file(WithSuffix(writer, "-wal"), WithSuffix(file, "-wal"));
    if (written == Written::kLogAndIndex)
        std::filesystem::copy_file(WithSuffix(writer, "-shm"), WithSuffix(file, "-shm"));
    EXPECT_GT(std::filesystem::file_size(WithSuffix(file, "-wal")), 0u);
}

void ExpectWritten(const KeyValueStore& store) {
    ExpectHolds(store, "Nickname", std::string("alpha"));
    ExpectHolds(store, "Skin", 3);
    ExpectHolds(store, "sens", 1.5f);
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Nothing in these tests creates "prefs" before a store opens the file.
    std::filesystem::path File() const { return folder_.Path() / "prefs" / "settings.db"; }

    // Members are destroyed in reverse order, so the folder outlives world_. Stores are locals of
    // the test bodies and are gone before both.
    iotest::ScratchFolder folder_;
    iotest::LoggedWorld world_;
};

TEST_F(KeyValueStoreTest, EachTypeReadsBackOnlyAsItselfAndSurvivesReopen) {
    struct Case {
        const char* name;
        Value value;
    };
    // Each name doubles as the key, so names must stay unique. The values sit at the edges of
    // their types: the int limits, the smallest denormal, the infinities, NaN, and strings whose
    // bytes are not valid text. A NUL is allowed inside a value, though not inside a key.
    const std::vector<Case> cases = {
        {"int zero", 0},
        {"int positive", 42},
        {"int max", std::numeric_limits<int>::max()},
        {"int min", std::numeric_limits<int>::min()},
        {"float zero", 0.f},
        {"float negative zero", -0.f},
        {"float fraction", -1.5f},
        {"float tiny", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"float NaN", std::numeric_limits<float>::quiet_NaN()},
        {"string empty", std::string()},
        {"string text", std::string("MyPlayer")},
        {"string with NUL", std::string("a\0b", 3)},
        {"string not UTF-8", std::string("\xff\xfe\x80")},
        {"string long", std::string(100000, 'x')},
        {"string of SQL", std::string("'); DELETE FROM settings; --")},
    };
    {
        KeyValueStore store(File());
        // Fatal, because on the in-memory fallback the reads below would pass without touching the
        // file.
        ASSERT_TRUE(store.IsPersistent());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Set(store, c.name, c.value);
            ExpectHolds(store, c.name, c.value);
        }
        EXPECT_TRUE(store.Save());
    }
    // The first store has been destroyed by now. Checking after all the writes also shows that no
    // later key disturbed an earlier one.
    KeyValueStore reopened(File());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHolds(reopened, c.name, c.value);
    }
    EXPECT_EQ(world_.Errors(), 0);
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveDefaults) {
    KeyValueStore store(File());
    EXPECT_FALSE(store.HasKey("sens"));
    EXPECT_EQ(store.GetInt("sens"), 0);
    EXPECT_EQ(store.GetFloat("sens"), 0.f);
    EXPECT_EQ(store.GetString("sens"), "");
    // The same key was just read with another default, so this also shows that a default is handed
    // back and not stored.
    EXPECT_EQ(store.GetFloat("sens", 5.f), 5.f);
    EXPECT_EQ(store.GetString("Skin", "MyPlayer"), "MyPlayer");
}

// No Save() is called here, so the changes must reach the file through the setters or the store's
// destruction.
TEST_F(KeyValueStoreTest, OverwritesAndDeletesPersist) {
    {
        KeyValueStore store(File());
        store.SetInt("changes type", 1);
        // A key holds one value of one type: the text replaces the int, and GetInt must then give
        // its default.
        store.SetString("changes type", "now text");
        store.SetFloat("overwritten", 1.f);
        store.SetFloat("overwritten", 2.f);
        store.SetInt("deleted", 3);
        store.DeleteKey("deleted");
        // Deleting an absent key is no error; the zero error count at the end covers it.
        store.DeleteKey("never there");
        store.SetInt("kept", 4);
    }
    {
        KeyValueStore store(File());
        ExpectHolds(store, "changes type", std::string("now text"));
        ExpectHolds(store, "overwritten", 2.f);
        ExpectHolds(store, "kept", 4);
        EXPECT_FALSE(store.HasKey("deleted"));
        // The three rows are "changes type", "overwritten" and "kept". A type change that left the
        // old int in a second row would make this 4.
        EXPECT_EQ(CountRows(File()), 3);

        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("kept"));
        // Written after DeleteAll, so it must survive; the final count of 1 would be 0 if the
        // clearing took effect later than this write.
        store.SetInt("after clearing", 5);
    }
    KeyValueStore store(File());
    EXPECT_FALSE(store.HasKey("changes type"));
    EXPECT_FALSE(store.HasKey("kept"));
    ExpectHolds(store, "after clearing", 5);
    EXPECT_EQ(CountRows(File()), 1);
    EXPECT_EQ(world_.Errors(), 0);
}

TEST_F(KeyValueStoreTest, KeysAreDataNeverSql) {
    // The keys cover quotes, injected statements, SQLite's parameter forms (?1, :key, @key, $key)
    // and the wildcards of LIKE and GLOB. "a" next to "A" catches a case-insensitive match.
    const std::vector<std::string> keys = {
        "",
        " ",
        "it's",
        "\"",
        "''",
        "a'; DROP TABLE settings; --",
        "\"); DELETE FROM settings; --",
        "?1",
        ":key",
        "@key",
        "$key",
        "%",
        "_",
        "*",
        "\\",
        "line\nbreak",
        "a",
        "A",
        "ключ",
        "鍵🔑",
        "ISBUYICON3",
        std::string(2000, 'k'),
    };
    {
        KeyValueStore store(File());
        for (std::size_t i = 0; i < keys.size(); ++i)
            store.SetString(keys[i], "value " + std::to_string(i));
    }
    KeyValueStore store(File());
    // Each value carries its index, so two keys that collided would show: "a" must give "value 16"
    // and "A" "value 17".
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        ExpectHolds(store, keys[i], "value " + std::to_string(i));
    }
    EXPECT_EQ(CountRows(File()), static_cast<int>(keys.size()));
    EXPECT_EQ(world_.Errors(), 0);
}

TEST_F(KeyValueStoreTest, KeyWithNulIsRefusedWithAnErrorLine) {
    KeyValueStore store(File());
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the NUL and be just "a".
    const std::string key("a\0b", 3);
    store.SetInt(key, 1);
    EXPECT_EQ(world_.Errors(), 1);
    EXPECT_FALSE(store.HasKey(key));
    // Catches a key that was cut at the NUL and stored under its first part.
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(CountRows(File()), 0);
}

TEST_F(KeyValueStoreTest, UnopenableFileFallsBackToMemoryWithOneErrorLine) {
    struct Case {
        const char* name;
        std::filesystem::path file;
    };
    const std::filesystem::path root = folder_.Path();
    folder_.Write("plain-file", "x");
    std::filesystem::create_directories(root / "a-folder");
    const std::vector<Case> cases = {
        {"path is a folder", root / "a-folder"},
        {"parent is a file", root / "plain-file" / "sub" / "settings.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int errorsBefore = world_.Errors();
        {
            KeyValueStore store(c.file);
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_FALSE(store.IsReadOnly());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
            ASSERT_TRUE(store.Notice().has_value());
            EXPECT_EQ(store.Notice()->kind, NoticeKind::NotSaved);
            EXPECT_EQ(store.Notice()->file, c.file);
            EXPECT_EQ("KeyValueStore: " + store.Notice()->text, world_.Lines().back());
            store.SetInt("LEVEL_KEY", 3);
            store.SetString("Nickname", "p");
            store.DeleteKey("Nickname");
            ExpectHolds(store, "LEVEL_KEY", 3);
            EXPECT_FALSE(store.HasKey("Nickname"));
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
        }
    }
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideByteForByteAndAFreshStoreSavesAndReloads) {
    const std::filesystem::path scratch = folder_.Path() / "scratch";
    std::filesystem::create_directories(scratch);
    // A real store's file, several pages long, to cut short.
    {
        KeyValueStore store(scratch / "real.db");
        for (int i = 0; i < 60; ++i)
            store.SetString("key" + std::to_string(i), std::string(500, 'x'));
    }
    const std::string real = ReadBytes(scratch / "real.db").value_or("");
    ASSERT_GT(real.size(), 16384u);

    struct Case {
        const char* name;
        std::string bytes;
        std::string wal;  // a -wal and a -shm file are written beside it when not empty
        std::string shm;
        bool writeProtected = false;  // mode 0444: read-only first, then moved all the same
    };
    const std::vector<Case> cases = {
        {"garbage", std::string(8192, '\x5a'), "", ""},
        {"garbage with a log and shared memory beside it", std::string(4096, '\x01'), std::string(1000, 'w'),
         std::string(32768, 's')},
        {"text, not a database", "Nickname=alpha\n", "", ""},
        {"write-protected garbage", std::string(8192, '\x5a'), "", "", true},
        {"real database cut to half", real.substr(0, real.size() / 2), "", ""},
        {"real database cut inside its header", real.substr(0, 50), "", ""},
        {"empty file", "", "", ""},
        {"settings table of another shape",
         DatabaseBytes(
             scratch / "shape.db",
             "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('Nickname', 'a');"),
         "", ""},
        {"key is not the primary key",
         DatabaseBytes(scratch / "no-key.db",
                       "CREATE TABLE settings(key TEXT, type TEXT, value);"
                       "INSERT INTO settings VALUES('Skin', 'int', 1), ('Skin', 'int', 2);"),
         "", ""},
        {"settings is a view",
         DatabaseBytes(scratch / "view.db",
                       "CREATE TABLE t(key TEXT PRIMARY KEY, type TEXT, value); CREATE VIEW settings AS "
                       "SELECT * FROM t;"),
         "", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path file =
            folder_.Write("case" + std::to_string(i) + "/settings.db", c.bytes);
        if (!c.wal.empty()) folder_.Write(WithSuffix(file, "-wal"), c.wal);
        if (!c.shm.empty()) folder_.Write(WithSuffix(file, "-shm"), c.shm);
        if (c.writeProtected) std::filesystem::permissions(file, kReadOnlyFile);
        const std::string aside = AsideName(file, kMoveTime);
        const int warningsBefore = world_.Warnings();
        const int errorsBefore = world_.Errors();
        {
            KeyValueStore store(file, StoppedClock());
            ASSERT_TRUE(store.Notice().has_value());
            const KeyValueStoreNotice& notice = *store.Notice();
            EXPECT_EQ(notice.kind, NoticeKind::MovedAside);
            EXPECT_EQ(notice.file, file);
            EXPECT_EQ(notice.movedTo, aside);
            EXPECT_NE(notice.text.find(engine::QuoteForLog(file.string())), std::string::npos) << notice.text;
            EXPECT_NE(notice.text.find(engine::QuoteForLog(aside)), std::string::npos) << notice.text;
            EXPECT_EQ(world_.Warnings(), warningsBefore + 1);
            EXPECT_EQ(world_.Lines().back(), "KeyValueStore: " + notice.text);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_FALSE(store.IsReadOnly());
            EXPECT_FALSE(store.HasKey("Nickname"));
            store.SetString("Nickname", "fresh");
            store.SetInt("Skin", 4);
        }
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        if (!c.wal.empty()) {
            EXPECT_EQ(ReadBytes(aside + "-wal"), c.wal);
        }
        // Shared memory is an index SQLite rebuilds at will: it moves, its bytes may change.
        if (!c.shm.empty()) {
            EXPECT_TRUE(Exists(aside + "-shm"));
        }
        // The fresh store, closed, leaves no companions of its own behind (nor old ones).
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(Exists(WithSuffix(file, suffix))) << suffix;

        KeyValueStore reopened(file);
        EXPECT_FALSE(reopened.Notice().has_value());
        EXPECT_EQ(reopened.GetString("Nickname"), "fresh");
        EXPECT_EQ(reopened.GetInt("Skin"), 4);
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        EXPECT_EQ(world_.Warnings(), warningsBefore + 1);
        EXPECT_EQ(world_.Errors(), errorsBefore);
    }
}

TEST_F(KeyValueStoreTest, DamagedFilesMovedAsideInTheSameSecondKeepDistinctNames) {
    const std::string first = AsideName(File(), kMoveTime);
    // A name taken by a companion alone is taken too.
    folder_.Write(first + "-4-wal", "someone's log");
    const std::vector<std::string> expected = {first, first + "-2", first + "-3", first + "-5"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        folder_.Write(File(), "damaged " + std::to_string(i));
        KeyValueStore store(File(), StoppedClock());
        ASSERT_TRUE(store.Notice().has_value());
        EXPECT_EQ(store.Notice()->movedTo, expected[i]);
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ReadBytes(expected[i]), "damaged " + std::to_string(i));
    EXPECT_EQ(ReadBytes(first + "-4-wal"), "someone's log");
}

TEST_F(KeyValueStoreTest, DamagedFileThatCannotBeReplacedLeavesSettingsInMemoryWithOneErrorLine) {
    using MoveFile =
        std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>;
    auto rename = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code error;
        std::filesystem::rename(from, to, error);
        return error;
    };
    const std::error_code refused = std::make_error_code(std::errc::permission_denied);
    struct Case {
        const char* name;
        MoveFile move;
        bool movesFile;  // the damaged file reaches its new name
        bool movesLog;
    };
    const std::vector<Case> cases = {
        {"the file cannot be renamed", [refused](auto&, auto&) { return refused; }, false, false},
        {"its log cannot be renamed",
         [&](const std::filesystem::path& from, const std::filesystem::path& to) {
             return from.string().ends_with("-wal") ? refused : rename(from, to);
         },
         true, false},
        {"no fresh file can be created",
         [&](const std::filesystem::path& from, const std::filesystem::path& to) {
             std::error_code error = rename(from, to);
             // Something else takes the name at once.
             if (!error && from.extension() == ".db") std::filesystem::create_directory(from, error);
             return error;
         },
         true, true},
    };
    const std::string bytes(4096, '\x5a');
    const std::string wal(1000, 'w');
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_.Write("case" + std::to_string(i) + "/settings.db", bytes);
        folder_.Write(WithSuffix(file, "-wal"), wal);
        const std::string aside = AsideName(file, kMoveTime);
        const int errorsBefore = world_.Errors();
        const int warningsBefore = world_.Warnings();
        KeyValueStoreOptions options = StoppedClock();
        options.moveFile = c.move;
        {
            KeyValueStore store(file, options);
            ASSERT_TRUE(store.Notice().has_value());
            EXPECT_EQ(store.Notice()->kind, NoticeKind::NotSaved);
            EXPECT_EQ(store.Notice()->movedTo,
                      c.movesFile ? std::filesystem::path(aside) : std::filesystem::path());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
            EXPECT_EQ(world_.Warnings(), warningsBefore);
            EXPECT_EQ(world_.Lines().back(), "KeyValueStore: " + store.Notice()->text);
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_FALSE(store.IsReadOnly());
            const std::size_t lines = world_.Lines().size();
            store.SetString("Nickname", "session");
            EXPECT_EQ(store.GetString("Nickname"), "session");
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(world_.Lines().size(), lines);
        }
        EXPECT_EQ(ReadBytes(c.movesFile ? std::filesystem::path(aside) : file), bytes);
        EXPECT_EQ(ReadBytes(c.movesLog ? std::filesystem::path(aside + "-wal") : WithSuffix(file, "-wal")),
                  wal);
    }
}

TEST_F(KeyValueStoreTest, ReadOnlyOpenReadsTheFileAndKeepsChangesInMemoryWithOneNotice) {
    // The open the store falls back to when the file or its folder is write-protected, asked
    // for directly: this runs as root too, which ignores permission bits.
    struct Case {
        const char* name;
        Written written;
    };
    const std::vector<Case> cases = {
        {"a closed file", Written::kClosed},
        {"a killed writer's file: its last commits in its log", Written::kLogOnly},
        {"a killed writer's file: its log beside its index", Written::kLogAndIndex},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_.Path() / ("case" + std::to_string(i)) / "settings.db";
        WriteSettings(file, c.written);
        const std::optional<std::string> before = ReadBytes(file);
        const std::optional<std::string> walBefore = ReadBytes(WithSuffix(file, "-wal"));
        const int warningsBefore = world_.Warnings();
        {
            KeyValueStoreOptions options;
            options.readOnly = true;
            KeyValueStore store(file, options);
            EXPECT_TRUE(store.IsReadOnly());
            EXPECT_FALSE(store.IsPersistent());
            ASSERT_TRUE(store.Notice().has_value());
            EXPECT_EQ(store.Notice()->kind, NoticeKind::ReadOnly);
            EXPECT_EQ(store.Notice()->file, file);
            EXPECT_TRUE(store.Notice()->movedTo.empty());
            EXPECT_EQ(world_.Warnings(), warningsBefore + 1);
            EXPECT_EQ(world_.Lines().back(), "KeyValueStore: " + store.Notice()->text);
            ExpectWritten(store);

            // Writes are refused quietly: the notice said it once.
            const std::size_t lines = world_.Lines().size();
            store.SetString("Nickname", "beta");
            ExpectHolds(store, "Nickname", std::string("beta"));
            store.DeleteKey("Skin");
            EXPECT_FALSE(store.HasKey("Skin"));
            store.DeleteAll();
            store.SetInt("after clearing", 1);
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(world_.Lines().size(), lines);
        }
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(ReadBytes(WithSuffix(file, "-wal")), walBefore);
        if (c.written == Written::kClosed) {
            // Nothing was created beside the file.
            EXPECT_FALSE(Exists(WithSuffix(file, "-wal")));
            EXPECT_FALSE(Exists(WithSuffix(file, "-shm")));
        }
        KeyValueStore reopened(file);
        EXPECT_FALSE(reopened.Notice().has_value());
        ExpectWritten(reopened);
        EXPECT_FALSE(reopened.HasKey("after clearing"));
    }
    EXPECT_EQ(world_.Errors(), 0);
}

TEST_F(KeyValueStoreTest, ReadOnlyOpenLeavesADamagedOrMissingFileAlone) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // absent: no file, and no folder
    };
    const std::vector<Case> cases = {
        {"garbage", std::string(8192, '\x5a')},
        {"empty file", std::string()},
        {"no file in no folder", std::nullopt},
    };
    KeyValueStoreOptions options = StoppedClock();
    options.readOnly = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_.Path() / ("case" + std::to_string(i)) / "settings.db";
        if (c.bytes) folder_.Write(file, *c.bytes);
        const int errorsBefore = world_.Errors();
        {
            KeyValueStore store(file, options);
            ASSERT_TRUE(store.Notice().has_value());
            EXPECT_EQ(store.Notice()->kind, NoticeKind::NotSaved);
            EXPECT_TRUE(store.Notice()->movedTo.empty());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
            EXPECT_FALSE(store.IsReadOnly());
            EXPECT_FALSE(store.IsPersistent());
        }
        EXPECT_EQ(ReadBytes(file), c.bytes);
        EXPECT_FALSE(Exists(AsideName(file, kMoveTime)));
        if (!c.bytes) {
            EXPECT_FALSE(Exists(file.parent_path()));
        }
    }
}

TEST_F(KeyValueStoreTest, WriteProtectedFileOrFolderIsReadAndNeverWritten) {
    if (RunningAsRoot()) {
        GTEST_SKIP()
            << "running as root, which ignores permission bits; "
               "ReadOnlyOpenReadsTheFileAndKeepsChangesInMemoryWithOneNotice covers the read-only open";
    }
    struct Case {
        const char* name;
        bool protectFile;    // mode 0444
        bool protectFolder;  // mode 0555
        Written written;
    };
    const std::vector<Case> cases = {
        {"file", true, false, Written::kClosed},
        {"folder", false, true, Written::kClosed},
        {"file and folder", true, true, Written::kClosed},
        {"file with its last commits in its log", true, false, Written::kLogOnly},
        {"file with its log beside its index", true, false, Written::kLogAndIndex},
        {"file and folder, the file's log beside its index", true, true, Written::kLogAndIndex},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_.Path() / ("case" + std::to_string(i)) / "settings.db";
        WriteSettings(file, c.written);
        const std::optional<std::string> before = ReadBytes(file);
        const std::optional<std::string> walBefore = ReadBytes(WithSuffix(file, "-wal"));
        const bool hadIndex = Exists(WithSuffix(file, "-shm"));
        const int warningsBefore = world_.Warnings();
        {
            std::optional<PermissionsFor> fileBits;
            std::optional<PermissionsFor> folderBits;
            if (c.protectFile) fileBits.emplace(file, kReadOnlyFile);
            if (c.protectFolder) folderBits.emplace(file.parent_path(), kReadOnlyFolder);
            {
                KeyValueStore store(file);
                EXPECT_TRUE(store.IsReadOnly());
                ASSERT_TRUE(store.Notice().has_value());
                EXPECT_EQ(store.Notice()->kind, NoticeKind::ReadOnly);
                EXPECT_EQ(world_.Warnings(), warningsBefore + 1);
                ExpectWritten(store);
                const std::size_t lines = world_.Lines().size();
                store.SetString("Nickname", "beta");
                store.DeleteKey("Skin");
                EXPECT_FALSE(store.Save());
                EXPECT_EQ(world_.Lines().size(), lines);
            }
            EXPECT_EQ(ReadBytes(file), before);
            EXPECT_EQ(ReadBytes(WithSuffix(file, "-wal")), walBefore);
            EXPECT_EQ(Exists(WithSuffix(file, "-shm")), hadIndex);
        }
        // Writable again: nothing left behind keeps the file from being written.
        {
            KeyValueStore store(file);
            EXPECT_FALSE(store.Notice().has_value());
            ExpectWritten(store);
            store.SetString("Nickname", "gamma");
        }
        EXPECT_EQ(KeyValueStore(file).GetString("Nickname"), "gamma");
    }
    EXPECT_EQ(world_.Errors(), 0);
}

TEST_F(KeyValueStoreTest, UnreadableOrUncreatableFileFallsBackToMemoryAndIsLeftAlone) {
    if (RunningAsRoot()) GTEST_SKIP() << "running as root, which ignores permission bits";
    struct Case {
        const char* name;
        std::optional<Written> written;  // absent: no file
        std::filesystem::perms fileBits;
        bool protectFolder;  // mode 0555
    };
    const std::vector<Case> cases = {
        {"file of mode 0000", Written::kClosed, std::filesystem::perms::none, false},
        {"no file, in a folder of mode 0555", std::nullopt, {}, true},
        // Its commits cannot be read without the index, which cannot be made.
        {"log without its index, in a folder of mode 0555", Written::kLogOnly, kReadOnlyFile, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_.Path() / ("case" + std::to_string(i)) / "settings.db";
        std::filesystem::create_directories(file.parent_path());
        if (c.written) WriteSettings(file, *c.written);
        const std::optional<std::string> before = ReadBytes(file);
        const int errorsBefore = world_.Errors();
        {
            std::optional<PermissionsFor> fileBits;
            std::optional<PermissionsFor> folderBits;
            if (c.written) fileBits.emplace(file, c.fileBits);
            if (c.protectFolder) folderBits.emplace(file.parent_path(), kReadOnlyFolder);
            KeyValueStore store(file, StoppedClock());
            ASSERT_TRUE(store.Notice().has_value());
            EXPECT_EQ(store.Notice()->kind, NoticeKind::NotSaved);
            EXPECT_TRUE(store.Notice()->movedTo.empty());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
            EXPECT_FALSE(store.HasKey("Nickname"));
            store.SetString("Nickname", "session");
            EXPECT_EQ(store.GetString("Nickname"), "session");
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
        }
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(Exists(AsideName(file, kMoveTime)));
    }
}

TEST_F(KeyValueStoreTest, RowsOfAnotherTypeOrSizeAreSkippedWhenLoading) {
    // A table of the store's shape without its constraints, filled by another program.
    std::filesystem::create_directories(File().parent_path());
    MakeDatabase(
        File(),
        "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT, value);"
        "INSERT INTO settings VALUES"
        "('int', 'int', 7), ('float', 'float', 1.5), ('float from int', 'float', 3),"
        "('float max', 'float', 3.4028234663852886e38), ('float infinity', 'float', 9e999),"
        "('float NaN', 'float', NULL), ('string', 'string', 'text'), ('string blob', 'string', x'610062'),"
        "(x'6b6579', 'int', 1), (NULL, 'int', 1), (CAST(x'6e00756c' AS TEXT), 'int', 1),"
        "('type NULL', NULL, 1), ('type blob', x'696e74', 1), ('type number', 1, 1),"
        "('type upper case', 'INT', 1), ('type bool', 'bool', 1), ('type empty', '', 1),"
        "('int fraction', 'int', 1.5), ('int text', 'int', '42'), ('int above', 'int', 2147483648),"
        "('int below', 'int', -2147483649), ('int blob', 'int', x'01'), ('int NULL', 'int', NULL),"
        "('float text', 'float', '1.5'), ('float too big', 'float', 1e300),"
        "('float too small', 'float', -1e300), ('float blob', 'float', x'00'),"
        "('string int', 'string', 5), ('string float', 'string', 2.5), ('string NULL', 'string', NULL);");
    struct Kept {
        const char* key;
        Value value;
    };
    const std::vector<Kept> kept = {
        {"int", 7},
        {"float", 1.5f},
        {"float from int", 3.f},
        {"float max", std::numeric_limits<float>::max()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float NaN", std::numeric_limits<float>::quiet_NaN()},
        {"string", std::string("text")},
        {"string blob", std::string("a\0b", 3)},
    };
    const std::vector<std::string> skipped = {
        "key",
        std::string("n\0ul", 4),
        "type NULL",
        "type blob",
        "type number",
        "type upper case",
        "type bool",
        "type empty",
        "int fraction",
        "int text",
        "int above",
        "int below",
        "int blob",
        "int NULL",
        "float text",
        "float too big",
        "float too small",
        "float blob",
        "string int",
        "string float",
        "string NULL",
    };
    {
        KeyValueStore store(File());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.Notice().has_value());
        for (const Kept& k : kept) {
            SCOPED_TRACE(k.key);
            ExpectHolds(store, k.key, k.value);
        }
        for (const std::string& key : skipped)
            EXPECT_FALSE(store.HasKey(key)) << key;
        // The table is still written: a write replaces a skipped row.
        store.SetInt("int text", 5);
    }
    KeyValueStore reopened(File());
    ExpectHolds(reopened, "int text", 5);
    EXPECT_EQ(world_.Errors(), 0);
    EXPECT_EQ(world_.Warnings(), 0);
}

TEST(Settings, EachWorldHasItsOwnStore) {
    // Declared first so that it is destroyed last, after the worlds whose stores have files inside
    // it.
    iotest::ScratchFolder folder;
    const std::filesystem::path fileA = folder.Path() / "a" / "settings.db";
    engine::WorldLocalStorage a;
    engine::WorldLocalStorage b;
    {
        engine::WorldLocalStorage::Scope scope(&a);
        engine::Settings::Open(fileA).SetString("Nickname", "alpha");
    }
    {
        engine::WorldLocalStorage::Scope scope(&b);
        // World b never opened a file, so Store() gives it an in-memory store, and "alpha" from
        // world a must not show through.
        KeyValueStore& store = engine::Settings::Store();
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("Nickname"));
        store.SetString("Nickname", "beta");
    }
    {
        // Entering the world again finds the same store: leaving a scope does not discard it.
        engine::WorldLocalStorage::Scope scope(&a);
        EXPECT_TRUE(engine::Settings::Store().IsPersistent());
        EXPECT_EQ(engine::Settings::Store().GetString("Nickname"), "alpha");
    }
    {
        engine::WorldLocalStorage::Scope scope(&b);
        EXPECT_EQ(engine::Settings::Store().GetString("Nickname"), "beta");
        // Attaching a file replaces the in-memory store: the file's values are the truth.
        EXPECT_FALSE(engine::Settings::Open(folder.Path() / "b.db").HasKey("Nickname"));
    }
    // World a is cleared before c opens the same file, so the "alpha" read below comes from disk
    // and not from a's live store.
    a.Clear();
    engine::WorldLocalStorage c;
    engine::WorldLocalStorage::Scope scope(&c);
    EXPECT_EQ(engine::Settings::Open(fileA).GetString("Nickname"), "alpha");
}

TEST(Settings, OpenNoticeTellsWhatTheLastOpenMet) {
    iotest::ScratchFolder folder;
    iotest::LoggedWorld world;
    EXPECT_FALSE(engine::Settings::OpenNotice().has_value());
    const std::filesystem::path damaged = folder.Write("a/settings.db", "not a database");
    engine::Settings::Open(damaged);
    const std::optional<KeyValueStoreNotice> notice = engine::Settings::OpenNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->kind, NoticeKind::MovedAside);
    EXPECT_EQ(notice->file, damaged);
    EXPECT_EQ(world.Lines().back(), "KeyValueStore: " + notice->text);
    EXPECT_TRUE(engine::Settings::Store().IsPersistent());
    engine::Settings::Open(folder.Path() / "b" / "settings.db");
    EXPECT_FALSE(engine::Settings::OpenNotice().has_value());
}

}  // namespace
