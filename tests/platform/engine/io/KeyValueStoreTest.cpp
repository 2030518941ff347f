/*
 * These tests run a SQLite-backed key-value store against real files in a scratch folder. The
 * usual path writes through one store, lets its scope end, then opens a second store on the same
 * file, so that what is read back came from disk. A separate read-only connection counts table
 * rows where the store's own getters could not reveal a leftover or merged entry. Nearly every
 * test also watches the world's error count, because refusals and fallbacks are reported there and
 * not by exceptions. The last test checks that the settings store belongs to the current world.
 */
#include "platform/engine/io/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/system/WorldLocal.h"
#include "tests/platform/engine/io/IoTestSupport.h"

using engine::KeyValueStore;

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
        std::string existingBytes;  // written at `file` first when not empty
    };
    const std::filesystem::path root = folder_.Path();
    folder_.Write("plain-file", "x");
    std::filesystem::create_directories(root / "a-folder");
    // Each path fails differently: a folder can't be opened as a file, no folder can be made
    // beneath a regular file, and the garbage lacks SQLite's header. SQLite may open that last one
    // without complaint and report it only at the first real access.
    const std::vector<Case> cases = {
        {"path is a folder", root / "a-folder", ""},
        {"parent is a file", root / "plain-file" / "sub" / "settings.db", ""},
        {"not a database", root / "garbage.db", std::string(8192, '\x5a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.existingBytes.empty()) folder_.Write(c.file.filename(), c.existingBytes);
        // The count accumulates over the cases, so each one is measured against its own start.
        const int errorsBefore = world_.Errors();
        {
            KeyValueStore store(c.file);
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
            store.SetInt("LEVEL_KEY", 3);
            store.SetString("Nickname", "p");
            store.DeleteKey("Nickname");
            ExpectHolds(store, "LEVEL_KEY", 3);
            EXPECT_FALSE(store.HasKey("Nickname"));
            // Save() reports false because nothing reaches a disk, yet it adds no second error
            // line, as the next check shows.
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(world_.Errors(), errorsBefore + 1);
        }
        if (!c.existingBytes.empty()) {
            // Someone else's file is left exactly as it was.
            std::ifstream in(c.file, std::ios::binary);
            // The stream iterators copy raw bytes without skipping whitespace. The extra
            // parentheses keep this from being parsed as a function declaration.
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes, c.existingBytes);
        }
    }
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

}  // namespace
