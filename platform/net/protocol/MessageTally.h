#pragma once
// Messages and bytes counted by message kind (the first byte of every encoded message), and by
// named source (the template or component a state stream belongs to): where a connection's
// bytes go.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace net {

struct Tally {
    std::uint64_t messages = 0;
    std::uint64_t bytes = 0;
    void Add(std::uint64_t size, std::uint64_t copies = 1) {
        messages += copies;
        bytes += copies * size;
    }
};

struct MessageTally {
    std::array<Tally, 256> byKind{};
    // One encoded message (sent `copies` times).
    void Add(std::span<const std::uint8_t> message, std::uint64_t copies = 1) {
        if (!message.empty()) byKind[message[0]].Add(message.size(), copies);
    }
};

// Stream bytes by source name.
using SourceTally = std::map<std::string, Tally, std::less<>>;

}  // namespace net
