#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "game/combat/PlayerManager.h"
#include "game/combat/WeaponManager.h"
#include "game/common/BotIdentity.h"
#include "game/common/NetworkNames.h"
#include "game/common/Nickname.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/MapRoom.h"
#include "game/match/ScoreManager.h"
#include "game/ui/GuiManager.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// Degrees of yaw one unit of "Mouse X" turns the camera rig per frame (its sensitivity times
// its turn speed).
constexpr float kYawPerUnit = 7.5f;
// Degrees of pitch one unit of "Mouse Y" tilts the character's look per frame.
constexpr float kPitchPerUnit = 5.f;
constexpr float kChestHeight = 1.2f;   // metres above a character's feet
constexpr float kFireAngle = 4.f;      // degrees off target within which it fires
constexpr float kFireRange = 25.f;     // metres: further off, rifle rounds are wasted
constexpr float kKeepDistance = 8.f;   // metres: closer than this it stops walking in
constexpr float kRespawnAfter = 2.5f;  // seconds dead before the respawn button is pressed
constexpr float kStrafePeriod = 3.f;   // seconds of one strafe swing
constexpr float kDetourSeconds = 4.f;  // seconds of sliding one way along a cover

struct AutopilotState {
    bool installed = false;
    bool firing = false;
    bool switching = false;
    float deadFor = 0.f;
    float blockedFor = 0.f;
};
engine::WorldLocal<AutopilotState> g_autopilot;

float Yaw(const engine::Vector3& direction) {
    return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}

// The nearest other player's character or living bot.
engine::GameObject* NearestOpponent(const engine::GameObject& self) {
    engine::GameObject* best = nullptr;
    float bestDistance = 0.f;
    const auto consider = [&](engine::GameObject* other) {
        if (other == &self || !other->ActiveInHierarchy()) return;
        const float d = (other->transform().Position() - self.transform().Position()).Magnitude();
        if (!best || d < bestDistance) {
            best = other;
            bestDistance = d;
        }
    };
    for (engine::GameObject* other : engine::GameObject::FindGameObjectsWithTag(names::kPlayerTag))
        consider(other);
    for (engine::GameObject* bot : engine::GameObject::FindGameObjectsWithTag(std::string(aikit::BotTag))) {
        const aikit::CharacterHealth* health = IsBot(*bot) ? BotHealthOf(*bot) : nullptr;
        if (health && health->Health() > 0.f) consider(bot);
    }
    return best;
}

// Whether the camera's ray toward `aim` reaches `target` before anything else (the shooter's
// own colliders aside).
bool InSight(const engine::Vector3& eye, const engine::Vector3& aim, const engine::GameObject& self,
             const engine::GameObject& target) {
    const engine::Vector3 line = aim - eye;
    const float length = line.Magnitude();
    if (length < 1e-3f) return true;
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(eye, line / length, length + 1.f, engine::Physics::DefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
    std::sort(hits.begin(), hits.end(), [](const engine::RaycastHit& a, const engine::RaycastHit& b) {
        return a.distance < b.distance;
    });
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        const engine::Transform& t = hit.collider->transform();
        if (t.IsChildOf(self.transform())) continue;
        return t.IsChildOf(target.transform());
    }
    return false;
}

void Press(engine::VirtualButton& button, bool& held, bool hold) {
    if (hold == held) return;
    held = hold;
    if (hold)
        button.Pressed();
    else
        button.Released();
}

void Drive() {
    AutopilotState& s = g_autopilot.Get();
    engine::VirtualAxis& horizontal = engine::Input::Axis("Horizontal");
    engine::VirtualAxis& vertical = engine::Input::Axis("Vertical");
    engine::VirtualAxis& look = engine::Input::Axis("Mouse X");
    engine::VirtualAxis& pitch = engine::Input::Axis("Mouse Y");
    engine::VirtualButton& fire = engine::Input::Button("Fire");
    engine::VirtualButton& next = engine::Input::Button("NextWeapon");
    const float dt = engine::Time::DeltaTime();

    GameManager* manager = GameManager::Instance();
    engine::GameObject* self = manager ? manager->player.Get() : nullptr;
    const PlayerManager* body = self ? self->GetComponent<PlayerManager>() : nullptr;
    engine::GameObject* target = self ? NearestOpponent(*self) : nullptr;
    engine::Camera* camera = engine::Camera::Main();
    if (!self || !body || body->IsDead() || !target || !camera) {
        horizontal.Update(0.f);
        vertical.Update(0.f);
        look.Update(self && !target ? 0.3f : 0.f);  // alone: look around
        pitch.Update(0.f);
        Press(fire, s.firing, false);
        Press(next, s.switching, false);
        if (body && body->IsDead()) {
            s.deadFor += dt;
            if (s.deadFor >= kRespawnAfter)
                if (GuiManager* gui = GuiManager::Instance()) gui->OnClickRespawnButton();
        }
        return;
    }
    s.deadFor = 0.f;

    // Aimed from the camera, which sits behind the shoulder: its ray decides what is hit.
    const engine::Vector3 eye = camera->transform().Position();
    const engine::Vector3 forward = camera->transform().Forward();
    const engine::Vector3 chest = target->transform().Position() + engine::Vector3{0.f, kChestHeight, 0.f};
    const engine::Vector3 toTarget = chest - eye;
    const float flat = std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);
    const engine::Vector3 between = target->transform().Position() - self->transform().Position();
    const float distance = std::sqrt(between.x * between.x + between.z * between.z);
    const float error = engine::Mathf::DeltaAngle(Yaw(forward), Yaw(toTarget));
    // Half the error per frame: the rig smooths its turn, a full correction overshoots.
    look.Update(engine::Mathf::Clamp(0.5f * error / kYawPerUnit, -1.f, 1.f));
    // Pitch counts positive downward, as the character's look angle does.
    const float pitchNow = -std::asin(engine::Mathf::Clamp(forward.y, -1.f, 1.f)) * engine::Mathf::Rad2Deg;
    const float pitchWanted = std::atan2(-toTarget.y, flat) * engine::Mathf::Rad2Deg;
    pitch.Update(engine::Mathf::Clamp(-0.5f * (pitchWanted - pitchNow) / kPitchPerUnit, -1.f, 1.f));

    const bool visible = InSight(eye, chest, *self, *target);
    const float strafe = std::sin(engine::Time::GameTime() * 2.f * engine::Mathf::PI / kStrafePeriod);
    if (visible) {
        s.blockedFor = 0.f;
        const bool close = distance <= kKeepDistance;
        horizontal.Update((close ? 0.3f : 0.6f) * strafe);
        vertical.Update(close ? 0.f : 1.f);
    } else {
        // Something stands between them: walk in while sliding along it, one way for a while,
        // then the other.
        s.blockedFor += dt;
        const bool left = static_cast<int>(s.blockedFor / kDetourSeconds) % 2 == 1;
        horizontal.Update(left ? -1.f : 1.f);
        vertical.Update(0.7f);
    }

    // An emptied weapon leaves the gravity gun in the hands: take the next one (a press on one
    // frame, the release on the next).
    const WeaponManager* weapons = self->GetComponent<WeaponManager>();
    const bool unarmed = weapons && weapons->current_weapon() == WeaponManager::kGravityGun;
    Press(next, s.switching, unarmed && !s.switching);
    // Lined up when the body (half a metre either side) is under the crosshair.
    const float tolerance = std::max(kFireAngle, std::atan2(0.5f, distance) * engine::Mathf::Rad2Deg);
    Press(fire, s.firing, visible && !unarmed && std::fabs(error) < tolerance && distance < kFireRange);
}

}  // namespace

void StartAutopilot() {
    AutopilotState& s = g_autopilot.Get();
    if (s.installed) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    s.installed = true;
    world->AddStageHook(engine::FrameStage::Routines, [] { Drive(); });
}

int RunAutopilotMatch(engine::World& host, const AutopilotMatchOptions& options) {
    net::Address server = options.server;
    std::string appVersion;
    {
        engine::WorldScope scope(host);
        SetMapRoomBots(options.bots);  // whichever player creates the room asks for them
        if (server.host.empty()) {
            const net::RoomServer* embedded = net::NetworkClient::Current().EmbeddedServer();
            if (!embedded) {
                engine::Log::Error("autopilot: the host world runs no embedded room server");
                return 1;
            }
            server = {"127.0.0.1", embedded->Port()};
        }
        appVersion = net::NetworkClient::Current().Client().AppVersion();
        StartAutopilot();
    }
    const auto stopped = [&options] { return options.stopRequested && options.stopRequested(); };

    engine::World guest({.name = "autopilot guest", .persistentSettings = false});
    {
        engine::WorldScope scope(guest);
        engine::AudioSystem::Use(engine::AudioBackendKind::Silent);  // one player's sound is enough
        RegisterContent();
        engine::Settings::Store().SetString(kNicknameSetting, options.opponentNickname);
        net::NetworkSettings settings;
        settings.appVersion = appVersion;
        settings.nickname = LocalNickname();
        settings.server = server;
        if (!net::NetworkClient::Current().Connect(settings)) {
            engine::Log::Error("autopilot: the second player could not connect");
            return 1;
        }
        SetMapRoomBots(options.bots);
        PlayMapInRoom(options.map);
        StartAutopilot();
        // The opponent is a prop of the match: its world runs without the framework (so its respawn
        // finds no ads manager) and would repeat the host's lines; the host's console speaks for both.
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
    }

    const auto kills = [] {
        int total = 0;
        for (const ScoreLine& line : ScoreManager::OrderedScores())
            total += line.kills;
        return total;
    };
    const int frames = static_cast<int>(options.seconds / options.frameSeconds);
    bool started = false;
    // The match keeps to the clock: both players talk to a room server over the network, which
    // limits what a client may send per second, and a match run faster than time would have them
    // send as no real player does (refused, then disconnected).
    const auto begin = std::chrono::steady_clock::now();
    const auto frameTime = std::chrono::duration<double>(options.frameSeconds);
    for (int frame = 0; frame < frames && !stopped(); ++frame) {
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  frameTime * frame));
        host.Tick(options.frameSeconds);
        guest.Tick(options.frameSeconds);
        if (host.QuitRequested()) break;
        const bool playing = [&] {
            engine::WorldScope scope(host);
            return GameManager::Instance() && GameManager::Instance()->player;
        }();
        if (playing && !started) {
            started = true;
            std::printf("autopilot: the match on %s has started\n", options.map.c_str());
            std::fflush(stdout);
        }
        if (started) {
            engine::WorldScope scope(host);
            if (kills() >= options.killsToEnd) break;
        }
    }

    engine::WorldScope scope(host);
    if (!started) {
        if (!stopped()) engine::Log::Error("autopilot: the match did not start");
        engine::WorldScope guestScope(guest);
        net::NetworkClient::Current().Disconnect();
        return stopped() ? 0 : 1;
    }
    std::printf("%-20s %6s %6s\n", "Player", "Kills", "Deaths");
    for (const ScoreLine& line : ScoreManager::OrderedScores())
        std::printf("%-20s %6d %6d\n", SanitizeNickname(line.nickname).c_str(), line.kills, line.deaths);
    std::fflush(stdout);
    {
        engine::WorldScope guestScope(guest);
        net::NetworkClient::Current().Disconnect();
    }
    return 0;
}

}  // namespace game
