#pragma once
// WeightedRandom: a random index chosen with probability proportional to its weight.

#include <vector>

namespace Korvi {

class WeightedRandom {
public:
    // The running sums of the weights divided by their total (the last is 1). Empty when the
    // total is not a positive finite number: there is nothing to choose from.
    static std::vector<float> CalcLookups(const std::vector<float>& weights);
    // The index whose interval of the lookups holds `needle` (0 for fewer than 2 entries).
    static int BinarySearch(float needle, const std::vector<float>& lookups);
    // A weighted random index; -1 when the weights are empty or their total is 0 or less.
    static int RandomW(const std::vector<float>& weights);
    // A weighted random index over lookups made by CalcLookups; -1 when they are empty.
    static int PrecalculatedRandomW(const std::vector<float>& lookups);
};

}  // namespace Korvi
