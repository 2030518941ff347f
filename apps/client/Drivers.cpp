/*
 * Plays the scripted side of a run, frame by frame, through the engine's input feed and the game's
 * autopilot calls. Drivers::BeforeFrame takes a frame number and fires what is due, in a fixed
 * order: death and respawn, scripted input, boarding, visits, explosions, building, scene switch.
 * Some steps act on one exact frame. Others start at their frame and try again until the game
 * accepts them, with a flag or a filled `until` marking them done. Screenshot is separate: it
 * decides when the picture is requested and whether the loop draws one more frame for it.
 */
#include "apps/client/Drivers.h"

#include <utility>

#include "framework/scenes/SceneLoaderBase.h"
#include "game/autopilot/Game.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"

namespace client {
namespace {

// How far from the local character --explode-frame sets off props.
constexpr float kExplodeReach = 30.f;  // metres

// Keeps no state: each entry is compared with `frame` alone, so a skipped frame number would lose
// its press or release. Board and Visit entries match no branch here, because BeforeFrame retries
// them itself.
void RunScripted(const std::vector<Scripted>& script, int frame) {
    for (const Scripted& s : script) {
        if (s.kind == Scripted::Kind::Button) {
            if (frame == s.frame) engine::InputFeed::SetButtonDown(s.payload);
            if (frame == s.frame + 1) engine::InputFeed::SetButtonUp(s.payload);
        } else if (s.kind == Scripted::Kind::Click) {
            // Script points count down from the top, the feed counts up from the bottom: at a
            // height of 720, y 100 becomes 620.
            const engine::Vector2 feed{s.point.x, static_cast<float>(engine::Screen::Height()) - s.point.y};
            // The pointer arrives one frame before the button goes down. A click at 300 moves at
            // 299 and 300, presses at 300 and releases at 301.
            if (frame == s.frame - 1 || frame == s.frame) engine::InputFeed::SetMousePosition(feed);
            if (frame == s.frame) engine::InputFeed::MouseButtonDown(0);
            if (frame == s.frame + 1) engine::InputFeed::MouseButtonUp(0);
        } else if (s.kind == Scripted::Kind::Hold) {
            if (frame == s.frame) engine::InputFeed::KeyDown(s.key);
            if (frame == s.until) engine::InputFeed::KeyUp(s.key);
        } else if (s.kind == Scripted::Kind::Mouse && frame == s.frame) {
            engine::InputFeed::AddMouseDelta(s.point);
        } else if (s.kind == Scripted::Kind::Text && frame == s.frame) {
            engine::InputFeed::AddText(s.payload);
        }
    }
}

}  // namespace

Drivers::Drivers(const Options& options)
    : script_(options.script),
      killFrame_(options.killFrame),
      explodeFrame_(options.explodeFrame),
      buildHouseFrame_(options.buildHouseFrame),
      watchBuildsFrame_(options.watchBuildsFrame),
      switchScene_(options.switchScene),
      switchFrame_(options.switchFrame) {}

void Drivers::BeforeFrame(int frame) {
    if (killFrame_ > 0 && frame >= killFrame_) DriveRespawn();
    RunScripted(script_, frame);
    for (Scripted& s : script_) {
        // For Board and Visit, `until` is no end frame but a done mark, with 0 meaning still to
        // do.
        if (s.kind != Scripted::Kind::Board || frame < s.frame || s.until != 0) continue;
        if (game::BoardVehicle(s.payload)) {
            engine::Log::Info("client: the local player drives '" + s.payload + "'");
            // The + 1 keeps the mark nonzero even when this succeeds in frame 0.
            s.until = frame + 1;  // boarded: done
        }
    }
    for (Scripted& s : script_) {
        if (s.kind != Scripted::Kind::Visit || frame < s.frame || s.until != 0) continue;
        if (game::StandBefore(s.payload)) {
            engine::Log::Info("client: the local character stands before '" + s.payload + "'");
            s.until = frame + 1;  // there: done
        }
    }
    if (explodeFrame_ > 0 && frame >= explodeFrame_ && !detonated_) {
        // An empty result means try again next frame; a count of 0 is still a result and ends the
        // attempts.
        if (const std::optional<int> count = game::DetonatePropsNearLocalCharacter(kExplodeReach)) {
            engine::Log::Info("client: set off " + std::to_string(*count) + " exploding props");
            detonated_ = true;
        }
    }
    // Called once per frame until it returns true, so the house goes up over several frames.
    if (buildHouseFrame_ > 0 && frame >= buildHouseFrame_ && !built_) built_ = game::BuildHouseStep();
    if (watchBuildsFrame_ > 0 && frame >= watchBuildsFrame_ && !watching_ && game::WatchBuilds()) {
        engine::Log::Info("client: the local character watches the building site");
        watching_ = true;
    }
    if (!switchScene_.empty() && frame == switchFrame_) {
        engine::Log::Info("client: switching to scene '" + switchScene_ + "'");
        Korvi::SceneManagement::SceneLoaderBase::SwitchToScene(switchScene_);
    }
}

// One death of the local character, then one press of the respawn button once the HUD unlocks it.
void Drivers::DriveRespawn() {
    if (respawnPressed_) return;
    if (!killed_) {
        if (!game::LocalCharacterAlive()) return;
        engine::Log::Info("client: killing the local character");
        game::KillLocalCharacter();
        killed_ = true;
        // The press waits for a later call, when RespawnUnlocked is asked.
        return;
    }
    if (!game::RespawnUnlocked()) return;
    engine::Log::Info("client: pressing the respawn button");
    game::PressRespawn();
    respawnPressed_ = true;
}

Screenshot::Screenshot(std::string file, int frames) : file_(std::move(file)), frames_(frames) {}

bool Screenshot::BeforeFrame(int frame, bool ending, bool closing) {
    if (ending) {
        // The first ending call without a picture requests one and lets a last frame run; the next
        // finds requested_ set and stops. A closing window gets no extra frame.
        if (file_.empty() || requested_ || closing) return false;
        Request();
    } else if (!file_.empty() && frames_ > 0 && frame == frames_ - 1) {
        // Frames count from 0, so with 300 frames the request falls in frame 299.
        Request();
    }
    return true;
}

void Screenshot::Request() {
    requested_ = true;
    engine::RenderSystem::RequestScreenshot(file_, [written = written_](bool ok) { *written = ok; });
}

}  // namespace client
