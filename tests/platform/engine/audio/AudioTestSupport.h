#pragma once
// A world on the silent backend, clips whose arithmetic is exact, and the warning and error
// lines the module wrote.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/SilentAudioBackend.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

namespace audio_test {

// Collects the warning and error lines of the current world while alive.
class LogLines {
public:
    LogLines() {
        token_ = engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            if (line.level >= engine::LogLevel::Warning) lines.push_back(line.text);
        });
    }
    ~LogLines() { engine::CurrentLogSink()->Unsubscribe(token_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool Contains(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    int token_ = 0;
};

// A mono clip at 1000 Hz whose frame i holds i / 10000: frames and seconds convert exactly and
// the samples say where they came from.
inline std::shared_ptr<engine::AudioClip> Ramp(const std::string& name, float seconds, int frequency = 1000) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * static_cast<float>(frequency)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) / 10000.f;
    return engine::AudioClip::Create(name, std::move(samples), 1, frequency);
}

class SilentWorld : public ::testing::Test {
protected:
    SilentWorld() : world_({.name = "audio", .persistentSettings = false}), scope_(world_) {
        EXPECT_EQ(engine::AudioSystem::Use(engine::AudioBackendKind::Silent),
                  engine::AudioBackendKind::Silent);
        silent_ = engine::AudioSystem::Current().Silent();
    }

    engine::AudioSource& MakeSource(const std::string& name,
                                    std::shared_ptr<engine::AudioClip> clip = nullptr) {
        auto& source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }

    // Runs `frames` frames of `step` seconds each.
    void Run(int frames, float step = 0.25f) {
        for (int i = 0; i < frames; ++i)
            world_.Tick(step);
    }

    engine::World world_;
    engine::WorldScope scope_;
    engine::SilentAudioBackend* silent_ = nullptr;
    LogLines log_;
};

}  // namespace audio_test
