#pragma once
// SpawnerItem: a health box a bot carries, inactive, as its child. SpawnItem releases it where the
// bot stands; what calls it is set on the bot's template.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game {

class HPBox;

namespace bots {

class SpawnerItem : public engine::Component {
public:
    engine::Ref<HPBox> _hpBox;

    // Switches the box on at the bot's position and detaches it; once.
    void SpawnItem();
};

}  // namespace bots
}  // namespace game
