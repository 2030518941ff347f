#include "platform/engine/io/KeyValueStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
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

// The files SQLite keeps next to a database; they move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

constexpr std::string_view kInMemory = "settings are kept in memory for this session and will not be saved";

std::string NotSavedText(const std::filesystem::path& path, const std::string& reason) {
    return "cannot open settings file " + QuoteForLog(path.string()) + " (" + reason + "); " +
           std::string(kInMemory);
}

// Which file a path names, to notice that another process replaced it.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// `path` for a "file:" URI: every byte but unreserved ones and '/' as %XX.
std::string PercentEncoded(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

}  // namespace

void KeyValueStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file, KeyValueStoreOptions options)
    : file_(std::move(file)), options_(std::move(options)) {
    if (file_.empty()) return;
    Open();
}

KeyValueStore::~KeyValueStore() {
    CloseDatabase();
}

void KeyValueStore::Open() {
    using Kind = KeyValueStoreNotice::Kind;
    std::error_code error;
    // An absolute path never reads as a URI ("file:...") whatever SQLite's build options.
    const std::filesystem::path path = std::filesystem::absolute(file_, error);
    if (error) return Report(Kind::NotSaved, file_, NotSavedText(file_, error.message()));
    if (!options_.readOnly) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return Report(Kind::NotSaved, path,
                          NotSavedText(path, "cannot create its folder: " + error.message()));
        }
    }
    // Another process on the same file may have moved a damaged file aside and started a
    // fresh one while this one looked at it; then the fresh file is opened again, once.
    for (int round = 0; round < 2; ++round) {
        const std::optional<FileIdentity> examined = IdentityOf(path);
        Attempt attempt;
        using std::filesystem::file_type;
        const file_type type = std::filesystem::status(path, error).type();
        if (type != file_type::regular && type != file_type::not_found && type != file_type::none &&
            type != file_type::unknown) {
            attempt = {Verdict::kFailed, "it is not a regular file"};
        } else if (type == file_type::regular && std::filesystem::file_size(path, error) == 0 && !error) {
            // SQLite would take it for a new database; it is a file that lost its contents.
            attempt = {Verdict::kDamaged, "the file is empty"};
        } else if (options_.readOnly) {
            attempt = {Verdict::kWriteRefused, "opened read-only on request"};
        } else {
            attempt = OpenReadWrite(path);
        }
        if (attempt.verdict == Verdict::kOk) return;

        if (attempt.verdict == Verdict::kWriteRefused) {
            Attempt read = OpenReadOnly(path);
            if (read.verdict == Verdict::kOk) {
                readOnly_ = true;
                return Report(Kind::ReadOnly, path,
                              "settings file " + QuoteForLog(path.string()) + " is read-only (" +
                                  attempt.reason + "); its settings apply, but changes will not be saved");
            }
            values_.clear();
            // A file that cannot even be read stays as it is: the refusal was about permission.
            if (read.verdict != Verdict::kDamaged) {
                std::string reason = options_.readOnly ? read.reason : attempt.reason;
                if (!options_.readOnly && IdentityOf(path) && read.reason != attempt.reason) {
                    reason += "; reading it failed too: " + read.reason;
                }
                return Report(Kind::NotSaved, path, NotSavedText(path, reason));
            }
            attempt = std::move(read);
        }
        if (attempt.verdict != Verdict::kDamaged)
            return Report(Kind::NotSaved, path, NotSavedText(path, attempt.reason));

        if (options_.readOnly) {
            return Report(Kind::NotSaved, path,
                          "settings file " + QuoteForLog(path.string()) + " is damaged (" + attempt.reason +
                              ") and is left as it is (opened read-only); " + std::string(kInMemory));
        }
        if (IdentityOf(path) != examined && round == 0) continue;
        return ReplaceDamaged(path, attempt.reason);
    }
}

void KeyValueStore::ReplaceDamaged(const std::filesystem::path& path, const std::string& reason) {
    using Kind = KeyValueStoreNotice::Kind;
    const std::string damaged =
        "settings file " + QuoteForLog(path.string()) + " is damaged (" + reason + ")";
    const std::filesystem::path aside = AsideName(path);
    if (std::error_code moved = Move(path, aside)) {
        return Report(Kind::NotSaved, path,
                      damaged + " and cannot be moved aside to " + QuoteForLog(aside.string()) + " (" +
                          moved.message() + "); " + std::string(kInMemory));
    }
    // A log or journal left next to the fresh database would be replayed into it.
    for (const char* suffix : kCompanions) {
        const std::filesystem::path from = path.string() + suffix;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, error))) continue;
        if (std::error_code moved = Move(from, aside.string() + suffix)) {
            return Report(Kind::NotSaved, path,
                          damaged + "; it was moved to " + QuoteForLog(aside.string()) + ", but " +
                              QuoteForLog(from.string()) + " cannot be moved alongside (" + moved.message() +
                              "); " + std::string(kInMemory),
                          aside);
        }
    }
    if (Attempt fresh = OpenReadWrite(path); fresh.verdict != Verdict::kOk) {
        values_.clear();
        return Report(Kind::NotSaved, path,
                      damaged + "; it is kept as " + QuoteForLog(aside.string()) +
                          ", but a new one cannot be created (" + fresh.reason + "); " +
                          std::string(kInMemory),
                      aside);
    }
    Report(Kind::MovedAside, path,
           "settings file " + QuoteForLog(path.string()) + " was damaged (" + reason + "); it is kept as " +
               QuoteForLog(aside.string()) + " and new settings were started",
           aside);
}

KeyValueStore::Verdict KeyValueStore::Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Verdict::kOk;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Verdict::kDamaged;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return Verdict::kWriteRefused;
        default:
            return Verdict::kFailed;
    }
}

KeyValueStore::Attempt KeyValueStore::Failed(int rc) {
    Attempt attempt{Classify(rc), ErrorText(rc)};
    if (attempt.verdict == Verdict::kOk) attempt.verdict = Verdict::kFailed;
    CloseDatabase();
    values_.clear();
    return attempt;
}

KeyValueStore::Attempt KeyValueStore::OpenReadWrite(const std::filesystem::path& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Attempt failed = Failed(rc);
        // SQLite retries a refused creation read-only, and then reports that retry's reason.
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored) &&
            ::faccessat(AT_FDCWD, path.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
            failed.reason =
                "the file cannot be created in its folder: " + std::generic_category().message(errno);
        }
        return failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be sound, closing must not move a log into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly opens a write-protected file read-only; every write would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        CloseDatabase();
        return {Verdict::kWriteRefused, "the file is write-protected"};
    }
    // Look before writing anything, so that a damaged file is moved aside byte for byte.
    bool hasTable = false;
    if (Attempt checked = CheckContents(hasTable); checked.verdict != Verdict::kOk) return checked;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL with synchronous=NORMAL: a commit is one append to the log, which survives a killed
    // process; only a power cut can lose the last commits.
    Statement journal;
    if ((rc = Prepare("PRAGMA journal_mode=WAL", journal)) != SQLITE_OK) return Failed(rc);
    if ((rc = sqlite3_step(journal.get())) != SQLITE_ROW) return Failed(rc);
    std::string mode(ColumnText(journal.get(), 0));
    journal.reset();
    if (mode != "wal") {
        Log::Warning("KeyValueStore: " + QuoteForLog(file_.string()) + " runs in journal mode " + mode +
                     " instead of wal");
    }
    if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Failed(rc);
    // Reading can work where writing cannot (a read-only shared-memory file left by another
    // program): take the write lock once. Busy means another writer holds it, which is fine.
    rc = Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        Exec("ROLLBACK");
    } else if ((rc & 0xff) != SQLITE_BUSY) {
        return Failed(rc);
    }
    if ((rc = Exec(kCreateTable)) != SQLITE_OK) return Failed(rc);
    if ((rc = Prepare(kUpsert, upsert_)) != SQLITE_OK ||
        (rc = Prepare(kDeleteOne, deleteOne_)) != SQLITE_OK ||
        (rc = Prepare(kDeleteAll, deleteAll_)) != SQLITE_OK) {
        return Failed(rc);
    }
    if ((rc = LoadAll()) != SQLITE_DONE) return Failed(rc);
    return {};
}

KeyValueStore::Attempt KeyValueStore::OpenReadOnly(const std::filesystem::path& path) {
    std::error_code error;
    auto exists = [&](const std::filesystem::path& file) { return std::filesystem::exists(file, error); };
    auto nonEmpty = [&](const char* suffix) {
        const std::filesystem::path companion = path.string() + suffix;
        return exists(companion) && std::filesystem::file_size(companion, error) != 0 && !error;
    };
    // Commits may still wait in a log beside the file (a killed writer): only a locking
    // connection sees them. In a read-only folder it needs the -shm index to exist already.
    if (nonEmpty("-wal") || nonEmpty("-journal")) {
        const std::filesystem::path shm = path.string() + "-shm";
        const bool hadShm = exists(shm);
        Attempt locked = OpenReadOnlyWith(path.string(), SQLITE_OPEN_READONLY);
        if (!hadShm && !exists(shm) && locked.verdict == Verdict::kWriteRefused) {
            locked.reason =
                "its last changes wait in its log, which cannot be read without a -shm file beside it";
        }
        // The index that connection made has the database's permission bits: a read-only one,
        // left behind, would keep the file from being written once it is writable again. A
        // file this process may not write has no writer that could be using the index.
        if (!hadShm && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            std::filesystem::remove(shm, error);
        }
        return locked;
    }
    // Otherwise the file holds every commit: read it as immutable, which creates no -wal or
    // -shm file (a locking read-only connection would) and works in a read-only folder too.
    return OpenReadOnlyWith("file://" + PercentEncoded(path.string()) + "?immutable=1",
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

KeyValueStore::Attempt KeyValueStore::OpenReadOnlyWith(const std::string& name, int flags) {
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    bool hasTable = false;
    if (Attempt checked = CheckContents(hasTable); checked.verdict != Verdict::kOk) return checked;
    if (hasTable && (rc = LoadAll()) != SQLITE_DONE) return Failed(rc);
    CloseDatabase();
    return {};
}

KeyValueStore::Attempt KeyValueStore::CheckContents(bool& hasTable) {
    Statement statement;
    int rc = Prepare("PRAGMA quick_check", statement);
    if (rc != SQLITE_OK) return Failed(rc);
    if ((rc = sqlite3_step(statement.get())) != SQLITE_ROW) return Failed(rc);
    std::string verdict(ColumnText(statement.get(), 0));
    if (verdict != "ok") {
        CloseDatabase();
        return {Verdict::kDamaged, "integrity check: " + verdict};
    }
    if ((rc = Prepare("SELECT type FROM sqlite_schema WHERE name = 'settings' COLLATE NOCASE", statement)) !=
        SQLITE_OK) {
        return Failed(rc);
    }
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) {
        hasTable = false;
        return {};
    }
    if (rc != SQLITE_ROW) return Failed(rc);
    bool shaped = ColumnText(statement.get(), 0) == "table";
    // Exactly the columns this store writes, keyed by `key`.
    if ((rc = Prepare("SELECT name, pk FROM pragma_table_info('settings')", statement)) != SQLITE_OK) {
        return Failed(rc);
    }
    constexpr std::string_view kColumns[] = {"key", "type", "value"};
    std::size_t columns = 0;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const bool keyed = sqlite3_column_int(statement.get(), 1) == 1;
        shaped = shaped && columns < std::size(kColumns) &&
                 ColumnText(statement.get(), 0) == kColumns[columns] && keyed == (columns == 0);
        ++columns;
    }
    if (rc != SQLITE_DONE) return Failed(rc);
    if (!shaped || columns != std::size(kColumns)) {
        CloseDatabase();
        return {Verdict::kDamaged, "its settings table has the wrong shape"};
    }
    hasTable = true;
    return {};
}

std::filesystem::path KeyValueStore::AsideName(const std::filesystem::path& path) const {
    const std::time_t now = std::chrono::system_clock::to_time_t(
        options_.now ? options_.now() : std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".corrupt-" + stamp;
    std::error_code error;
    auto taken = [&](const std::string& name) {
        if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) return true;
        for (const char* suffix : kCompanions) {
            if (std::filesystem::exists(std::filesystem::symlink_status(name + suffix, error))) return true;
        }
        return false;
    };
    std::string name = base;
    for (int n = 2; taken(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

std::error_code KeyValueStore::Move(const std::filesystem::path& from,
                                    const std::filesystem::path& to) const {
    if (options_.moveFile) return options_.moveFile(from, to);
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

void KeyValueStore::Report(KeyValueStoreNotice::Kind kind, const std::filesystem::path& path,
                           std::string text, std::filesystem::path movedTo) {
    const std::string line = "KeyValueStore: " + text;
    if (kind == KeyValueStoreNotice::Kind::NotSaved) {
        Log::Error(line);
    } else {
        Log::Warning(line);
    }
    notice_ = KeyValueStoreNotice{kind, std::move(text), path, std::move(movedTo)};
}

int KeyValueStore::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int KeyValueStore::Prepare(const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    if (rc == SQLITE_OK && !statement) return SQLITE_MISUSE;  // empty SQL: never here
    return rc;
}

int KeyValueStore::LoadAll() {
    Statement select;
    int rc = Prepare(kSelectAll, select);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // Rows this store did not write (edited by hand, another program) are skipped rather
        // than guessed at: keys must be text without NUL, types one of the three names, values
        // of the stored type and within its range.
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_TEXT)
            continue;
        const int storage = sqlite3_column_type(row, 2);
        std::string key(ColumnText(row, 0));
        if (ContainsNul(key)) continue;
        std::string_view type = ColumnText(row, 1);
        if (type == "int" && storage == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) continue;
            values_.insert_or_assign(std::move(key), Value(static_cast<int>(value)));
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            const double value = sqlite3_column_double(row, 2);
            // Converting a finite double beyond float's range is undefined.
            if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) continue;
            values_.insert_or_assign(std::move(key), Value(static_cast<float>(value)));
        } else if (type == "float" && storage == SQLITE_NULL) {
            // SQLite stores NaN as NULL.
            values_.insert_or_assign(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
        } else if (type == "string" && storage == SQLITE_TEXT) {
            values_.insert_or_assign(std::move(key), Value(std::string(ColumnText(row, 2))));
        } else if (type == "string" && storage == SQLITE_BLOB) {
            values_.insert_or_assign(std::move(key), Value(std::string(ColumnBlob(row, 2))));
        }
    }
    return rc;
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

std::string KeyValueStore::ErrorText(int rc) const {
    if (rc == SQLITE_READONLY_DIRECTORY) return "its folder is write-protected";
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // The system's reason, where the failure came from the file system.
    const int primary = rc & 0xff;
    const int system = db_ ? sqlite3_system_errno(db_) : 0;
    if (system != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
                        primary == SQLITE_PERM)) {
        text += ": " + std::generic_category().message(system);
    }
    return text;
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

KeyValueStore& Settings::Open(const std::filesystem::path& file, KeyValueStoreOptions options) {
    SettingsSlot& slot = g_settings.Get();
    if (slot.store && slot.store->IsPersistent() && !file.empty() && slot.store->File() == file) {
        return *slot.store;
    }
    // Close the old store before opening the new one so that one file never has two of them.
    slot.store.reset();
    slot.store = std::make_unique<KeyValueStore>(file, std::move(options));
    return *slot.store;
}

KeyValueStore& Settings::Store() {
    SettingsSlot& slot = g_settings.Get();
    if (!slot.store) slot.store = std::make_unique<KeyValueStore>();
    return *slot.store;
}

std::optional<KeyValueStoreNotice> Settings::OpenNotice() {
    const SettingsSlot& slot = g_settings.Get();
    if (!slot.store) return std::nullopt;
    return slot.store->Notice();
}

}  // namespace engine
