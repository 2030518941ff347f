#pragma once
// The persistent key-value settings store of one world, on SQLite: one row per key with its
// type (int, float, string) and value. Every write is committed when the call returns, so
// that a value set before the process is killed is there on the next start. Reads come from
// an in-memory copy loaded at open. When the file cannot be opened the store logs one error
// line and keeps its values in memory for the session; no operation throws.
//
// One store per file: two stores on the same file in one process do not see each other's
// writes (each reads its own copy). Not thread-safe; use it from the world's main thread.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    // A store that lives in memory only (IsPersistent() is false). Logs nothing.
    KeyValueStore();
    // Opens or creates the database at `file`, creating its parent folders. An empty path
    // gives an in-memory store without an error line; any other failure logs one error line
    // and gives an in-memory store.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Setters replace the key's value and type. Keys and string values are arbitrary bytes
    // (normally UTF-8), including quotes and NUL.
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
    // file. Returns true when everything is on disk (false for an in-memory store or on a
    // database error, which is logged).
    bool Save();

    // True when values go to a database file.
    bool IsPersistent() const { return db_ != nullptr; }
    // The file given at construction (empty for a store made in memory).
    const std::filesystem::path& File() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    bool Open();
    bool Exec(const char* sql);
    bool Prepare(const char* sql, Statement& out);
    bool LoadAll();
    void Put(std::string_view key, Value value);
    // Steps a write statement whose parameters are bound (`bound` false: binding failed),
    // then resets it for the next use. Logs a failure naming `what` and `key`.
    void RunWrite(sqlite3_stmt* statement, bool bound, const char* what, std::string_view key);
    void CloseDatabase();
    std::string LastError() const;
    const Value* Find(std::string_view key) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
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
    // that is already attached keeps the current store. Returns the store, owned by the world.
    static KeyValueStore& Open(const std::filesystem::path& file);
    // The current world's store, created in memory on first use. Owned by the world; do not
    // keep the reference past the current call (Open replaces it).
    static KeyValueStore& Store();
};

}  // namespace engine
