#pragma once
// Shared pieces of the scene-management tests: a world with the placeholder build list, the
// SceneLoader channel on, and a trace that records, in order, what a transition did.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/DefaultFadeScreen.h"
#include "framework/scenes/LoadableObject.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/ServiceFade.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "tests/framework/core/FrameworkTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace scenetest {

namespace SM = Korvi::SceneManagement;

// What happened, in order, with the frame it happened in.
struct Trace {
    std::vector<std::string> steps;
    std::vector<int> frames;
    void Add(std::string step) {
        steps.push_back(std::move(step));
        frames.push_back(engine::Time::FrameCount());
    }
    int FrameOf(const std::string& step) const {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == step) return frames[i];
        return -1;
    }
    int Count(const std::string& step) const {
        int n = 0;
        for (const auto& s : steps)
            n += s == step;
        return n;
    }
};

// A fade receiver that writes "darkening" and "visible" into a trace.
class TraceReceiver final : public SM::IFadeCallbackReceiver {
public:
    explicit TraceReceiver(Trace& trace) : trace_(trace) {}
    void OnScreenBeganToGetDark() override { trace_.Add("darkening"); }
    void OnScreenBecameFullyVisible() override { trace_.Add("visible"); }

private:
    Trace& trace_;
};

// An offer that records being asked ("offer:<priority>") and answers what it is told; with a
// redirect it sets the transition's target first.
class ScriptedOffer final : public SM::ISceneOffer {
public:
    ScriptedOffer(Trace& trace, int priority, SM::OfferReply reply = SM::OfferReply::Skipped,
                  std::string redirect = {})
        : trace_(trace), priority_(priority), reply_(reply), redirect_(std::move(redirect)) {}

    bool IsEmpty() override { return false; }
    bool IsValid() override { return true; }
    int priority() override { return priority_; }
    SM::OfferReply TryShow(const std::string& current, const std::string& target) override {
        trace_.Add("offer:" + std::to_string(priority_));
        lastCurrent = current;
        lastTarget = target;
        if (onShow) onShow();
        if (!redirect_.empty()) SM::SceneLoaderBase::SetTargetScene(redirect_);
        return reply_;
    }
    SM::SceneList ScenesList() override { return std::vector<std::string>{}; }
    std::string OfferScene() override { return offerScene; }

    std::function<void()> onShow;
    std::string offerScene;
    std::string lastCurrent;
    std::string lastTarget;

private:
    Trace& trace_;
    int priority_;
    SM::OfferReply reply_;
    std::string redirect_;
};

// A routine that records its first step, then waits `frames` frames.
inline engine::Routine TracedWork(Trace* trace, std::string name, int frames) {
    trace->Add(name);
    for (int i = 0; i < frames; ++i)
        co_yield engine::Wait::NextFrame();
}

class SceneFixture : public fwtest::WorldFixture {
protected:
    SceneFixture() {
        game::support::RegisterGameScenePlaceholders();
        Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::SceneLoader, true);
    }

    // Loads a build scene at once (outside any frame), as the engine's start-up does.
    static void StartIn(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        engine::SceneManager::RunPendingLoads();
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().Name(); }

    // Frames until the loader is idle and no fade runs; fails the test after `maxFrames`.
    int RunUntilIdle(float dt = 0.05f, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!SM::SceneLoaderBase::IsLoadingLevel() && !SM::ServiceFade::IsFading() && i > 0) return i;
            Tick(dt);
        }
        ADD_FAILURE() << "the loader did not become idle in " << maxFrames << " frames";
        return maxFrames;
    }
    // Frames until `done` holds; fails after `maxFrames`.
    int RunUntil(const std::function<bool()>& done, float dt = 0.05f, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            Tick(dt);
        }
        ADD_FAILURE() << "the condition did not hold in " << maxFrames << " frames";
        return maxFrames;
    }
};

}  // namespace scenetest
