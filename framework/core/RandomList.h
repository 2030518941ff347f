#pragma once
// RandomList<T>: hands out its items in shuffled cycles, each item once per cycle. A change of
// more than one item since the last shuffle (or ForceShuffle) starts a new shuffled cycle; a
// single added or removed item joins or leaves the running cycle.

#include <cstdlib>
#include <utility>
#include <vector>

#include "framework/core/Utils.h"

namespace Korvi {

template <class T>
class RandomList {
public:
    static constexpr int kNeverShuffled = -3;

    std::vector<T> items;

    RandomList() = default;
    explicit RandomList(std::vector<T> list) : items(std::move(list)) {}

    // The next item of the cycle; null when empty. The pointer is valid until `items` changes.
    T* Get() {
        if (items.empty()) return nullptr;
        const int count = static_cast<int>(items.size());
        if (std::abs(count - shuffledCount_) > 1) {
            Utils::ShuffleThis(items);
            shuffledCount_ = count;
            index_ = 0;
        }
        index_ = (index_ + 1) % count;
        return &items[static_cast<std::size_t>(index_)];
    }
    void ForceShuffle() { shuffledCount_ = kNeverShuffled; }

    int index() const { return index_; }
    void set_index(int index) { index_ = index; }

private:
    int shuffledCount_ = kNeverShuffled;
    int index_ = 0;
};

}  // namespace Korvi
