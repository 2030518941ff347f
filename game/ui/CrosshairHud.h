#pragma once
// CrosshairHud: four ticks around the screen centre that close in while the local player aims and
// spread for a moment with each shot, and a hit marker (four short strokes on the diagonals) that flashes
// when a shot of the local player lands on another player or a bot. A shot is seen as the held
// weapon's clip going down; where it lands is the ray through the screen centre, as the weapons aim.

#include <array>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class CrosshairHud : public engine::Component {
public:
    static constexpr float kFreeGap = 16.f;     // canvas units from the centre to a tick, not aiming
    static constexpr float kAimGap = 7.f;       // the same while aiming
    static constexpr float kShotBloom = 6.f;    // units added by each shot
    static constexpr float kBloomDecay = 40.f;  // units per second
    static constexpr float kMarkerSeconds = 0.25f;
    static constexpr float kRange = 300.f;  // metres the hit test reaches

    std::array<engine::Ref<engine::RectTransform>, 4> ticks;    // up, down, left, right
    std::array<engine::Ref<engine::RectTransform>, 4> markers;  // the hit marker's strokes, shown by turns

    float Gap() const { return gap_; }
    bool MarkerShown() const { return markerLeft_ > 0.f; }
    // Shows the hit marker (also called by the hit test below).
    void ShowHitMarker() { markerLeft_ = kMarkerSeconds; }

    void Update() override;

private:
    bool ShotLanded() const;

    float gap_ = kFreeGap;
    float bloom_ = 0.f;
    float markerLeft_ = 0.f;
    int lastAmmo_ = -1;
    const void* lastWeapon_ = nullptr;
};

}  // namespace game
