/*
 * Keeps one string-keyed table of values per world, created by the first SetVar and freed by the
 * RemoveVar that takes out the last key.
 */
#include "framework/core/BufferManager.h"

#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct Buffer {
    std::unique_ptr<std::map<std::string, std::any, std::less<>>> table;
};
engine::WorldLocal<Buffer> g_buffer;
}  // namespace

void BufferManager::SetVar(std::string_view key, std::any value) {
    auto& table = g_buffer->table;
    if (!table) table = std::make_unique<std::map<std::string, std::any, std::less<>>>();
    (*table)[std::string(key)] = std::move(value);
}

// The result points into the map itself, so it goes stale when that key is removed; GetVar copies
// the value out at once. A world that has no table yet reads the same as a missing key.
const std::any* BufferManager::Find(std::string_view key) {
    const Buffer* buffer = g_buffer.TryGet();
    if (!buffer || !buffer->table) return nullptr;
    auto it = buffer->table->find(key);
    return it == buffer->table->end() ? nullptr : &it->second;
}

void BufferManager::RemoveVar(std::string_view key) {
    auto& table = g_buffer->table;
    if (!table) return;
    if (auto it = table->find(key); it != table->end()) table->erase(it);
    if (table->empty()) table.reset();
}

bool BufferManager::HasTable() {
    const Buffer* buffer = g_buffer.TryGet();
    return buffer && buffer->table;
}

}  // namespace Korvi
