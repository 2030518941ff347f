#include "game/bots/SpawnerItem.h"

#include "game/combat/HPBox.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"

namespace game::bots {

void SpawnerItem::SpawnItem() {
    if (!_hpBox) return;
    engine::GameObject& box = _hpBox->gameObject();
    box.SetActive(true);
    box.transform().SetLocalPosition({0.f, 0.f, 0.f});
    box.transform().SetParent(nullptr, true);
    // Released: a second call must not pull it back from where it lies.
    _hpBox = nullptr;
}

}  // namespace game::bots
