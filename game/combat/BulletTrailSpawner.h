#pragma once
// BulletTrailSpawner: a pool of _countSpawn tracers under _parent. GetBullet hands out an idle
// one (or null when every trail is in flight); a trail comes back when it hides. The spawner
// subscribes to each trail once, keeps each idle trail once, and lets go of every trail when it
// is disabled or destroyed.

#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class BulletTrailRenderer;

class BulletTrailSpawner : public engine::Component {
public:
    int _countSpawn = 45;
    engine::Ref<engine::Transform> _parent;                 // this object's transform when empty
    std::string _bullet = "BulletTrail";                    // trail template
    std::vector<engine::Ref<BulletTrailRenderer>> _trails;  // idle trails

    // An idle trail, active under _parent at local zero, or null when none is idle. Not owned.
    BulletTrailRenderer* GetBullet();
    // Makes the pool now (GetBullet does it on first use, Start at the latest).
    void Start() override { Spawn(); }
    // Every trail of the pool, idle or not.
    const std::vector<engine::Ref<BulletTrailRenderer>>& AllTrails() const { return all_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Spawn();
    void ReturnBullet(BulletTrailRenderer& trail);
    void Subscribe(BulletTrailRenderer& trail);
    void UnsubscribeAll();
    std::vector<engine::Ref<BulletTrailRenderer>> all_;
    bool spawned_ = false;
};

}  // namespace game
