#pragma once
// What the match manager publishes to the folders below it, for tests without a match: the local
// character, set by hand.

#include "game/player/LocalPlayer.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"

namespace game::testing {

class LocalCharacterStub : public engine::Component, public LocalPlayerSource {
public:
    engine::Ref<engine::GameObject> character;
    engine::GameObject* LocalCharacter() const override { return character.Get(); }
    void Awake() override { LocalPlayerPort::Register(*this); }
};

}  // namespace game::testing
