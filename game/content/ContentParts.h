#pragma once
// Builders of the content, one per file; RegisterContent wires them up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {
class AnimatedRig;
class BoxCollider;
class GameObject;
class Material;
}  // namespace engine

namespace game {
class GuiManager;
}

namespace game::content {

// A primitive of `material` under `parent`, for looks only: it has no collider (the template's own
// colliders decide what touches it and what shots hit).
engine::GameObject& ModelPart(engine::GameObject& parent, engine::PrimitiveType type, const char* name,
                              engine::Vector3 position, engine::Vector3 scale,
                              const std::shared_ptr<engine::Material>& material);

// The world's material `name`, made with `color` the first time it is asked for.
std::shared_ptr<engine::Material> Paint(const char* name, engine::Color color);
// A child of a template's object at the local `position`.
engine::GameObject& Child(engine::GameObject& parent, const char* name, engine::Vector3 position);
// A box collider on `o`, centred at `centre` (local), `size` metres.
engine::BoxCollider& Box(engine::GameObject& o, engine::Vector3 centre, engine::Vector3 size,
                         bool trigger = false);

// A character of the given colours; every skin is one of these. `style` picks the skin's gear and
// build (0 rifleman, 1 desert scout, 2 heavy trooper).
void BuildCharacter(engine::GameObject& root, engine::Color body, engine::Color limbs, int style = 0);
// The rigid parts of a character under a new "Model" child of `root` (Hips, Spine, Head, upper and
// lower arms and legs, hands) dressed as `style` (the skins 0 to 2; 3 and 4 the bots' soldier and
// gunner), which the animation clips fit. Returns the "WeaponHolder" on the spine.
engine::GameObject& BuildCharacterBody(engine::GameObject& root, engine::Color body, engine::Color limbs,
                                       engine::Color accent, int style);
// The animation controller on a character's root, with every parameter its states read declared
// on the root's Animator (made when missing).
engine::AnimatedRig& AttachCharacterAnimation(engine::GameObject& root);
void BuildPlayerCanvas(engine::GameObject& root);
void BuildChatAudio(engine::GameObject& root);
void BuildCrate(engine::GameObject& root);
void BuildDesert();

// ----- combat content, each in its own file -----
// Weapons.cpp: the WeaponManager on the character root and the weapon objects under
// Model/WeaponHolder; the weapon parts of the HUD; the hit effects.
void AttachWeapons(engine::GameObject& character);
void AttachWeaponHud(engine::GameObject& canvas);
void RegisterWeaponTemplates();
// Health.cpp: the floating health bar and name label of a character; "Bonus" and "HPBox";
// the bonus manager and its points on a map's match-manager object.
void AttachHealth(engine::GameObject& character);
void RegisterHealthTemplates();
void AddBonusPoints(engine::GameObject& managerObject, const std::vector<engine::Vector3>& points,
                    int maxCount);
void PlaceHPBox(engine::Vector3 position);
// Props.cpp: "Rocket", "GrenadeLauncherAmmo", the props ("Crate", "Barrel", "ExplosiveBarrel",
// "Cone") and "Explosion1"; PlaceProp puts a prop into the map being built as a scene object.
void RegisterPropTemplates();
void PlaceProp(const std::string& name, engine::Vector3 position, float yaw);

// Bots.cpp: the bot templates, the bots' spawn effect and their remote calls.
inline constexpr const char* kBotSoldier = "EnemySoldier";
inline constexpr const char* kBotGunner = "EnemyGunner";
inline constexpr const char* kBotSpawnEffect = "EnemySpawnEffect";
const std::vector<std::string>& BotTemplates();
void RegisterBotTemplates();

// Helicopter.cpp: the helicopter template, one helicopter placed in the map being built as a
// scene object with the given scene view id, and the helicopter's control panel on the HUD's
// "Heli Controls".
inline constexpr const char* kHelicopterTemplate = "Helicopter";
void RegisterHelicopterTemplate();
engine::GameObject* PlaceHelicopter(engine::Vector3 position, float yaw, std::int32_t sceneViewId);
void AttachHeliControls(engine::GameObject& canvas);

// Plane.cpp: the plane template, its on-screen aircraft controls "MobileAircraftControls" and
// the planes' remote calls; PlacePlane puts a plane resting on the ground at `ground` into the map
// being built as a scene object (view kPlaneViewId; MapKit.h lists the other scene view ids).
inline constexpr const char* kPlaneTemplate = "Plane";
inline constexpr std::int32_t kPlaneViewId = 195;
void RegisterPlaneTemplates();
engine::GameObject* PlacePlane(engine::Vector3 ground, float yaw, std::int32_t sceneViewId);

// ----- match services and scenes -----
// MatchServices.cpp: the score manager and the other per-match services on a map's
// match-manager object (every map calls it).
void AttachMatchServices(engine::GameObject& managerObject);
// SocialHud.cpp: the chat (button, large panel, field, send button, short-lived line) and the
// player list on the HUD, centred at `centre` like the other middle-column menus; the chat and
// player-list managers on a map's match-manager object.
void BuildChatHud(engine::GameObject& root, GuiManager& gui);
void BuildPlayerList(engine::GameObject& root, GuiManager& gui, engine::Vector2 centre);
void AttachSocialServices(engine::GameObject& managerObject);
// Menus.cpp: the main menu scene. Lobby.cpp: the level choice and lobby scene.
// Maps.cpp: the maps besides Desert. Each registers its scenes.
void RegisterMenuScenes();
void RegisterLobbyScene();
void RegisterMaps();

}  // namespace game::content

namespace game {
class Weapon;
class GuiManager;
}  // namespace game

namespace game::content {

// BuildPrefabs.cpp: the building pieces ("BuildPrefabs/" + kind + "_" + finish) and their previews,
// the build system on a map's match-manager object, the gravity gun and the construction gun on a
// character's weapons, and the HUD's build menu, build controls and gravity buttons.
std::vector<std::string> BuildPieceNames();
void RegisterBuildTemplates();
void AttachBuildSystem(engine::GameObject& managerObject);
void AttachSandboxTools(engine::GameObject& character, Weapon& gravityGun, Weapon& constructionGun);
void AttachBuildHud(engine::GameObject& canvas, engine::GameObject& menu, GuiManager& gui);
void AttachGravityButtons(engine::GameObject& mobile, GuiManager& gui);

}  // namespace game::content
