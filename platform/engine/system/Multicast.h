#pragma once
// A plain multicast list of callbacks with subscription tokens, for platform notifications
// (quality level, screen size). Safe to change while it is raised: a raise walks a snapshot,
// skips entries removed during the walk and does not call entries added during it.
// Main thread only, like the facts it belongs to.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/system/Log.h"

namespace engine {

template <class... Args>
class Multicast {
public:
    using Callback = std::function<void(Args...)>;
    // 0 is never handed out, so it can mean "not subscribed".
    using Token = std::uint64_t;

    Multicast() = default;
    // Subscriptions belong to one list; copying would silently duplicate them.
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    // Adds a callback; returns the token for Unsubscribe. An empty callback is not added (0).
    Token Subscribe(Callback callback) {
        if (!callback) return 0;
        const Token token = nextToken_++;
        entries_.push_back({token, std::make_shared<Callback>(std::move(callback))});
        return token;
    }

    // Removes a subscription; unknown tokens are ignored. Takes effect at once, also for a
    // raise in progress.
    void Unsubscribe(Token token) {
        std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
    }

    std::size_t Count() const { return entries_.size(); }

    // Calls every subscriber in subscription order. A subscriber that throws is logged and the
    // others still run.
    void Raise(Args... args) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            const bool live = std::any_of(entries_.begin(), entries_.end(),
                                          [&entry](const Entry& e) { return e.token == entry.token; });
            if (!live) continue;
            try {
                (*entry.callback)(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("platform event subscriber failed: ") + e.what());
            } catch (...) {
                Log::Error("platform event subscriber failed");
            }
        }
    }

private:
    struct Entry {
        Token token;
        // Shared so that the callback survives its own unsubscription while it runs.
        std::shared_ptr<Callback> callback;
    };
    std::vector<Entry> entries_;
    Token nextToken_ = 1;
};

}  // namespace engine
