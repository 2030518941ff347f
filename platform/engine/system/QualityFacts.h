#pragma once
// The graphics quality levels: an ordered list of names (lowest first) and the current one.
// The renderer reads the level and listens for changes.

#include <string>
#include <vector>

#include "platform/engine/system/Multicast.h"

namespace engine {

class QualityFacts {
public:
    // "Low", "Medium", "High", at the highest level.
    QualityFacts();

    int Count() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& Names() const { return names_; }
    // The name of level `index`; empty when there is no such level.
    std::string LevelName(int index) const;
    // Replaces the levels. An empty list is refused with an error line. The current level is
    // clamped into the new range (raising OnLevelChanged when that moves it).
    bool SetNames(std::vector<std::string> names);

    int Level() const { return level_; }
    // Switches to `index`, clamped to 0..Count()-1. `applyExpensiveChanges` false asks the
    // renderer to skip changes that stall (such as anti-aliasing). Raises
    // OnLevelChanged(level, applyExpensiveChanges) when the level changed.
    void SetLevel(int index, bool applyExpensiveChanges = true);

    Multicast<int, bool> OnLevelChanged;

private:
    std::vector<std::string> names_;
    int level_ = 0;
};

}  // namespace engine
