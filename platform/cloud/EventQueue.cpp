/*
 * Keeps a first-in, first-out queue of event texts in one SQLite table. Push inserts a row and
 * trims the oldest beyond the capacity, Peek reads from the old end without deleting, and Remove
 * deletes rows by the ids Peek returned. An event thus stays stored until it is removed or
 * trimmed. Both writers run in a transaction that is rolled back on failure, and they report the
 * error by throwing.
 */
#include "platform/cloud/EventQueue.h"

#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/engine/system/Log.h"

namespace cloud {

namespace {

// AUTOINCREMENT never reuses an id, so id order is queuing order and removing an id that was
// already trimmed cannot hit a newer event.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE, "
    "body TEXT NOT NULL)";

// Owns a prepared statement for one scope, so it is finalized on exceptions too. Any statement
// left open would keep sqlite3_close from closing the connection.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("analytics queue: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

std::string NewEventId() {
    static thread_local std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int word = 0; word < 4; ++word) {
        // Each 32-bit word gives eight digits, lowest four bits first: 0x1a becomes "a1000000".
        std::uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) id.push_back(kDigits[bits & 15]);
    }
    return id;
}

// A capacity of 0 is raised to 1, because otherwise Push would trim the very event it had just
// inserted.
EventQueue::EventQueue(const std::filesystem::path& file, std::size_t capacity)
    : capacity_(capacity == 0 ? 1 : capacity) {
    std::error_code ec;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    if (Open(file.string())) {
        persistent_ = true;
        return;
    }
    engine::Log::Warning("Analytics queue " + file.string() + " is unreadable; it is moved aside");
    std::filesystem::rename(file, file.string() + ".damaged", ec);
    // These side files belong to the database just moved away; left in place, they could be taken
    // for the new file's log.
    std::filesystem::remove(file.string() + "-wal", ec);
    std::filesystem::remove(file.string() + "-shm", ec);
    if (Open(file.string())) {
        persistent_ = true;
        return;
    }
    engine::Log::Error("Analytics queue kept in memory: " + file.string() + " cannot be made");
    if (!Open(":memory:")) throw std::runtime_error("analytics queue: no database");
}

EventQueue::~EventQueue() {
    sqlite3_close(db_);
}

bool EventQueue::Open(const std::string& name) {
    // A failed attempt can still leave a handle in db_, so it is closed before the next name is
    // tried.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return false;
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema};
    for (const char* sql : setup)
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // A file that opens but is not a queue fails here.
    return sqlite3_exec(db_, "SELECT id, uid, body FROM events LIMIT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void EventQueue::Exec(const char* sql) const {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("analytics queue: ") + sqlite3_errmsg(db_));
}

std::string EventQueue::Push(std::string_view body) {
    std::string uid = NewEventId();
    // Takes the write lock at the start, so insert and trim succeed or fail together. It stands
    // outside the try because a failed BEGIN leaves nothing to roll back.
    Exec("BEGIN IMMEDIATE");
    try {
        Statement insert(db_, "INSERT INTO events(uid, body) VALUES(?1, ?2)");
        // SQLITE_STATIC makes no copy: uid and body must stay unchanged until the statement has
        // run.
        sqlite3_bind_text(insert.get(), 1, uid.data(), static_cast<int>(uid.size()), SQLITE_STATIC);
        sqlite3_bind_text64(insert.get(), 2, body.data(), body.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // Skips the newest capacity_ rows and deletes the rest; LIMIT -1 means no limit. With a
        // capacity of 3 and ids 1 to 4, it skips 4, 3 and 2 and deletes 1.
        Statement trim(db_,
                       "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id DESC LIMIT -1 OFFSET ?1)");
        sqlite3_bind_int64(trim.get(), 1, static_cast<sqlite3_int64>(capacity_));
        if (sqlite3_step(trim.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        dropped_ += static_cast<std::uint64_t>(sqlite3_changes(db_));
        Exec("COMMIT");
    } catch (...) {
        // Calls SQLite directly because Exec could throw here and replace the original error.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return uid;
}

std::vector<EventQueue::Row> EventQueue::Peek(std::size_t count) const {
    std::vector<Row> rows;
    Statement select(db_, "SELECT id, uid, body FROM events ORDER BY id LIMIT ?1");
    sqlite3_bind_int64(select.get(), 1, static_cast<sqlite3_int64>(count));
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        Row row;
        row.id = sqlite3_column_int64(select.get(), 0);
        // The column's memory is valid only until the next step, so the text is copied, with its
        // length taken from SQLite.
        row.uid.assign(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1)),
                       static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
        row.body.assign(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2)),
                        static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2)));
        rows.push_back(std::move(row));
    }
    return rows;
}

void EventQueue::Remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    Exec("BEGIN IMMEDIATE");
    try {
        Statement erase(db_, "DELETE FROM events WHERE id = ?1");
        for (const std::int64_t id : ids) {
            sqlite3_bind_int64(erase.get(), 1, id);
            if (sqlite3_step(erase.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
            // A statement must be reset before it can be bound to the next id. An id with no row
            // deletes nothing and is no error.
            sqlite3_reset(erase.get());
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::size_t EventQueue::Count() const {
    Statement count(db_, "SELECT COUNT(*) FROM events");
    return sqlite3_step(count.get()) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0))
                                                   : 0;
}

}  // namespace cloud
