#pragma once
// Shared pieces of the scene tests: a world fixture that collects error lines, and a component
// that writes its lifecycle calls (with what it saw in Awake) into a trace.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"

namespace scenetest {

using Trace = std::vector<std::string>;

// Writes "<label>.<callback>" into the trace. Awake also notes the active scene's name and how
// many children its object has at that moment: "<label>.Awake@<scene>/<children>".
class Probe : public engine::Component {
public:
    Probe(Trace* trace, std::string label) : trace_(trace), label_(std::move(label)) {}

    void Awake() override {
        trace_->push_back(label_ + ".Awake@" + engine::SceneManager::GetActiveScene().Name() + "/" +
                          std::to_string(transform().ChildCount()));
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Extra checks a test makes in Awake.
    std::function<void(Probe&)> onAwake;

private:
    void Note(const char* what) { trace_->push_back(label_ + "." + what); }
    Trace* trace_;
    std::string label_;
};

class WorldFixture : public testing::Test {
protected:
    WorldFixture() {
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
        engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
            if (l.level == engine::LogLevel::Warning) warnings.push_back(l.text);
        });
    }

    // One frame of 0.1 s each.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.1f);
    }

    // True when some error line contains `part`.
    bool ErrorMentions(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared before the world: components write here while the world is torn down.
    Trace trace;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    engine::World world{{.name = "scenes", .persistentSettings = false}};
    engine::WorldScope scope{world};
};

}  // namespace scenetest
