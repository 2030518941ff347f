/*
 * Forwards start-up choices to the game's own modules and lets a caller act on the running match
 * through the local character. The start-up calls hand over a seed, content, nickname, first
 * scene, bot count and lobby server; nothing is kept here between calls. The match calls look up
 * the character, its health or the HUD afresh each time through two small lookups, so they give a
 * null, false or empty result when there is no match. Placing a character moves its body, its
 * controller's facing and its camera rig together, so that the three agree from the same frame.
 */
#include "game/autopilot/Game.h"
#include "game/autopilot/Standing.h"

#include <cmath>

#include "game/bots/EnemySpawner.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/common/MyUtils.h"
#include "game/common/NetworkNames.h"
#include "game/common/Nickname.h"
#include "game/common/Scenes.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/MapRoom.h"
#include "game/menus/LobbyConnection.h"
#include "game/player/FreeLookCam.h"
#include "game/player/PlayerMyController.h"
#include "game/ui/GameSceneOffers.h"
#include "game/ui/GuiManager.h"
#include "game/vehicles/VehicleSeat.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/ui/Button.h"
#include "platform/net/protocol/Nickname.h"

namespace game {
namespace {

engine::GameObject* LocalCharacter() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->player.Get() : nullptr;
}

// Null in three cases that callers need not tell apart: no character, a character without a
// PlayerManager, or a dead one.
PlayerManager* LivingLocalHealth() {
    engine::GameObject* character = LocalCharacter();
    PlayerManager* health = character ? character->GetComponent<PlayerManager>() : nullptr;
    return health && !health->IsDead() ? health : nullptr;
}

GuiManager* HudWithRespawnUnlocked() {
    GuiManager* gui = GuiManager::Instance();
    return gui && gui->respawn_button && gui->respawn_button->IsInteractable() ? gui : nullptr;
}

}  // namespace

void SeedRandomness(std::uint64_t seed) {
    MyUtils::Rng().Seed(seed);
}

std::vector<GameScene> GameScenes() {
    std::vector<GameScene> scenes;
    for (const Korvi::NamedScene& scene : Korvi::kSceneList)
        if (scene.value != Korvi::Scenes::None) scenes.push_back({static_cast<int>(scene.value), scene.name});
    return scenes;
}

std::vector<std::string> PlayableScenes() {
    std::vector<std::string> scenes;
    // Two passes over the same list put the main menu and level choice ahead of the maps, wherever
    // they stand in kSceneList; within each pass the list's order is kept.
    for (const Korvi::NamedScene& scene : Korvi::kSceneList)
        if (scene.value == Korvi::Scenes::MainMenu || scene.value == Korvi::Scenes::ChoosedMap)
            scenes.emplace_back(scene.name);
    for (const Korvi::NamedScene& scene : Korvi::kSceneList)
        if (IsMapScene(scene.name)) scenes.emplace_back(scene.name);
    return scenes;
}

void RegisterGame() {
    RegisterContent();
    LinkGameHooks();
}

std::string NicknameProblem(std::string_view given) {
    // Length is counted in code points on the raw text, markup included, and is tested first:
    // "<b></b>" counts as 7 characters even though none of them would show.
    const std::size_t length = net::CodePointCount(given);
    if (length > kMaxNicknameLength)
        return "a nickname has at most " + std::to_string(kMaxNicknameLength) + " characters (got " +
               std::to_string(length) + ")";
    if (!IsAcceptableNickname(given))
        return "a nickname needs at least one letter once markup (<...>) and control characters are taken "
               "out";
    return {};
}

std::string SettleNickname(const std::optional<std::string>& given) {
    // StoreNickname both tests and stores, so a refused name falls back to LocalNickname just as a
    // missing one does.
    if (!given || !StoreNickname(*given)) return LocalNickname();
    return SanitizeNickname(*given);
}

std::string ArrangeFirstScene(const std::string& scene) {
    if (!IsMapScene(scene)) return scene;
    // The map has to be handed over here, because the returned scene name no longer says which map
    // was asked for.
    PlayMapInRoom(scene, names::kChoosedMap);
    return names::kChoosedMap;
}

static_assert(kMaxRoomBots == bots::EnemySpawner::kMaxBots, "the option offers what the spawner keeps");

void SetStraightIntoMapBots(int bots) {
    SetMapRoomBots(bots);
}

void SetLobbyServer(const net::NetworkSettings& settings) {
    SetLobbyConnection(settings);
}

bool LocalCharacterAlive() {
    return LivingLocalHealth() != nullptr;
}

void KillLocalCharacter() {
    // Damage equal to the remaining hit points, so the death goes through the normal damage path
    // with the explosion as its killer.
    if (PlayerManager* health = LivingLocalHealth())
        health->TakeDamage(health->current_hp, PlayerManager::kExplosionKiller);
}

bool RespawnUnlocked() {
    return HudWithRespawnUnlocked() != nullptr;
}

void PressRespawn() {
    if (GuiManager* gui = HudWithRespawnUnlocked()) gui->OnClickRespawnButton();
}

std::optional<int> DetonatePropsNearLocalCharacter(float reach) {
    const engine::GameObject* character = LocalCharacter();
    // No character gives nullopt, while a character with no exploding prop in reach gives 0. A
    // prop at exactly `reach` is included.
    if (!character) return std::nullopt;
    int count = 0;
    for (Prop* prop : engine::FindObjectsOfType<Prop>()) {
        if (prop->prop_type != PropType::Explode) continue;
        if (engine::Vector3::Distance(prop->transform().Position(), character->transform().Position()) >
            reach)
            continue;
        prop->TakeDamageProp();
        ++count;
    }
    return count;
}

void StandFacing(engine::GameObject& character, PlayerMyController& controller, engine::Vector3 at,
                 engine::Vector3 forward) {
    // Yaw is measured from +z toward +x: a forward of (1, 0, 0) gives 90 degrees.
    const float yaw = std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;
    // The caller's height is replaced by the character's own, which the rig then shares.
    at.y = character.transform().Position().y;
    character.transform().SetPosition(at);
    character.transform().SetEulerAngles({0.f, yaw, 0.f});
    controller.rotateDirection_current = forward;  // the facing it turns from
    engine::GameObject* rig = controller.cameraRig.Get();
    if (FreeLookCam* look = rig ? rig->GetComponent<FreeLookCam>() : nullptr) {
        // The rig's stored angle is set along with its rotation; with only one of them changed,
        // the two would disagree about where the camera looks.
        look->lookAngle = yaw;
        rig->transform().SetPosition(at);
        rig->transform().SetEulerAngles({0.f, yaw, 0.f});
    }
}

bool StandBefore(std::string_view name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    engine::GameObject* character = LocalCharacter();
    PlayerMyController* controller = character ? character->GetComponent<PlayerMyController>() : nullptr;
    if (!object || !controller) return false;
    engine::Vector3 forward = object->transform().Forward();
    // Flattened before normalising, so that the stand-off distance is measured along the ground
    // even when the object is tilted.
    forward.y = 0.f;
    forward = forward.Normalized();
    // The camera looks over the right shoulder: the character stands that much to the left.
    engine::GameObject* rig = controller->cameraRig.Get();
    FreeLookCam* look = rig ? rig->GetComponent<FreeLookCam>() : nullptr;
    const float side = look && look->pivot ? look->pivot->LocalPosition().x : 0.f;
    // Forward turned a quarter to the right: (0, 0, 1) gives (1, 0, 0). With the object at x 10, z
    // 20 and a pivot offset of 0.5, the character stands at x 9.5, z 16.
    const engine::Vector3 right{forward.z, 0.f, -forward.x};
    StandFacing(*character, *controller,
                object->transform().Position() - forward * kStandBeforeDistance - right * side, forward);
    return true;
}

bool BoardVehicle(std::string_view name) {
    engine::GameObject* vehicle = engine::GameObject::Find(name);
    VehicleSeat* seat = vehicle ? vehicle->GetComponent<VehicleSeat>() : nullptr;
    if (!seat) return false;
    if (seat->canDrive) return true;
    engine::GameObject* character = LocalCharacter();
    // While the seat is taken or a request is pending, the character is left where it is and a
    // later call tries again.
    if (!character || seat->occupied || seat->IsRequesting()) return false;
    // The seat already has this character as its current player, so it can get in; until then each
    // call puts the character back at the door.
    if (seat->curPlayer.Get() == character) {
        seat->GetIn();
        return seat->canDrive;
    }
    // Where the seat would let a driver out is beside its door, inside the entry zone.
    engine::Vector3 door;
    if (seat->ExitPosition(door)) character->transform().SetPosition(door);
    return false;
}

}  // namespace game
