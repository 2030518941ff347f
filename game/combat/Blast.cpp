/*
 * Gathers the characters and props around an explosion, then damages and pushes a character.
 * FindInBlast only collects references and changes nothing in the scene; HitCharacter is called
 * per character with the same centre. Both allow for objects that disappear, through liveness
 * checks and engine references.
 */
#include "game/combat/Blast.h"

#include <algorithm>

#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace game {
namespace {

template <class T>
void AddOnce(std::vector<engine::Ref<T>>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), engine::Ref<T>(item)) == list.end())
        list.emplace_back(item);
}

}  // namespace

BlastReach FindInBlast(const engine::Vector3& centre, float radius, const engine::GameObject& source) {
    BlastReach reach;
    for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, radius)) {
        if (!collider || !collider->IsAlive()) continue;
        engine::GameObject& object = collider->gameObject();
        // Without this test an exploding object would find its own colliders and list itself among
        // its targets.
        if (&object == &source || object.transform().IsChildOf(source.transform())) continue;
        // The tag is read from the collider's own object, while the component may sit on a parent,
        // so several tagged colliders can lead to the same character.
        if (object.CompareTag("Player"))
            AddOnce(reach.characters, object.GetComponentInParent<PlayerManager>());
        else if (object.CompareTag("Prop"))
            AddOnce(reach.props, object.GetComponentInParent<Prop>());
    }
    return reach;
}

void HitCharacter(PlayerManager& character, const engine::Vector3& centre, float damage,
                  const std::string& killer, float impulse, float awayWeight) {
    if (damage <= 0.f) return;
    // Taking damage may destroy the character, so this reference is tested before the character is
    // touched again.
    engine::Ref<PlayerManager> alive = &character;
    character.TakeDamage(damage, killer);
    if (!alive) return;
    if (engine::Rigidbody* body = character.gameObject().GetComponent<engine::Rigidbody>();
        body && !body->IsKinematic()) {
        const engine::Vector3 away = (character.transform().Position() - centre).Normalized();
        // The sum is not normalised: with awayWeight 0.5 and impulse 10, the push is 5 away from
        // the centre plus 10 up.
        body->AddForce((away * awayWeight + engine::Vector3::Up()) * impulse, engine::ForceMode::Impulse);
    }
}

}  // namespace game
