/*
 * Keeps the current level a valid index into a name list that is never empty.
 */
#include "platform/engine/system/QualityFacts.h"

#include <algorithm>

#include "platform/engine/system/Log.h"

namespace engine {

// names_ is declared before level_, so Count() is already 3 here and the level starts at 2.
QualityFacts::QualityFacts() : names_{"Low", "Medium", "High"}, level_(Count() - 1) {}

std::string QualityFacts::LevelName(int index) const {
    return index >= 0 && index < Count() ? names_[static_cast<std::size_t>(index)] : std::string();
}

bool QualityFacts::SetNames(std::vector<std::string> names) {
    if (names.empty()) {
        Log::Error("quality levels refused: the list is empty");
        return false;
    }
    names_ = std::move(names);
    // Runs after the swap, since SetLevel clamps against the new count: level 2 with two names
    // becomes 1.
    SetLevel(level_);
    return true;
}

void QualityFacts::SetLevel(int index, bool applyExpensiveChanges) {
    const int level = std::clamp(index, 0, Count() - 1);
    if (level == level_) return;
    level_ = level;
    OnLevelChanged.Raise(level, applyExpensiveChanges);
}

}  // namespace engine
