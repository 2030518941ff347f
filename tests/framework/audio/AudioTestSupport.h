#pragma once
// The audio framework's test world: the framework fixture (fresh resources and store, captured
// log) on a chosen sound backend, the game's scene list for transitions, and clips whose
// lengths are exact.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/AudioStream.h"
#include "framework/core/KorviDebug.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "tests/framework/core/FrameworkTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace audiotest {

using Korvi::Audio::AudioControllerBase;
using Korvi::Audio::AudioHandler;
using Korvi::Audio::AudioStreamContainer;
using Korvi::Audio::ClipList;
using Korvi::Audio::PlayingSound;

// This machine has no sound card: OpenAL's null output stands in for a device. Set before OpenAL
// reads its configuration (its first call).
inline const int kNullDriver = ::setenv("ALSOFT_DRIVERS", "null", 1);

// A silent mono clip of exactly `seconds` at the rate the backend mixes at.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    const int rate = engine::AudioTunables::kLoopbackSampleRate;
    return engine::AudioClip::Create(
        name, std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.25f), 1, rate);
}

// What a sound reported, in order ("stop", "complete").
struct Ends {
    std::vector<std::string> order;
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : order)
            n += e == what;
        return n;
    }
    Korvi::Action Stop() {
        return [this] { order.push_back("stop"); };
    }
    Korvi::Action Complete() {
        return [this] { order.push_back("complete"); };
    }
};

class AudioWorld : public fwtest::WorldFixture {
protected:
    explicit AudioWorld(engine::AudioBackendKind kind = engine::AudioBackendKind::Silent) {
        (void)kNullDriver;
        kind_ = engine::AudioSystem::Use(kind);
        game::support::RegisterGameScenePlaceholders();
        engine::SceneManager::LoadScene("MainMenu");
        engine::SceneManager::RunPendingLoads();
    }

    // Frames of `dt` for `seconds` in all.
    void RunFor(float seconds, float dt = 0.01f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        Tick(dt, frames);
    }
    // Frames until `done`; the seconds it took (fails after `limit`).
    float RunUntil(const std::function<bool()>& done, float dt = 0.01f, float limit = 20.f) {
        float t = 0.f;
        while (!done()) {
            if (t > limit) {
                ADD_FAILURE() << "not within " << limit << " s";
                break;
            }
            Tick(dt);
            t += dt;
        }
        return t;
    }
    static AudioStreamContainer& Group(int index) { return *AudioControllerBase::GetGroup(index); }

    engine::AudioBackendKind kind_ = engine::AudioBackendKind::Silent;
};

}  // namespace audiotest
