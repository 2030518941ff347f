/*
 * Reads and writes the avatar choice and the owned icons as integers in the settings store.
 */
#include "game/menus/IconDataStore.h"

#include <string>

#include "platform/engine/io/KeyValueStore.h"

namespace game {

void IconDataStore::SetIcon(int index) {
    engine::Settings::Store().SetInt(kIconKey, index);
}

int IconDataStore::GetChoosedIcon() {
    return engine::Settings::Store().GetInt(kIconKey, 0);
}

bool IconDataStore::HasChosenIcon() {
    return engine::Settings::Store().HasKey(kIconKey);
}

void IconDataStore::BuyIcon(int index) {
    // Each icon gets its own key: buying index 3 writes 1 under "ISBUYICON3".
    engine::Settings::Store().SetInt(std::string(kBuyIconKey) + std::to_string(index), 1);
}

bool IconDataStore::IsBuyedIcon(int index) {
    // A missing key reads as 0, so an icon never bought counts as not owned.
    return engine::Settings::Store().GetInt(std::string(kBuyIconKey) + std::to_string(index), 0) == 1;
}

}  // namespace game
