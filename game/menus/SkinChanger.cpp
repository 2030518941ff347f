/*
 * Keeps the current index, the preview under the socket and the stored id in step. Loading and
 * stepping both set the index first, then spawn, then save where needed, because the spawn and the
 * save each read the skin through that index.
 */
#include "game/menus/SkinChanger.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/Templates.h"

namespace game {

void SkinChanger::Start() {
    if (loadOnStart) LoadCurrentSkin();
}

// The first match wins when ids repeat. The -1 lets LoadCurrentSkin tell an unknown id from the
// first skin, which GetIndexByID reports alike as 0.
int SkinChanger::FindIndex(const std::string& id) const {
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i].SkinID == id) return static_cast<int>(i);
    return -1;
}

int SkinChanger::GetIndexByID(const std::string& id) const {
    const int index = FindIndex(id);
    return index < 0 ? 0 : index;
}

const SkinData* SkinChanger::CurrentSkinData() const {
    if (currentSkinIndex < 0 || currentSkinIndex >= static_cast<int>(skins.size())) return nullptr;
    return &skins[static_cast<std::size_t>(currentSkinIndex)];
}

void SkinChanger::LoadCurrentSkin() {
    if (skins.empty()) return;
    engine::KeyValueStore& store = engine::Settings::Store();
    // What is stored must be what is shown: the character spawned in a match is made from it.
    bool save = true;
    if (store.HasKey(SKIN_KEY)) {
        const int index = FindIndex(store.GetString(SKIN_KEY));
        save = index < 0;
        currentSkinIndex = index < 0 ? 0 : index;
    } else {
        currentSkinIndex = 0;
    }
    SpawnCurrentSkin();
    if (save) SaveSkin();
}

void SkinChanger::Step(int delta) {
    if (skins.empty()) return;
    const int n = static_cast<int>(skins.size());
    // Adding n before the second remainder wraps negative steps, since C++ remainders keep the
    // sign: with 3 skins, index 0 and delta -1 give -1, then 2.
    currentSkinIndex = ((currentSkinIndex + delta) % n + n) % n;
    SpawnCurrentSkin();
    SaveSkin();
}

void SkinChanger::Next() {
    Step(1);
}

void SkinChanger::Prev() {
    Step(-1);
}

void SkinChanger::SpawnCurrentSkin() {
    const SkinData* skin = CurrentSkinData();
    if (!skin) return;
    if (engine::GameObject* old = skinGM.Get()) {
        // Off the socket now: its destruction completes at the end of the frame.
        old->transform().SetParent(nullptr, false);
        engine::Destroy(old);
    }
    // Cleared ahead of the two returns below, so a skin without a model, or a failed
    // instantiation, leaves no reference to the old preview.
    skinGM = nullptr;
    if (skin->Prefab.empty()) return;
    engine::GameObject* preview = engine::Templates::Instantiate(skin->Prefab, skinsSocket.Get(), false);
    if (!preview) return;
    preview->transform().SetLocalPosition(spawnLocalPos);
    skinGM = preview;
}

void SkinChanger::SaveSkin() {
    const SkinData* skin = CurrentSkinData();
    if (!skin) return;
    engine::KeyValueStore& store = engine::Settings::Store();
    store.SetString(SKIN_KEY, skin->SkinID);
    store.Save();
}

}  // namespace game
