#pragma once
// Bonus: a pick-up created by the master client at a bonus point, room-owned, with creation data
// [int type, int spawn point]. The local player's own live character that walks into it gets its
// effect and sends "PickUp" to all; the master client then destroys it over the network.

#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace net {
struct RpcInfo;
}

namespace game {

enum class BonusType : std::int32_t { Hp = 0, M4A1 = 1, AK47 = 2, Shotgun = 3, RPG = 4 };
inline constexpr std::int32_t kBonusTypeCount = 5;
// Health a health pack gives.
inline constexpr float kBonusHp = 50.f;

class Bonus : public engine::Component {
public:
    BonusType type = BonusType::Hp;
    std::vector<engine::Ref<engine::GameObject>> visual_objects;  // one model per type
    bool got = false;
    int spawn_point = -1;

    // Whether the creation data was valid and the bonus is counted by the manager.
    bool Valid() const { return valid_; }

    // The "PickUp" remote handler.
    void PickUp(const net::RpcInfo& info);

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Touch(engine::GameObject& other);
    bool valid_ = false;
    bool counted_ = false;
    bool destroying_ = false;
};

}  // namespace game
