#include "platform/engine/io/KeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/engine/io/LogText.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

// How long a write waits for another connection (a second process on the same file) to
// release its lock before it fails, in milliseconds.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int', 'float', 'string')), "
    "value) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDeleteOne = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

std::string_view ColumnBlob(sqlite3_stmt* statement, int column) {
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, column));
    if (!blob) return {};
    return {blob, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC: the caller's text outlives the step, and bindings are cleared after it.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool ContainsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

}  // namespace

void KeyValueStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    if (!Open()) CloseDatabase();
}

KeyValueStore::~KeyValueStore() {
    CloseDatabase();
}

bool KeyValueStore::Open() {
    auto fail = [this](const std::string& reason) {
        Log::Error("KeyValueStore: cannot open " + QuoteForLog(file_.string()) + " (" + reason +
                   "); settings are kept in memory for this session");
        return false;
    };
    std::error_code error;
    // An absolute path never reads as a URI ("file:...") whatever SQLite's build options.
    std::filesystem::path path = std::filesystem::absolute(file_, error);
    if (error) return fail(error.message());
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return fail("cannot create its folder: " + error.message());

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(db_ ? LastError() : sqlite3_errstr(rc));
    // SQLite quietly opens a write-protected file read-only; every write would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail("the file is read-only");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // WAL with synchronous=NORMAL: a commit is one append to the log, which survives a killed
    // process; only a power cut can lose the last commits.
    Statement journal;
    if (!Prepare("PRAGMA journal_mode=WAL", journal)) return fail(LastError());
    if (sqlite3_step(journal.get()) != SQLITE_ROW) return fail(LastError());
    std::string mode(ColumnText(journal.get(), 0));
    journal.reset();
    if (mode != "wal") {
        Log::Warning("KeyValueStore: " + QuoteForLog(file_.string()) + " runs in journal mode " + mode +
                     " instead of wal");
    }
    if (!Exec("PRAGMA synchronous=NORMAL") || !Exec(kCreateTable)) return fail(LastError());
    if (!Prepare(kUpsert, upsert_) || !Prepare(kDeleteOne, deleteOne_) || !Prepare(kDeleteAll, deleteAll_)) {
        return fail(LastError());
    }
    if (!LoadAll()) return fail(LastError());
    return true;
}

bool KeyValueStore::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool KeyValueStore::Prepare(const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return rc == SQLITE_OK && statement;
}

bool KeyValueStore::LoadAll() {
    Statement select;
    if (!Prepare(kSelectAll, select)) return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) continue;
        std::string key(ColumnText(row, 0));
        std::string_view type = ColumnText(row, 1);
        int storage = sqlite3_column_type(row, 2);
        // Rows this store did not write (edited by hand) are skipped rather than guessed at.
        if (type == "int" && storage == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) continue;
            values_.insert_or_assign(std::move(key), Value(static_cast<int>(value)));
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            values_.insert_or_assign(std::move(key),
                                     Value(static_cast<float>(sqlite3_column_double(row, 2))));
        } else if (type == "float" && storage == SQLITE_NULL) {
            // SQLite stores NaN as NULL.
            values_.insert_or_assign(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
        } else if (type == "string" && storage == SQLITE_TEXT) {
            values_.insert_or_assign(std::move(key), Value(std::string(ColumnText(row, 2))));
        } else if (type == "string" && storage == SQLITE_BLOB) {
            values_.insert_or_assign(std::move(key), Value(std::string(ColumnBlob(row, 2))));
        }
    }
    return rc == SQLITE_DONE;
}

void KeyValueStore::CloseDatabase() {
    upsert_.reset();
    deleteOne_.reset();
    deleteAll_.reset();
    if (db_) sqlite3_close_v2(db_);  // the last connection also checkpoints and removes the log
    db_ = nullptr;
}

std::string KeyValueStore::LastError() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

void KeyValueStore::RunWrite(sqlite3_stmt* statement, bool bound, const char* what, std::string_view key) {
    int rc = bound ? sqlite3_step(statement) : SQLITE_MISUSE;
    std::string error = rc == SQLITE_DONE ? std::string() : LastError();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("KeyValueStore: ") + what + " of " + QuoteForLog(key) + " in " +
                   QuoteForLog(file_.string()) + " failed (" + error + "); the value is kept in memory only");
    }
}

void KeyValueStore::Put(std::string_view key, Value value) {
    // Text with NUL inside has no defined meaning in SQL comparisons, so such keys would not
    // reliably find their row again.
    if (ContainsNul(key)) {
        Log::Error("KeyValueStore: refused key " + QuoteForLog(key) + ": keys may not contain NUL");
        return;
    }
    auto it = values_.insert_or_assign(std::string(key), std::move(value)).first;
    if (!db_) return;
    sqlite3_stmt* statement = upsert_.get();
    bool bound = BindText(statement, 1, key) == SQLITE_OK;
    const Value& stored = it->second;
    if (const int* i = std::get_if<int>(&stored)) {
        bound = bound && BindText(statement, 2, "int") == SQLITE_OK &&
                sqlite3_bind_int64(statement, 3, *i) == SQLITE_OK;
    } else if (const float* f = std::get_if<float>(&stored)) {
        bound = bound && BindText(statement, 2, "float") == SQLITE_OK &&
                (std::isnan(*f) ? sqlite3_bind_null(statement, 3)
                                : sqlite3_bind_double(statement, 3, static_cast<double>(*f))) == SQLITE_OK;
    } else {
        const std::string& s = std::get<std::string>(stored);
        // A string with NUL inside is kept as a blob, whose bytes SQLite never interprets.
        int rc = ContainsNul(s) ? sqlite3_bind_blob64(statement, 3, s.data(), s.size(), SQLITE_STATIC)
                                : BindText(statement, 3, s);
        bound = bound && BindText(statement, 2, "string") == SQLITE_OK && rc == SQLITE_OK;
    }
    RunWrite(statement, bound, "write", key);
}

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Put(key, Value(value));
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Put(key, Value(value));
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::string(value)));
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    const Value* value = Find(key);
    const int* i = value ? std::get_if<int>(value) : nullptr;
    return i ? *i : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const Value* value = Find(key);
    const float* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    const Value* value = Find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(def);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (ContainsNul(key)) return;  // never stored
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (!db_) return;
    // Run even when the copy in memory had no such key: a failed earlier delete may have left
    // the row behind.
    sqlite3_stmt* statement = deleteOne_.get();
    RunWrite(statement, BindText(statement, 1, key) == SQLITE_OK, "delete", key);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    if (db_) RunWrite(deleteAll_.get(), true, "delete", "all keys");
}

bool KeyValueStore::Save() {
    if (!db_) return false;
    // Passive: never waits for another connection's readers; what it cannot move yet stays
    // committed in the log.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("KeyValueStore: saving " + QuoteForLog(file_.string()) + " failed (" + LastError() + ")");
        return false;
    }
    return true;
}

namespace {

struct SettingsSlot {
    std::unique_ptr<KeyValueStore> store;
};
WorldLocal<SettingsSlot> g_settings;

}  // namespace

KeyValueStore& Settings::Open(const std::filesystem::path& file) {
    SettingsSlot& slot = g_settings.Get();
    if (slot.store && slot.store->IsPersistent() && !file.empty() && slot.store->File() == file) {
        return *slot.store;
    }
    // Close the old store before opening the new one so that one file never has two of them.
    slot.store.reset();
    slot.store = std::make_unique<KeyValueStore>(file);
    return *slot.store;
}

KeyValueStore& Settings::Store() {
    SettingsSlot& slot = g_settings.Get();
    if (!slot.store) slot.store = std::make_unique<KeyValueStore>();
    return *slot.store;
}

}  // namespace engine
