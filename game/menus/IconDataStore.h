#pragma once
// IconDataStore: the avatar choice in the current world's settings store — "ICON" holds the
// chosen icon's index, "ISBUYICON" + index is 1 for an icon the player owns.

namespace game {

struct IconDataStore {
    static constexpr const char* kIconKey = "ICON";
    static constexpr const char* kBuyIconKey = "ISBUYICON";

    static void SetIcon(int index);
    // The stored index, 0 when none is stored.
    static int GetChoosedIcon();
    // True once an icon was chosen (and stored).
    static bool HasChosenIcon();
    static void BuyIcon(int index);
    static bool IsBuyedIcon(int index);
};

}  // namespace game
