#pragma once
// Actor: what a character is to the AI: alive or not, its team and its kind. Brains take actors
// as threats and drop them once they are dead or destroyed.
//
// The alive flag is local: SetAlive changes this peer's copy only. A game that keeps the flag in
// step across peers hooks Died (or calls SetAlive from its own network handler).

#include "platform/aikit/character/CharacterTypes.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"

namespace aikit {

class Actor : public engine::Component {
public:
    // Raised once each time the flag goes from alive to dead.
    engine::Event<> Died;

    // The character's life. This hides Object::IsAlive (whether the component is destroyed);
    // Ref<Actor> already reads null for that.
    bool IsAlive() const { return alive_; }
    void SetAlive(bool alive);

    // Characters of one team do not target each other; the kit gives no meaning to the numbers.
    int Team() const { return team_; }
    void SetTeam(int team) { team_ = team; }
    CharacterKind Kind() const { return kind_; }
    void SetKind(CharacterKind kind) { kind_ = kind; }

private:
    bool alive_ = true;
    int team_ = 0;
    CharacterKind kind_ = CharacterKind::Other;
};

}  // namespace aikit
