/*
 * Keeps the tagged bars parallel to the screen. Tag lookup refills the list only at start and on
 * the new-player event, while the turning runs in LateUpdate, which fetches the main camera afresh
 * and drops dead references before using the rest.
 */
#include "game/ui/LookAtCamera.h"

#include <algorithm>

#include "game/match/GameManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"

namespace game {
namespace {

// The target is the item's own position plus the camera's forward direction, so the item lines up
// with the view instead of pointing at the camera: with forward (0, 0, 1), an item at (5, 2, 10)
// looks at (5, 2, 11).
void FaceCamera(engine::Transform& item, const engine::Camera& camera) {
    const engine::Transform& view = camera.transform();
    item.LookAt(item.Position() + view.Forward(), view.Up());
}

}  // namespace

void LookAtCamera::RefreshBars() {
    _allPlayerProgressBars.clear();
    for (engine::GameObject* bar : engine::GameObject::FindGameObjectsWithTag(kProgressBarTag)) {
        engine::Transform* t = &bar->transform();
        const bool listed =
            std::any_of(_allPlayerProgressBars.begin(), _allPlayerProgressBars.end(),
                        [t](const engine::Ref<engine::Transform>& r) { return r.Get() == t; });
        if (!listed) _allPlayerProgressBars.emplace_back(t);
    }
}

engine::Camera* LookAtCamera::FindCamera() {
    engine::Camera* main = engine::Camera::Main();
    if (main != _mainCamera.Get()) _mainCamera = main;
    return main;
}

void LookAtCamera::OnEnable() {
    // The flag keeps a repeated enable from adding the handler a second time.
    if (subscribed_) return;
    GameManager::OnNewPlayer() += engine::Delegate<>::Bind<&LookAtCamera::RefreshBars>(this);
    subscribed_ = true;
}

void LookAtCamera::OnDisable() {
    if (!subscribed_) return;
    GameManager::OnNewPlayer() -= engine::Delegate<>::Bind<&LookAtCamera::RefreshBars>(this);
    subscribed_ = false;
}

void LookAtCamera::Start() {
    FindCamera();
    RefreshBars();
}

void LookAtCamera::LateUpdate() {
    const engine::Camera* camera = FindCamera();
    if (!camera) return;
    // This has to precede the loop, which dereferences the entries without a check.
    std::erase_if(_allPlayerProgressBars, [](const engine::Ref<engine::Transform>& r) { return !r; });
    for (const auto& bar : _allPlayerProgressBars)
        FaceCamera(*bar, *camera);
}

}  // namespace game
