#pragma once
// LookAtCamera: turns every object tagged "ProgressBar" to face the main camera, each frame.
// The list holds each live bar once; it is rebuilt from the tag at start and on every new-player
// event, and the main camera is found again whenever the one held is gone or no longer main.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class LookAtCamera : public engine::Component {
public:
    static constexpr const char* kProgressBarTag = "ProgressBar";

    std::vector<engine::Ref<engine::Transform>> _allPlayerProgressBars;
    engine::Ref<engine::Camera> _mainCamera;

    // Rebuilds the list from the tagged objects (each once).
    void RefreshBars();

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Camera* FindCamera();
    bool subscribed_ = false;
};

}  // namespace game
