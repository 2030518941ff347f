/*
 * Keeps a match-start counter as one integer in the settings store, so no copy is held in memory
 * here.
 */
#include "game/common/LevelDataStore.h"

#include "platform/engine/io/KeyValueStore.h"

namespace game {

void LevelDataStore::SaveOpenLevel() {
    engine::KeyValueStore& store = engine::Settings::Store();
    store.SetInt(kLevelKey, store.HasKey(kLevelKey) ? store.GetInt(kLevelKey, 0) + 1 : 1);
}

int LevelDataStore::GetCountOpenedLevel() {
    return engine::Settings::Store().GetInt(kLevelKey, 0);
}

}  // namespace game
