#pragma once
// The persistent key-value settings store of one world, on SQLite: one row per key with its
// type (int, float, string) and value. Every write is committed when the call returns, so
// that a value set before the process is killed is there on the next start. Reads come from
// an in-memory copy loaded at open. No operation throws.
//
// Opening never leaves the player without settings for good (platform/engine/io/README.md):
// - a damaged file (not a database, truncated, empty, a settings table of the wrong shape) is
//   renamed aside with the time, `<file>.corrupt-YYYYMMDD-HHMMSS`, its -wal/-shm/-journal
//   companions alongside, and a fresh database is started at the same path;
// - a write-protected file (or folder) is read, and its values apply, but nothing is written;
// - when no file can be used the values live in memory for the session.
// Each of these is one log line and a notice (Notice(), Settings::OpenNotice()) that the
// game's UI shows.
//
// One store per file: two stores on the same file in one process do not see each other's
// writes (each reads its own copy). Not thread-safe; use it from the world's main thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// What the store met when it opened its file and the player should know.
struct KeyValueStoreNotice {
    enum class Kind : std::uint8_t {
        // The file was damaged: it is kept, renamed, at `movedTo` and a fresh database was
        // started at `file`; settings are saved again. Logged as a warning.
        MovedAside,
        // The file or its folder is write-protected: the file's values apply, but changes are
        // kept in memory for this session only. Logged as a warning.
        ReadOnly,
        // No file could be used (it cannot be opened or created; or it is damaged and could
        // not be moved aside; or it was moved aside and no fresh one could be created): values
        // live in memory for this session. Logged as an error.
        NotSaved,
    };
    Kind kind = Kind::NotSaved;
    // One line for the screen, naming the file(s); the log line is "KeyValueStore: " + text.
    std::string text;
    // The settings file, absolute.
    std::filesystem::path file;
    // Where the damaged file is now, absolute; empty when it was not moved.
    std::filesystem::path movedTo;
};

struct KeyValueStoreOptions {
    // Opens the file read-only from the start: values are read, nothing is ever written, no
    // folder is created and a damaged file is left where it is. The store falls back to the
    // same read-only open by itself when the read-write open is refused for permission.
    bool readOnly = false;
    // The wall clock that names a damaged file moved aside (local time); empty: the system
    // clock.
    std::function<std::chrono::system_clock::time_point()> now;
    // Renames `from` to `to` (which does not exist); empty: std::filesystem::rename. Tests
    // make it fail.
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>
        moveFile;
};

class KeyValueStore {
public:
    // A store that lives in memory only (IsPersistent() is false). Logs nothing.
    KeyValueStore();
    // Opens or creates the database at `file`, creating its parent folders; see the top of
    // this file for damaged and write-protected files. An empty path gives an in-memory store
    // without a log line or a notice.
    explicit KeyValueStore(std::filesystem::path file, KeyValueStoreOptions options = {});
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Setters replace the key's value and type. Keys and string values are arbitrary bytes
    // (normally UTF-8), including quotes and NUL. A read-only or in-memory store keeps the
    // value for this session and logs nothing (its notice already said so).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Getters return `def` when the key is absent or holds another type.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes are already committed; this also moves the write-ahead log into the database
    // file. Returns true when everything is on disk (false for an in-memory or read-only
    // store, silently, or on a database error, which is logged).
    bool Save();

    // True when values go to a database file.
    bool IsPersistent() const { return db_ != nullptr; }
    // True when the values were read from a write-protected file that this store never writes.
    bool IsReadOnly() const { return readOnly_; }
    // The file given at construction (empty for a store made in memory).
    const std::filesystem::path& File() const { return file_; }
    // What the open met that the player should know (empty when the file opened read-write
    // as it was, or for a store made in memory).
    const std::optional<KeyValueStoreNotice>& Notice() const { return notice_; }

private:
    using Value = std::variant<int, float, std::string>;
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    // How an attempt to open the file ended: kWriteRefused is a permission refusal (try
    // reading), kDamaged a file to move aside, kFailed anything else (disk full, I/O error).
    enum class Verdict : std::uint8_t { kOk, kWriteRefused, kDamaged, kFailed };
    struct Attempt {
        Verdict verdict = Verdict::kOk;
        std::string reason;
    };

    static Verdict Classify(int rc);
    void Open();
    // Moves the damaged file at `path` and its companions aside and starts a fresh database.
    void ReplaceDamaged(const std::filesystem::path& path, const std::string& reason);
    Attempt OpenReadWrite(const std::filesystem::path& path);
    // Reads the values and closes the database again.
    Attempt OpenReadOnly(const std::filesystem::path& path);
    Attempt OpenReadOnlyWith(const std::string& name, int flags);
    // Checks the whole file and the settings table's shape, writing nothing. `hasTable` says
    // whether the table exists.
    Attempt CheckContents(bool& hasTable);
    // Closes the database and returns the attempt that failed with `rc`.
    Attempt Failed(int rc);
    std::filesystem::path AsideName(const std::filesystem::path& path) const;
    std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to) const;
    void Report(KeyValueStoreNotice::Kind kind, const std::filesystem::path& path, std::string text,
                std::filesystem::path movedTo = {});
    int Exec(const char* sql);
    int Prepare(const char* sql, Statement& out);
    int LoadAll();
    void Put(std::string_view key, Value value);
    // Steps a write statement whose parameters are bound (`bound` false: binding failed),
    // then resets it for the next use. Logs a failure naming `what` and `key`.
    void RunWrite(sqlite3_stmt* statement, bool bound, const char* what, std::string_view key);
    void CloseDatabase();
    std::string LastError() const;
    std::string ErrorText(int rc) const;
    const Value* Find(std::string_view key) const;

    std::filesystem::path file_;
    KeyValueStoreOptions options_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::optional<KeyValueStoreNotice> notice_;
    Statement upsert_;
    Statement deleteOne_;
    Statement deleteAll_;
    std::map<std::string, Value, std::less<>> values_;
};

// The current world's store. The engine core attaches the file under the world's persistent
// data folder with Open(); until then Store() gives an in-memory store.
class Settings {
public:
    // Replaces the current world's store by one on `file` (the previous store is closed and
    // its in-memory values are dropped; the file's values are the truth). Opening the file
    // that is already attached read-write keeps the current store. Returns the store, owned
    // by the world.
    static KeyValueStore& Open(const std::filesystem::path& file, KeyValueStoreOptions options = {});
    // The current world's store, created in memory on first use. Owned by the world; do not
    // keep the reference past the current call (Open replaces it).
    static KeyValueStore& Store();
    // The notice of the current world's last Open (a damaged file moved aside, a read-only
    // file, settings that will not be saved), for the UI to show; empty when there is none.
    static std::optional<KeyValueStoreNotice> OpenNotice();
};

}  // namespace engine
