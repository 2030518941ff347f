/*
 * Gathers what an explosion reaches and then applies it in two passes, characters first and props
 * second. FindInBlast turns overlapping colliders into lists without duplicates, and ApplyBlast
 * walks those lists. The lists hold Refs rather than plain pointers because one victim's reaction
 * may remove another before its turn, so each entry is checked again just before use.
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

// A null item is dropped, so callers can pass a failed component lookup directly. The linear
// search keeps the order in which items were first found.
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
        if (&object == &source || object.transform().IsChildOf(source.transform())) continue;
        // The collider's own tag picks the list, but the component is searched up the hierarchy. A
        // character with three tagged colliders in range resolves three times to one PlayerManager
        // and is listed once.
        if (object.CompareTag("Player"))
            AddOnce(reach.characters, object.GetComponentInParent<PlayerManager>());
        else if (object.CompareTag("Prop"))
            AddOnce(reach.props, object.GetComponentInParent<Prop>());
    }
    return reach;
}

namespace {

void HitCharacter(PlayerManager& character, const BlastSetup& blast) {
    const float damage =
        blast.damageAt(engine::Vector3::Distance(blast.centre, character.transform().Position()));
    if (damage <= 0.f) return;
    // TakeDamage can run death handlers that destroy the character. The Ref tells whether it still
    // exists before its body is touched.
    engine::Ref<PlayerManager> alive = &character;
    character.TakeDamage(damage, blast.killer);
    if (!alive || blast.impulse <= 0.f) return;
    if (engine::Rigidbody* body = character.gameObject().GetComponent<engine::Rigidbody>();
        body && !body->IsKinematic()) {
        // With away (1, 0, 0), awayWeight 2 and impulse 3, the push is ((2, 0, 0) + (0, 1, 0)) * 3
        // = (6, 3, 0).
        const engine::Vector3 away = (character.transform().Position() - blast.centre).Normalized();
        body->AddForce((away * blast.awayWeight + engine::Vector3::Up()) * blast.impulse,
                       engine::ForceMode::Impulse);
    }
}

}  // namespace

void ApplyBlast(const BlastSetup& blast, const engine::GameObject& source) {
    const BlastReach reach = FindInBlast(blast.centre, blast.radius, source);
    for (const engine::Ref<PlayerManager>& character : reach.characters)
        if (character) HitCharacter(*character.Get(), blast);
    for (const engine::Ref<Prop>& ref : reach.props) {
        Prop* prop = ref.Get();
        if (!prop) continue;
        if (blast.propForce > 0.f) prop->AddForce(blast.propForce, blast.centre, blast.radius);
        if (blast.setOffExplodingProps && prop->prop_type == PropType::Explode &&
            !prop->explode_setup.explode)
            prop->TakeDamageProp();
    }
}

}  // namespace game
