#pragma once
// EventStore: the collector's events in SQLite, one row per event id, so that a batch posted
// again (its sender was killed before it saw the answer) is counted once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace collector {

struct StoredEvent {
    std::string id;
    std::string name;
    std::int64_t time = 0;  // the sender's clock, unix ms
    std::string session;
    std::string app;
    std::string platform;
    std::string params;  // JSON object text
};

struct BatchResult {
    int accepted = 0;    // new events stored
    int duplicates = 0;  // ids stored before
    int refused = 0;     // entries without a valid id or name
    std::vector<StoredEvent> added;
    std::string error;  // the batch as a whole is not a batch
};

class EventStore {
public:
    explicit EventStore(const std::filesystem::path& file);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // A batch {"events": [{"id": <32 hex>, "name": ..., ...}, ...]}.
    BatchResult AddBatch(std::string_view json);
    // The newest `limit` events, oldest first.
    std::vector<StoredEvent> Recent(int limit) const;
    std::int64_t Count() const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace collector
