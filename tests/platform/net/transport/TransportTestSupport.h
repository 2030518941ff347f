#pragma once
// Helpers shared by the transport tests: a host with the events it has seen, and byte helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/transport/Transport.h"

namespace net::testing {

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> Counter(std::uint32_t n) {
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &n, 4);
    return bytes;
}

inline std::uint32_t CounterOf(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t n = 0;
    if (bytes.size() == 4) std::memcpy(&n, bytes.data(), 4);
    return n;
}

// A host and every event it has reported, in order.
struct Node {
    std::unique_ptr<ITransport> host;
    std::vector<TransportEvent> events;

    // Services the host until it has nothing more; `timeoutMs` is the wait for the first event.
    void Drain(std::uint32_t timeoutMs = 0) {
        TransportEvent event;
        while (host->Service(timeoutMs, event)) {
            events.push_back(std::move(event));
            timeoutMs = 0;
        }
    }

    std::vector<TransportEvent> Of(EventType type) const {
        std::vector<TransportEvent> out;
        for (const TransportEvent& event : events) {
            if (event.type == type) out.push_back(event);
        }
        return out;
    }

    std::vector<std::uint32_t> Counters(Channel channel) const {
        std::vector<std::uint32_t> out;
        for (const TransportEvent& event : events) {
            if (event.type == EventType::Receive && event.channel == channel)
                out.push_back(CounterOf(event.bytes));
        }
        return out;
    }

    std::vector<std::string> Texts(Channel channel) const {
        std::vector<std::string> out;
        for (const TransportEvent& event : events) {
            if (event.type == EventType::Receive && event.channel == channel) {
                out.emplace_back(event.bytes.begin(), event.bytes.end());
            }
        }
        return out;
    }

    const TransportEvent* LastDisconnect() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->type == EventType::Disconnect) return &*it;
        }
        return nullptr;
    }
};

}  // namespace net::testing
