#pragma once
// A token bucket: `rate` tokens per second up to `burst`; a take that finds too few is refused
// and takes nothing. Time in milliseconds from the caller's clock.

#include <algorithm>
#include <cstdint>

namespace net {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(std::uint32_t ratePerSecond, std::uint32_t burst, std::uint64_t nowMs)
        : rate_(ratePerSecond), burst_(burst), tokens_(burst), lastMs_(nowMs) {}

    bool Take(std::uint64_t amount, std::uint64_t nowMs) {
        if (nowMs > lastMs_) {
            tokens_ =
                std::min<double>(burst_, tokens_ + static_cast<double>(nowMs - lastMs_) * rate_ / 1000.0);
            lastMs_ = nowMs;
        }
        if (tokens_ < static_cast<double>(amount)) return false;
        tokens_ -= static_cast<double>(amount);
        return true;
    }

    // Puts back `amount` tokens (up to the burst).
    void Give(std::uint64_t amount) {
        tokens_ = std::min<double>(burst_, tokens_ + static_cast<double>(amount));
    }

private:
    double rate_ = 0;
    double burst_ = 0;
    double tokens_ = 0;
    std::uint64_t lastMs_ = 0;
};

}  // namespace net
