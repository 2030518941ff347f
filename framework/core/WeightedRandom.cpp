/*
 * Picks an index by weight in two steps: CalcLookups turns weights into rising shares of the
 * total, and BinarySearch finds the share a random value falls under. Callers with fixed weights
 * can keep the lookups and skip the first step.
 */
#include "framework/core/WeightedRandom.h"

#include <cmath>

#include "framework/core/Utils.h"

namespace Korvi {

std::vector<float> WeightedRandom::CalcLookups(const std::vector<float>& weights) {
    double total = 0.0;
    for (float w : weights)
        total += static_cast<double>(w);
    if (!(total > 0.0) || !std::isfinite(total)) return {};
    std::vector<float> lookups;
    lookups.reserve(weights.size());
    double sum = 0.0;
    for (float w : weights) {
        sum += static_cast<double>(w);
        // Weights 1 and 3 give 0.25 and 1, so index 1 owns three quarters of the range.
        lookups.push_back(static_cast<float>(sum / total));
    }
    // Rounding could leave the last share just under 1; pinning it closes the range.
    lookups.back() = 1.f;
    return lookups;
}

int WeightedRandom::BinarySearch(float needle, const std::vector<float>& lookups) {
    const int count = static_cast<int>(lookups.size());
    if (count < 2) return 0;
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const float value = lookups[static_cast<std::size_t>(mid)];
        if (value > needle)
            hi = mid - 1;
        else if (value < needle)
            lo = mid + 1;
        else
            return mid;
    }
    const int i = lo < 0 ? 0 : (lo > count - 1 ? count - 1 : lo);
    // The search can stop one entry early. For 0.2, 0.5, 1 and needle 0.3 it ends at index 0, and
    // since 0.3 exceeds 0.2 the answer is 1.
    const int result = needle > lookups[static_cast<std::size_t>(i)] ? i + 1 : i;
    return result > count - 1 ? count - 1 : result;
}

int WeightedRandom::RandomW(const std::vector<float>& weights) {
    return PrecalculatedRandomW(CalcLookups(weights));
}

int WeightedRandom::PrecalculatedRandomW(const std::vector<float>& lookups) {
    if (lookups.empty()) return -1;
    return BinarySearch(Utils::RandomSource().Value(), lookups);
}

}  // namespace Korvi
