/*
 * Gives scene objects a per-frame turn, a delayed destruction and a self-disabling error notice.
 * It also keeps one audio callback per world: SetHandler fills the slot and
 * ChangeHandleTimeScaleForAudio calls whatever it holds.
 */
#include "framework/core/UtilityComponents.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct AudioBridge {
    std::function<void(bool)> handler;
};
engine::WorldLocal<AudioBridge> g_audio;
}  // namespace

void EndlessRotation::Update() {
    engine::Transform& t = transform();
    // No frame time enters the step, so the turning rate follows the frame rate: 1 degree a frame
    // is 60 degrees a second at 60 frames.
    t.SetLocalRotation(t.LocalRotation() * engine::Quaternion::Euler(speed));
}

void DestroyWithDelay::OnStart() {
    engine::Destroy(&gameObject(), seconds);
}

void ObsoletedTemplateComponent::Start() {
    engine::Log::Error("Game object " + gameObject().Name() + " on scene " +
                       engine::SceneManager::GetActiveScene().Name() + " are obsoleted: " + comment);
    gameObject().SetActive(false);
}

void AudioCoreBridge::ChangeHandleTimeScaleForAudio(bool handle) {
    try {
        // Until SetHandler has run the slot is empty, and the request is dropped, not remembered
        // for a later handler.
        if (const auto& handler = g_audio->handler) handler(handle);
    } catch (...) {
        // Audio pacing is a nicety; a failing audio module must not break the caller.
    }
}

void AudioCoreBridge::SetHandler(std::function<void(bool)> handler) {
    g_audio->handler = std::move(handler);
}

}  // namespace Korvi
