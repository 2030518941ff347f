/*
 * Extends the engine's sample scene with a free-look camera, a listener and a click sound.
 * Registration only stores BuildSample under the scene's name; the objects are made when the scene
 * manager runs the builder for a load.
 */
#include "apps/client/SampleScene.h"

#include "apps/client/FreeLookCamera.h"
#include "apps/client/Options.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/SampleScene.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/Button.h"

namespace client {
namespace {

void BuildSample() {
    engine::SampleScene scene = engine::SampleScene::Build();
    engine::Camera* camera = scene.camera.Get();
    if (!camera) return;
    engine::GameObject& eye = camera->gameObject();
    eye.AddComponent<FreeLookCamera>();
    eye.AddComponent<engine::AudioListener>();
    // The button clicks audibly (the sound is generated at build time; silence without it).
    auto& speaker = eye.AddComponent<engine::AudioSource>();
    // Without the clip or the button no handler is added, and the speaker stays idle.
    if (auto click = engine::AudioClip::Load("Sounds/Click"); click && scene.button) {
        // The handler can outlive the speaker, so it keeps a Ref and asks it again at each click
        // instead of holding a bare pointer.
        engine::Ref<engine::AudioSource> source(&speaker);
        scene.button->onClick += engine::Delegate<>::Keyed(
            &speaker,
            [source, click] {
                if (engine::AudioSource* s = source.Get()) s->PlayOneShot(click);
            },
            &speaker);
    }
}

}  // namespace

void RegisterSampleScene() {
    engine::SceneManager::RegisterScene(kSampleScene, BuildSample);
}

}  // namespace client
