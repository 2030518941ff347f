/*
 * Screens batches of analytics events, stores them in one SQLite table and reads the newest back.
 * The constructor opens the connection and makes the table; the other methods work on that
 * connection. AddBatch inserts under one transaction and leaves it to the primary key to spot an
 * id that is already there, while Recent relies on rowid, so its order is that of storing and not
 * of the senders' clocks. Nothing here takes a lock, so threads sharing a store must take turns.
 */
#include "apps/collector/EventStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace collector {

namespace {

// Upper case is refused, so one id cannot be stored under two spellings.
bool IsEventId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A missing key and a value of another type both read as empty: "name": 5 gives "", which AddBatch
// refuses.
std::string Text(const nlohmann::json& event, const char* key) {
    const auto it = event.find(key);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// SQL NULL comes back as a null pointer, which std::string must not be given; the byte count keeps
// text with embedded zeros whole.
std::string Column(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

EventStore::EventStore(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
    // `received` is left out of AddBatch's insert, so the default fills it, in seconds, whereas
    // `time` is in milliseconds.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS events(id TEXT PRIMARY KEY, name TEXT NOT NULL, time INTEGER, session TEXT, "
        "app TEXT, platform TEXT, params TEXT, received INTEGER DEFAULT (strftime('%s','now')));";
    char* error = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, because sqlite3_free releases the buffer `error` points to.
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("cannot set up " + file.string() + ": " + message);
    }
}

EventStore::~EventStore() {
    sqlite3_close(db_);
}

BatchResult EventStore::AddBatch(std::string_view json) {
    BatchResult result;
    // With exceptions off, malformed text gives a discarded value, which is no object and so fails
    // the next test.
    const nlohmann::json batch = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    // The order matters: operator[] on a const object requires the key to exist.
    if (!batch.is_object() || !batch.contains("events") || !batch["events"].is_array()) {
        result.error = "not a batch";
        return result;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT OR IGNORE INTO events(id, name, time, session, app, platform, params) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       -1, &insert, nullptr);
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& entry : batch["events"]) {
        if (!entry.is_object()) {
            ++result.refused;
            continue;
        }
        StoredEvent event;
        event.id = Text(entry, "id");
        event.name = Text(entry, "name");
        // A bad entry is only counted and the rest of the batch goes on. The 200 is in bytes, not
        // characters.
        if (!IsEventId(event.id) || event.name.empty() || event.name.size() > 200) {
            ++result.refused;
            continue;
        }
        const auto time = entry.find("time");
        // 1.5 or "12" is stored as 0.
        event.time = time != entry.end() && time->is_number_integer() ? time->get<std::int64_t>() : 0;
        event.session = Text(entry, "session");
        event.app = Text(entry, "app");
        event.platform = Text(entry, "platform");
        const auto params = entry.find("params");
        event.params = params != entry.end() && params->is_object()
                           ? params->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                           : "{}";
        // Slot i feeds parameter i + 1; slot 2 is null because the time is bound as an integer.
        const std::string* texts[] = {&event.id, &event.name, nullptr, &event.session, &event.app, &event.platform,
                                      &event.params};
        for (int i = 0; i < 7; ++i) {
            if (i == 2) sqlite3_bind_int64(insert, 3, event.time);
            else sqlite3_bind_text(insert, i + 1, texts[i]->c_str(), static_cast<int>(texts[i]->size()), SQLITE_TRANSIENT);
        }
        // An ignored insert also ends in SQLITE_DONE, so the change count tells them apart: 1 for
        // a new row, 0 for a known id, even one repeated within this batch.
        if (sqlite3_step(insert) == SQLITE_DONE && sqlite3_changes(db_) == 1) {
            ++result.accepted;
            result.added.push_back(std::move(event));
        } else {
            ++result.duplicates;
        }
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    return result;
}

std::vector<StoredEvent> EventStore::Recent(int limit) const {
    std::vector<StoredEvent> events;
    sqlite3_stmt* select = nullptr;
    // With rowids 1 to 5 and a limit of 2, the inner query picks 5 and 4 and the outer one returns
    // 4, 5.
    sqlite3_prepare_v2(db_,
                       "SELECT id, name, time, session, app, platform, params FROM "
                       "(SELECT rowid AS r, * FROM events ORDER BY rowid DESC LIMIT ?1) ORDER BY r",
                       -1, &select, nullptr);
    // SQLite reads a negative LIMIT as no limit; here -1 becomes 1.
    sqlite3_bind_int(select, 1, std::clamp(limit, 1, 100000));
    while (sqlite3_step(select) == SQLITE_ROW) {
        StoredEvent e;
        e.id = Column(select, 0);
        e.name = Column(select, 1);
        e.time = sqlite3_column_int64(select, 2);
        e.session = Column(select, 3);
        e.app = Column(select, 4);
        e.platform = Column(select, 5);
        e.params = Column(select, 6);
        events.push_back(std::move(e));
    }
    sqlite3_finalize(select);
    return events;
}

std::int64_t EventStore::Count() const {
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &count, nullptr);
    const std::int64_t n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
    sqlite3_finalize(count);
    return n;
}

}  // namespace collector
