#pragma once
// EventQueue: the analytics events waiting to be sent, in a local SQLite database (WAL, every
// insert and delete committed before it returns), so that a crash or a kill loses none of them.
// Each event carries an identifier made when it was queued; a collector keeps one copy per
// identifier, so an event that was posted but not yet confirmed when the process died is sent
// again and still counted once. Confirmed events are deleted and never sent again.
//
// At most `capacity` events wait: queuing one more drops the oldest (counted in Dropped()).
// One thread at a time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace cloud {

class EventQueue {
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

    struct Row {
        std::int64_t id = 0;  // order of queuing
        std::string uid;      // the event's identifier
        std::string body;     // the event as a JSON object
    };

    // Opens or creates the database. A file that cannot be opened (or is not a queue) is moved
    // aside as "<file>.damaged" and a new one is made; when that fails too the queue lives in
    // memory (IsPersistent() false).
    explicit EventQueue(const std::filesystem::path& file, std::size_t capacity = kDefaultCapacity);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Queues one event (a JSON object's text) under a fresh identifier; returns the identifier.
    std::string Push(std::string_view body);
    // The oldest `count` events, oldest first.
    std::vector<Row> Peek(std::size_t count) const;
    // Deletes the given events (those a collector confirmed).
    void Remove(const std::vector<std::int64_t>& ids);
    std::size_t Count() const;
    std::uint64_t Dropped() const { return dropped_; }
    bool IsPersistent() const { return persistent_; }

private:
    bool Open(const std::string& name);
    void Exec(const char* sql) const;

    sqlite3* db_ = nullptr;
    std::size_t capacity_;
    std::uint64_t dropped_ = 0;
    bool persistent_ = false;
};

// 32 hexadecimal digits from the system's random source.
std::string NewEventId();

}  // namespace cloud
