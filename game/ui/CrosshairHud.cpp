/*
 * Drives the crosshair from the local player's state, polled once per Update. Aim weight and a
 * decaying shot bloom make up the gap that places the ticks, and the hit marker's strokes take
 * their distance from the same gap. Shots are inferred by comparing weapon and clip with the
 * values stored in the previous Update, and a detected shot runs the ray test that may start the
 * marker's timer. Without a player the crosshair is still laid out, unaimed.
 */
#include "game/ui/CrosshairHud.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/common/NetworkNames.h"
#include "game/match/GameManager.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/RectTransform.h"

namespace game {

bool CrosshairHud::ShotLanded() const {
    engine::Camera* camera = engine::Camera::Main();
    GameManager* manager = GameManager::Instance();
    engine::GameObject* player = manager ? manager->player.Get() : nullptr;
    if (!camera || !player) return false;
    const engine::Ray ray = camera->ScreenPointToRay(
        {static_cast<float>(camera->PixelWidth() / 2), static_cast<float>(camera->PixelHeight() / 2), 0.f});
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(ray.origin, ray.direction, kRange, engine::Physics::DefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
    for (const engine::RaycastHit& hit : hits) {
        // The player's own colliders are passed over. The first other hit in the list settles the
        // answer, so a wall there returns false and later hits are not looked at.
        if (!hit.collider || hit.collider->transform().IsChildOf(player->transform())) continue;
        engine::GameObject& root = hit.collider->transform().Root().gameObject();
        // Both the collider's object and its root are asked for the tag, so a hit on an untagged
        // child of a tagged player or bot still counts.
        const std::string& tag = hit.collider->gameObject().Tag();
        return tag == names::kPlayerTag || tag == names::kBotTag || root.Tag() == names::kPlayerTag ||
               root.Tag() == names::kBotTag;
    }
    return false;
}

void CrosshairHud::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    GameManager* manager = GameManager::Instance();
    engine::GameObject* player = manager ? manager->player.Get() : nullptr;
    float aim = 0.f;
    if (player) {
        if (auto* controller = player->GetComponent<PlayerMyController>())
            aim = controller->IS_AIMING() ? 1.f : std::clamp(controller->aimingWeightControl, 0.f, 1.f);
        if (auto* weapons = player->GetComponent<WeaponManager>()) {
            const Weapon* weapon = weapons->CurrentWeapon();
            // Empty hands read as -1, the same as the initial lastAmmo_, so having no weapon does
            // not look like a shot. Changing to a weapon with a smaller clip is ruled out by the
            // pointer comparison.
            const int ammo = weapon ? weapon->AMMO_IN_CLIP : -1;
            // A clip that went down with the same weapon in hand is a shot (a reload only fills it).
            if (weapon == lastWeapon_ && ammo < lastAmmo_) {
                bloom_ += kShotBloom;
                if (ShotLanded()) ShowHitMarker();
            }
            lastWeapon_ = weapon;
            lastAmmo_ = ammo;
        }
    }
    // The cap of three shots' bloom (18 units) is applied before the decay. A single shot's 6
    // units fade in 6 / 40 = 0.15 s, a full 18 in 0.45 s.
    bloom_ = std::max(0.f, std::min(bloom_, 3.f * kShotBloom) - kBloomDecay * dt);
    // Example: aim 0.5 and bloom 6 give 16 - 9 * 0.5 + 6 = 17.5 units.
    gap_ = kFreeGap + (kAimGap - kFreeGap) * aim + bloom_;
    const engine::Vector2 places[4] = {{0.f, gap_}, {0.f, -gap_}, {-gap_, 0.f}, {gap_, 0.f}};
    for (int i = 0; i < 4; ++i)
        if (engine::RectTransform* t = ticks[i].Get()) t->SetAnchoredPosition(places[i]);
    markerLeft_ = std::max(0.f, markerLeft_ - dt);
    // Strokes follow the ticks' spread: a gap of 16 puts them at 16 on both axes, a gap of 7 at
    // 9.25.
    const float d = gap_ * 0.75f + 4.f;
    const engine::Vector2 corners[4] = {{-d, d}, {d, d}, {-d, -d}, {d, -d}};
    const bool shown = markerLeft_ > 0.f;
    for (int i = 0; i < 4; ++i) {
        engine::RectTransform* t = markers[i].Get();
        if (!t) continue;
        t->SetAnchoredPosition(corners[i]);
        if (t->gameObject().ActiveSelf() != shown) t->gameObject().SetActive(shown);
    }
}

}  // namespace game
