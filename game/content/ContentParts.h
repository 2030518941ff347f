#pragma once
// Builders of the content, one per file; RegisterContent wires them up.

#include "platform/engine/math/Color.h"

namespace engine {
class GameObject;
}

namespace game::content {

// A character of the given colours; every skin is one of these.
void BuildCharacter(engine::GameObject& root, engine::Color body, engine::Color limbs);
void BuildPlayerCanvas(engine::GameObject& root);
void BuildChatAudio(engine::GameObject& root);
void BuildCrate(engine::GameObject& root);
void BuildDesert();
void BuildChoosedMap();

}  // namespace game::content
