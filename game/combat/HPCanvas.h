#pragma once
// HPCanvas: the floating health bar of a character. The owner's copy animates its fill from the
// health events and streams the fill amount; other copies set the streamed amount directly.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/view/NetworkObserved.h"

namespace engine {
class BillboardRenderer;
class Image;
}  // namespace engine

namespace game {

class PlayerManager;

class HPCanvas : public engine::Component, public net::INetworkObserved {
public:
    static constexpr float kFillSeconds = 0.3f;

    engine::Ref<engine::Image> _fill;
    // Draws the bar in the world; follows the fill amount. Optional.
    engine::Ref<engine::BillboardRenderer> _billboard;
    engine::Ref<PlayerManager> _playerManager;
    float _maxHP = 100.f;

    // The fill the bar is heading to (0..1).
    float TargetFill() const { return target_; }
    float Fill() const;

    void OnInit(float max);
    void OnChange(float hp);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    void SetFill(float value);
    float from_ = 1.f;
    float target_ = 1.f;
    float elapsed_ = 0.f;
    bool animating_ = false;  // the running fill animation (_tween)
};

}  // namespace game
