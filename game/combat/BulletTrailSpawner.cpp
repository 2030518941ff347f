/*
 * Keeps a fixed set of trails and lends them out in turn. Spawn fills two lists once: all_ holds
 * the whole pool for subscriptions, while _trails holds only what can be lent. GetBullet takes
 * from the front of _trails, and the trail's OnFinish brings it back through ReturnBullet to the
 * end, so the longest idle trail goes out first. A trail that finishes while unsubscribed does not
 * return to the list.
 */
#include "game/combat/BulletTrailSpawner.h"

#include <algorithm>

#include "game/combat/BulletTrailRenderer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"

namespace game {
namespace {

using ReturnDelegate = engine::Delegate<BulletTrailRenderer&>;

}  // namespace

void BulletTrailSpawner::Awake() {
    if (!_parent) _parent = &transform();
}

void BulletTrailSpawner::OnEnable() {
    // Fields are set by the template (or right after AddComponent); the pool is made on first
    // need, so they are in place by then.
    for (const engine::Ref<BulletTrailRenderer>& ref : all_)
        if (BulletTrailRenderer* trail = ref.Get()) Subscribe(*trail);
}

// Only the idle list is walked here, so trails in flight keep their subscription. OnEnable later
// walks all_ and restores the rest.
void BulletTrailSpawner::OnDisable() {
    // Idle trails come back to nobody while the spawner is off; trails in flight still return.
    for (const engine::Ref<BulletTrailRenderer>& ref : _trails)
        if (BulletTrailRenderer* trail = ref.Get())
            trail->OnFinish.Remove(ReturnDelegate::Bind<&BulletTrailSpawner::ReturnBullet>(this));
}

void BulletTrailSpawner::OnDestroy() {
    UnsubscribeAll();
}

// Spawn, OnEnable and GetBullet all come through here for the same trail; AddUnique keeps that to
// one subscription.
void BulletTrailSpawner::Subscribe(BulletTrailRenderer& trail) {
    trail.OnFinish.AddUnique(ReturnDelegate::Bind<&BulletTrailSpawner::ReturnBullet>(this));
}

void BulletTrailSpawner::UnsubscribeAll() {
    for (const engine::Ref<BulletTrailRenderer>& ref : all_)
        if (BulletTrailRenderer* trail = ref.Get())
            trail->OnFinish.Remove(ReturnDelegate::Bind<&BulletTrailSpawner::ReturnBullet>(this));
}

void BulletTrailSpawner::Spawn() {
    if (spawned_) return;
    // Set before the loop, so later calls from Start or GetBullet add no second batch, even when
    // _countSpawn is 0.
    spawned_ = true;
    engine::Transform* parent = _parent ? _parent.Get() : &transform();
    for (int i = 0; i < _countSpawn; ++i) {
        engine::GameObject* object = engine::Templates::Exists(_bullet)
                                         ? engine::Templates::Instantiate(_bullet, parent, false)
                                         : nullptr;
        // Without a usable template the pool is still filled, with bare objects named after
        // _bullet that get their trail component below.
        if (!object) {
            object = engine::GameObject::Create(_bullet);
            object->transform().SetParent(parent, false);
        }
        BulletTrailRenderer* trail = object->GetComponent<BulletTrailRenderer>();
        if (!trail) trail = &object->AddComponent<BulletTrailRenderer>();
        object->transform().SetLocalPosition(engine::Vector3::Zero());
        // _myObject may be a different object from the one holding the component, so both are
        // switched off here and both switched on in GetBullet.
        if (engine::GameObject* shown = trail->_myObject.Get()) shown->SetActive(false);
        object->SetActive(false);
        all_.emplace_back(trail);
        _trails.emplace_back(trail);
        Subscribe(*trail);
    }
}

BulletTrailRenderer* BulletTrailSpawner::GetBullet() {
    Spawn();
    while (!_trails.empty()) {
        BulletTrailRenderer* trail = _trails.front().Get();
        _trails.erase(_trails.begin());
        // A trail destroyed while idle leaves an empty reference; it is dropped and the next one
        // is tried.
        if (!trail) continue;
        // OnDisable may have removed this idle trail's subscription, and without it the trail
        // would not come back.
        Subscribe(*trail);
        engine::Transform* parent = _parent ? _parent.Get() : &transform();
        trail->transform().SetParent(parent, false);
        trail->transform().SetLocalPosition(engine::Vector3::Zero());
        trail->gameObject().SetActive(true);
        if (engine::GameObject* shown = trail->_myObject.Get()) shown->SetActive(true);
        return trail;
    }
    return nullptr;
}

void BulletTrailSpawner::ReturnBullet(BulletTrailRenderer& trail) {
    const engine::Ref<BulletTrailRenderer> ref = &trail;
    // A second entry for one trail would let GetBullet lend it to two shots at once.
    if (std::find(_trails.begin(), _trails.end(), ref) != _trails.end()) return;
    _trails.push_back(ref);
}

}  // namespace game
