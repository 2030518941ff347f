/*
 * Recognises bots by tag and health component together. IsBot makes the test, BotHealthOf applies
 * it to a health component found upward, and ControlsABot applies it to tagged objects.
 */
#include "game/common/BotIdentity.h"

#include "platform/aikit/character/BotTag.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/net/view/NetworkView.h"

namespace game {

bool IsBot(const engine::GameObject& object) {
    return object.Tag() == aikit::BotTag && object.GetComponent<aikit::CharacterHealth>() != nullptr;
}

aikit::CharacterHealth* BotHealthOf(engine::GameObject& object) {
    aikit::CharacterHealth* health = object.GetComponentInParent<aikit::CharacterHealth>();
    // A health component whose own object fails the bot test gives null; the search goes no
    // higher.
    return health && IsBot(health->gameObject()) ? health : nullptr;
}

bool ControlsABot(std::int32_t actor) {
    // Actor 0 never counts as a controller.
    if (actor == 0) return false;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(aikit::BotTag)) {
        if (!IsBot(*object)) continue;
        if (const auto* view = object->GetComponent<net::NetworkView>(); view && view->Controller() == actor)
            return true;
    }
    return false;
}

}  // namespace game
