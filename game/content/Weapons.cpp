// The character's weapons, the weapon parts of the HUD and the hit effects.
//
// Weapon list (fixed places: 0 the gravity gun, 2 the start weapon, 6 "Sniper"; the optional
// weapons come after the ones every owner carries so that the places of the others agree between
// the owner's short list and the remote copies' full one, where 8 is the flamethrower; the
// construction gun comes last, and the stream names weapons by id, not by place).

#include <memory>
#include <string>
#include <vector>

#include "game/combat/AimColorChanged.h"
#include "game/combat/ApplyCamoInGame.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/RotationWeapon.h"
#include "game/combat/SniperScopeToggle.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/combat/WeaponSlot.h"
#include "game/combat/WeaponVocabulary.h"
#include "game/combat/WeaponsBlockController.h"
#include "game/common/FindObject.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/match/GameManager.h"
#include "game/sandbox/GraviGun.h"
#include "game/sandbox/GraviGunBeam.h"
#include "game/ui/BannerClearance.h"
#include "game/ui/CrosshairHud.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSubEmitter.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

using engine::PrimitiveType;
using engine::Vector2;
using engine::Vector3;

// Effect templates of the hits.
constexpr const char* kHitParticle = "WeaponHitParticle";
// Both names are registered in RegisterWeaponTemplates and passed to the WeaponManager in
// AttachWeapons, so they are written only here.
constexpr const char* kBloodParticle = "WeaponBloodParticle";
// Sound effect made by the build (tools/soundgen).
constexpr const char* kShotSound = "Sounds/Shot";
// Used by the shotgun and the sniper rifle.
constexpr const char* kHeavyShotSound = "Sounds/HeavyShot";
// Used by the rocket launcher and the grenade launcher.
constexpr const char* kLaunchSound = "Sounds/Launch";
constexpr const char* kFlameSound = "Sounds/Flame";

enum class Look {
    GravityGun,
    Pistol,
    Rifle,
    Shotgun,
    Smg,
    Launcher,
    Sniper,
    Flame,
    MachineGun,
    Grenade,
    Builder
};

// Template values of one weapon. Rates in seconds, spread as a viewport offset, damage per ray.
struct WeaponStats {
    // Becomes the name of the weapon's object and, through SlotCaption, the text on its HUD slot.
    const char* name;
    WeaponType type;
    Look look;
    // Fills both CLIP_SIZE and AMMO_IN_CLIP, so a weapon starts loaded. The reserve goes to
    // HAS_AMMO on its own: the M4A1 begins with 30 in the clip and 90 there.
    int clip;
    int reserve;
    float attackRate;
    float reloadRate;
    // Zero for the two launchers, whose projectile templates carry damage values of their own, and
    // for the gravity gun.
    float damage;
    float spread;
    float motionMove;  // animation set numbers
    float motionAttack;
    float motionReload;
    // BuildModel also sizes the barrels from this, so that a barrel ends where the muzzle is.
    float barrelLength;  // metres, where the muzzle sits
};

// Places 1-4 are also the weapons of the pick-up bonuses. Launchers spend two cartridges per
// shot: a clip of 2 is one rocket.
const WeaponStats kWeapons[] = {
    {"GravityGun", WeaponType::Rifle, Look::GravityGun, 0, 0, 0.35f, 1.f, 0.f, 0.f, 0, 0, 0, 0.45f},
    {"M4A1", WeaponType::Rifle, Look::Rifle, 30, 90, 0.1f, 1.8f, 11.f, 0.015f, 1, 1, 1, 0.65f},
    {"AK47", WeaponType::Rifle, Look::Rifle, 30, 90, 0.12f, 1.8f, 13.f, 0.02f, 1, 1, 1, 0.7f},
    {"Shotgun", WeaponType::Shootgun, Look::Shotgun, 8, 24, 0.8f, 2.2f, 14.f, 0.05f, 1, 3, 3, 0.75f},
    {"RocketLauncher", WeaponType::RPG, Look::Launcher, 2, 6, 1.5f, 2.5f, 0.f, 0.f, 3, 4, 4, 0.9f},
    {"SMG", WeaponType::Rifle, Look::Smg, 35, 105, 0.08f, 1.6f, 8.f, 0.025f, 1, 1, 1, 0.45f},
    {"Sniper", WeaponType::Rifle, Look::Sniper, 5, 15, 1.2f, 2.5f, 80.f, 0.f, 1, 5, 5, 1.f},
    {"Pistol", WeaponType::Rifle, Look::Pistol, 12, 48, 0.3f, 1.2f, 15.f, 0.01f, 2, 2, 2, 0.25f},
    // Optional, in this order: kept in the owner's list only when their setting is 1.
    {"FlameThrower", WeaponType::FlameThrower, Look::Flame, 100, 200, 0.1f, 2.5f, 4.f, 0.03f, 3, 6, 4, 0.7f},
    {"MachineGun", WeaponType::Rifle, Look::MachineGun, 100, 200, 0.07f, 3.5f, 10.f, 0.035f, 3, 7, 7, 0.9f},
    {"GrenadeLauncher", WeaponType::GrenadeLauncher, Look::Grenade, 6, 12, 1.f, 2.5f, 0.f, 0.f, 3, 4, 4,
     0.6f},
    // Never fires: drawn, it previews a foundation and "Fire" places it (the build system).
    {"ConstructionGun", WeaponType::Rifle, Look::Builder, 0, 0, 0.35f, 1.f, 0.f, 0.f, 2, 2, 2, 0.3f},
};
constexpr int kRocketLauncherIndex = 4;
constexpr int kFlameThrowerIndex = 8;
constexpr int kMachineGunIndex = 9;
constexpr int kGrenadeLauncherIndex = 10;
constexpr int kConstructionGunIndex = 11;
// Slots of the HUD weapon strip: the weapons every owner has; the last one is the construction
// gun's, which sits at that place of the owner's list when the optional weapons are left out.
constexpr int kHudSlots = 9;
constexpr int kConstructionSlot = kHudSlots - 1;
// Canvas units from one slot to the next: the strip stays clear of the top corners' buttons.
constexpr float kSlotPitch = 64.f;

// Camouflages every weapon may wear; material names are what the settings and the stream carry.
struct CamoStats {
    // Also the key SharedMaterial looks the material up by, so each name has to be unique among
    // all materials.
    const char* name;
    engine::Color color;
};
const CamoStats kCamos[] = {
    {"CamoDesert", {0.76f, 0.64f, 0.42f, 1.f}},
    {"CamoWoodland", {0.25f, 0.35f, 0.18f, 1.f}},
    {"CamoArctic", {0.9f, 0.92f, 0.95f, 1.f}},
    {"CamoGold", {0.95f, 0.75f, 0.2f, 1.f}},
};

// Looks the name up before creating anything, so weapons and characters wear the same material
// object. A change to one such material shows on everything that wears it, and the colour passed
// in matters only when the name is not found.
std::shared_ptr<engine::Material> SharedMaterial(const char* name, engine::Color color) {
    if (auto found = engine::Materials::Find(name)) return found;
    return engine::Materials::Create(name, color);
}

std::vector<std::shared_ptr<engine::Material>> Camos() {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (const CamoStats& c : kCamos)
        out.push_back(SharedMaterial(c.name, c.color));
    return out;
}

// Adds one primitive to a weapon model, with position, angles and scale all relative to the
// parent. Scale is applied before the angles, so for a cylinder turned by 90 degrees about x the y
// scale sets the length along z.
engine::GameObject& Piece(engine::GameObject& parent, PrimitiveType type, const char* name, Vector3 position,
                          Vector3 scale, const std::shared_ptr<engine::Material>& material,
                          Vector3 euler = Vector3::Zero()) {
    engine::GameObject* o = engine::CreatePrimitive(type, name);
    // False keeps the local values as they are instead of preserving the world pose; the pose is
    // set right after in the parent's space.
    o->transform().SetParent(&parent.transform(), false);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalEulerAngles(euler);
    o->transform().SetLocalScale(scale);
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return *o;
}

// A barrel along +z: cylinders stand on y, so they are laid down.
void Barrel(engine::GameObject& model, float length, float radius, float z,
            const std::shared_ptr<engine::Material>& material) {
    // A unit cylinder is 2 high and 1 wide, hence half the length and twice the radius. For the
    // M4A1, z is 0.3 and length 0.35: the centre lies at 0.475 and the barrel reaches from 0.3 to
    // 0.65, its barrelLength.
    Piece(model, PrimitiveType::Cylinder, "Barrel", {0.f, 0.02f, z + length * 0.5f},
          {radius * 2.f, length * 0.5f, radius * 2.f}, material, {90.f, 0.f, 0.f});
}

void BuildModel(engine::GameObject& model, const WeaponStats& spec) {
    auto metal = SharedMaterial("WeaponMetal", {0.18f, 0.18f, 0.2f, 1.f});
    auto wood = SharedMaterial("WeaponWood", {0.42f, 0.27f, 0.14f, 1.f});
    auto olive = SharedMaterial("WeaponOlive", {0.33f, 0.38f, 0.22f, 1.f});
    auto glow = SharedMaterial("WeaponGlow", {0.3f, 0.8f, 1.f, 1.f});
    auto red = SharedMaterial("WeaponRed", {0.7f, 0.12f, 0.1f, 1.f});
    switch (spec.look) {
        case Look::GravityGun:
            Piece(model, PrimitiveType::Cube, "Body", {0, 0, 0.1f}, {0.12f, 0.14f, 0.35f}, metal);
            Piece(model, PrimitiveType::Sphere, "Core", {0, 0.02f, 0.32f}, {0.14f, 0.14f, 0.14f}, glow);
            break;
        case Look::Pistol:
            Piece(model, PrimitiveType::Cube, "Slide", {0, 0.03f, 0.08f}, {0.05f, 0.06f, 0.2f}, metal);
            Piece(model, PrimitiveType::Cube, "Grip", {0, -0.05f, 0.f}, {0.045f, 0.12f, 0.06f}, wood,
                  {15, 0, 0});
            break;
        case Look::Rifle:
        case Look::Smg:
            Piece(model, PrimitiveType::Cube, "Receiver", {0, 0, 0.1f}, {0.07f, 0.1f, 0.4f}, metal);
            Piece(model, PrimitiveType::Cube, "Stock", {0, -0.02f, -0.17f}, {0.06f, 0.09f, 0.2f}, wood);
            Piece(model, PrimitiveType::Cube, "Magazine", {0, -0.1f, 0.14f}, {0.05f, 0.14f, 0.06f}, metal,
                  {-10, 0, 0});
            Barrel(model, spec.barrelLength - 0.3f, 0.015f, 0.3f, metal);
            break;
        case Look::Shotgun:
            Piece(model, PrimitiveType::Cube, "Receiver", {0, 0, 0.05f}, {0.07f, 0.09f, 0.3f}, metal);
            Piece(model, PrimitiveType::Cube, "Stock", {0, -0.03f, -0.2f}, {0.06f, 0.1f, 0.25f}, wood);
            Piece(model, PrimitiveType::Cube, "Pump", {0, -0.04f, 0.35f}, {0.06f, 0.05f, 0.16f}, wood);
            Barrel(model, spec.barrelLength - 0.2f, 0.022f, 0.2f, metal);
            break;
        case Look::Launcher:
            Piece(model, PrimitiveType::Cylinder, "Tube", {0, 0.05f, 0.2f}, {0.14f, 0.6f, 0.14f}, olive,
                  {90, 0, 0});
            Piece(model, PrimitiveType::Cone, "Warhead", {0, 0.05f, spec.barrelLength - 0.05f},
                  {0.1f, 0.1f, 0.12f}, red, {90, 0, 0});
            Piece(model, PrimitiveType::Cube, "Grip", {0, -0.08f, 0.1f}, {0.04f, 0.12f, 0.05f}, metal);
            break;
        case Look::Sniper:
            Piece(model, PrimitiveType::Cube, "Receiver", {0, 0, 0.1f}, {0.06f, 0.09f, 0.45f}, metal);
            Piece(model, PrimitiveType::Cube, "Stock", {0, -0.03f, -0.22f}, {0.06f, 0.11f, 0.3f}, wood);
            Piece(model, PrimitiveType::Cylinder, "Scope", {0, 0.09f, 0.1f}, {0.05f, 0.14f, 0.05f}, metal,
                  {90, 0, 0});
            Barrel(model, spec.barrelLength - 0.33f, 0.012f, 0.33f, metal);
            break;
        case Look::Flame:
            Piece(model, PrimitiveType::Cube, "Body", {0, 0, 0.1f}, {0.08f, 0.1f, 0.45f}, red);
            Piece(model, PrimitiveType::Cylinder, "Tank", {0, -0.1f, 0.05f}, {0.1f, 0.14f, 0.1f}, metal,
                  {90, 0, 0});
            Barrel(model, spec.barrelLength - 0.33f, 0.025f, 0.33f, metal);
            break;
        case Look::MachineGun:
            Piece(model, PrimitiveType::Cube, "Receiver", {0, 0, 0.1f}, {0.1f, 0.12f, 0.5f}, metal);
            Piece(model, PrimitiveType::Cube, "Box", {0.07f, -0.06f, 0.1f}, {0.08f, 0.1f, 0.12f}, olive);
            Barrel(model, spec.barrelLength - 0.35f, 0.02f, 0.35f, metal);
            break;
        case Look::Builder:
            Piece(model, PrimitiveType::Cube, "Body", {0, 0, 0.05f}, {0.1f, 0.12f, 0.3f}, olive);
            Piece(model, PrimitiveType::Cube, "Head", {0, 0.02f, 0.24f}, {0.16f, 0.08f, 0.08f}, glow);
            Piece(model, PrimitiveType::Cube, "Grip", {0, -0.08f, 0.f}, {0.04f, 0.1f, 0.05f}, metal);
            break;
        case Look::Grenade:
            Piece(model, PrimitiveType::Cylinder, "Drum", {0, -0.02f, 0.1f}, {0.14f, 0.08f, 0.14f}, olive,
                  {90, 0, 0});
            Barrel(model, spec.barrelLength - 0.18f, 0.04f, 0.18f, metal);
            Piece(model, PrimitiveType::Cube, "Stock", {0, -0.03f, -0.15f}, {0.05f, 0.08f, 0.2f}, wood);
            break;
    }
}

// The flash hangs under the muzzle and so moves with it. The preset is applied first and the two
// settings after it, so the preset cannot overwrite them.
engine::ParticleSystem& Flash(engine::GameObject& muzzle) {
    engine::GameObject& o = engine::Templates::CreateChild(muzzle, "MuzzleFlash");
    auto& flash = o.AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(flash, engine::ParticleEffect::MuzzleFlash);
    // Otherwise the flash would go off each time the weapon's object becomes active, not just on a
    // shot.
    flash.playOnAwake = false;
    flash.looping = false;
    return flash;
}

Weapon& BuildWeapon(engine::GameObject& holder, const WeaponStats& spec, int id,
                    const std::shared_ptr<engine::AudioClip>& shot, net::NetworkView* view) {
    engine::GameObject& object = engine::Templates::CreateChild(holder, spec.name);
    engine::GameObject& model = engine::Templates::CreateChild(object, "Model");
    BuildModel(model, spec);
    auto& pose = model.AddComponent<RotationWeapon>();
    // Fired from the shoulder: raised and brought in line with the eyes.
    pose._shootPosition = {-0.1f, 0.15f, 0.05f};
    pose._shootRotation = {-2.f, 0.f, 0.f};

    engine::GameObject& muzzle = engine::Templates::CreateChild(object, "Muzzle");
    muzzle.transform().SetLocalPosition({0.f, 0.02f, spec.barrelLength});

    auto& weapon = object.AddComponent<Weapon>();
    weapon._rotationWeapon = &pose;
    weapon.type = spec.type;
    weapon.HAS_AMMO = spec.reserve;
    weapon.CLIP_SIZE = spec.clip;
    weapon.AMMO_IN_CLIP = spec.clip;
    weapon.MOTION_TYPE_MOVEMENT_DIRECTIONAL = spec.motionMove;
    weapon.MOTION_TYPE_MOVEMENT_BASE = spec.motionMove;
    weapon.MOTION_TYPE_ATTACK = spec.motionAttack;
    weapon.MOTION_TYPE_RELOAD = spec.motionReload;
    weapon.ATTACK_RATE = spec.attackRate;
    weapon.RELOAD_RATE = spec.reloadRate;
    weapon.damage = spec.damage;
    weapon.random = spec.spread;
    weapon.networkView = view;
    weapon.fire_sound = shot;
    weapon.weapon_id = id;
    weapon.muzzle = &muzzle.transform();
    if (spec.look != Look::GravityGun && spec.look != Look::Builder) weapon.muzzle_flash = &Flash(muzzle);
    // Guns that fire cartridges throw a spent case out to the right with every flash.
    if (weapon.muzzle_flash && spec.type != WeaponType::RPG && spec.type != WeaponType::GrenadeLauncher &&
        spec.type != WeaponType::FlameThrower) {
        engine::GameObject& port = engine::Templates::CreateChild(object, "Shells");
        port.transform().SetLocalPosition({0.05f, 0.04f, 0.08f});
        port.transform().SetLocalEulerAngles({-35.f, 80.f, 0.f});
        auto& shells = port.AddComponent<engine::ParticleSystem>();
        engine::ParticlePresets::Apply(shells, engine::ParticleEffect::Shells);
        shells.playOnAwake = false;
        auto& eject = port.AddComponent<engine::ParticleSubEmitter>();
        eject.leader = weapon.muzzle_flash;
    }

    auto& camo = object.AddComponent<ApplyCamoInGame>();
    camo.allCamos = Camos();
    object.SetActive(false);
    return weapon;
}

void BuildEffect(engine::GameObject& root, engine::ParticleEffect effect) {
    auto& system = root.AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(system, effect);
    system.looping = false;
    system.stopAction = engine::ParticleStopAction::Destroy;
    // Where a shot strikes the world it also kicks up a little dust, which lingers a moment longer
    // than the sparks.
    if (effect == engine::ParticleEffect::HitSparks) {
        engine::GameObject& dust = engine::Templates::CreateChild(root, "Dust");
        auto& puff = dust.AddComponent<engine::ParticleSystem>();
        engine::ParticlePresets::Apply(puff, engine::ParticleEffect::DustPuff);
        puff.startLifetime = {0.25f, 0.35f};  // the sparks' object ends it with them
    }
}

}  // namespace

// Prepares what weapons need before a character is built: the vocabulary, the camouflage materials
// and the two hit effects.
void RegisterWeaponTemplates() {
    RegisterWeaponVocabulary();
    // Called for its side effect: the materials are created here under their names, and the
    // returned list is dropped.
    Camos();
    engine::Templates::Register(
        kHitParticle, [](engine::GameObject& root) { BuildEffect(root, engine::ParticleEffect::HitSparks); });
    engine::Templates::Register(
        kBloodParticle, [](engine::GameObject& root) { BuildEffect(root, engine::ParticleEffect::Blood); });
}

void AttachWeapons(engine::GameObject& character) {
    engine::GameObject* holder = FindObject::Find(&character, "WeaponHolder");
    if (!holder) holder = &engine::Templates::CreateChild(character, "WeaponHolder");
    auto* view = character.GetComponent<net::NetworkView>();
    const std::shared_ptr<engine::AudioClip> shot = engine::AudioClip::Load(kShotSound);
    const std::shared_ptr<engine::AudioClip> heavy = engine::AudioClip::Load(kHeavyShotSound);
    const std::shared_ptr<engine::AudioClip> launch = engine::AudioClip::Load(kLaunchSound);
    const std::shared_ptr<engine::AudioClip> flameSound = engine::AudioClip::Load(kFlameSound);
    // Each kind of weapon sounds like itself; the clips are shared by every character.
    auto soundOf = [&](const WeaponStats& spec) {
        switch (spec.type) {
            case WeaponType::RPG:
            case WeaponType::GrenadeLauncher:
                return launch;
            case WeaponType::FlameThrower:
                return flameSound;
            case WeaponType::Shootgun:
                return heavy;
            case WeaponType::Rifle:
                return spec.look == Look::Sniper ? heavy : shot;
        }
        return shot;
    };

    std::vector<engine::Ref<Weapon>> weapons;
    int id = 0;
    for (const WeaponStats& spec : kWeapons)
        weapons.emplace_back(&BuildWeapon(*holder, spec, id++, soundOf(spec), view));

    // The flame: a looping fire at the flamethrower's muzzle, shown while it fires.
    Weapon& flamer = *weapons[kFlameThrowerIndex];
    engine::GameObject& flame = engine::Templates::CreateChild(flamer.muzzle->gameObject(), "Flame");
    engine::ParticlePresets::Apply(flame.AddComponent<engine::ParticleSystem>(),
                                   engine::ParticleEffect::Fire);
    flame.SetActive(false);

    auto* source = character.GetComponent<engine::AudioSource>();
    if (!source) source = &character.AddComponent<engine::AudioSource>();
    if (auto* animator = character.GetComponent<engine::Animator>()) {
        for (const char* name : {"attack", "reload"})
            if (!animator->HasParameter(name))
                animator->AddParameter(name, engine::AnimatorParameterType::Bool);
    }

    auto& manager = character.AddComponent<WeaponManager>();
    manager.weapons = weapons;
    manager.FlameThrowerFlame = &flame;
    manager.hit_particle = kHitParticle;
    manager.blood_particle = kBloodParticle;
    manager.rpg_point = weapons[kRocketLauncherIndex]->muzzle;
    manager.grenadelauncher_point = weapons[kGrenadeLauncherIndex]->muzzle;
    manager.FlameThrower = weapons[kFlameThrowerIndex];
    manager.MachineGun = weapons[kMachineGunIndex];
    manager.GrenadeLauncher = weapons[kGrenadeLauncherIndex];
    AttachSandboxTools(character, *weapons[WeaponManager::kGravityGun], *weapons[kConstructionGunIndex]);
    // The gravity gun's beam to what it holds.
    {
        Weapon& gravity = *weapons[WeaponManager::kGravityGun];
        engine::GameObject& beamObject = engine::Templates::CreateChild(gravity.gameObject(), "Beam");
        auto& line = beamObject.AddComponent<engine::LineRenderer>();
        line.startWidth = 0.05f;
        line.endWidth = 0.16f;
        line.startColor = {0.45f, 0.9f, 1.f, 0.95f};
        line.endColor = {0.2f, 0.6f, 1.f, 0.35f};
        line.blendMode = engine::BlendMode::Additive;
        beamObject.SetActive(false);
        auto& beam = gravity.gameObject().AddComponent<GraviGunBeam>();
        beam.gun = gravity.GetComponent<GraviGun>();
        beam.muzzle = gravity.muzzle;
        beam.line = &line;
    }
    manager.fire_audio_source = source;
    if (view) view->Observe(manager);
    if (auto* life = character.GetComponent<PlayerManager>()) life->weapon_manager = &manager;
}

namespace {

// The construction gun's place in the local character's list (after the optional weapons it
// carries); the slot's own number when there is no such character.
int LocalConstructionGunIndex() {
    GameManager* manager = GameManager::Instance();
    const WeaponManager* weapons =
        manager && manager->player ? manager->player->GetComponent<WeaponManager>() : nullptr;
    if (weapons)
        for (std::size_t i = 0; i < weapons->weapons.size(); ++i)
            if (weapons->weapons[i] &&
                weapons->weapons[i]->gameObject().Name() == kWeapons[kConstructionGunIndex].name)
                return static_cast<int>(i);
    return kConstructionSlot;
}

// What a weapon slot says: short enough for the button.
std::string SlotCaption(const std::string& name) {
    if (name == "GravityGun") return "Gravity";
    if (name == "RocketLauncher") return "Rocket";
    if (name == "GrenadeLauncher") return "Grenade";
    if (name == "FlameThrower") return "Flame";
    if (name == "MachineGun") return "MG";
    if (name == "ConstructionGun") return "Build";
    return name;
}

}  // namespace

void AttachWeaponHud(engine::GameObject& canvas) {
    // The scope: "SniperAim" is its toggle; the panel holds the reticle and the zoom button.
    engine::GameObject* sniperAim = FindObject::Find(&canvas, "SniperAim");
    engine::GameObject* sniperPanel = FindObject::Find(&canvas, "SniperPanel");
    if (sniperAim) {
        auto* toggle = sniperAim->GetComponent<engine::Toggle>();
        if (!toggle) toggle = &sniperAim->AddComponent<engine::Toggle>();
        auto& scope = sniperAim->AddComponent<SniperScopeToggle>();
        scope.spawnmenu = FindObject::Find(&canvas, "SpawnMenuButton");
        scope.jump = FindObject::Find(&canvas, "Jump");
        scope.sit = FindObject::Find(&canvas, "Sit");
        scope.aim = FindObject::Find(&canvas, "Aim");
        scope.delprop = FindObject::Find(&canvas, "Remove");
        scope.joystick = FindObject::Find(&canvas, "JoyStick");
        scope.sniperpanel = sniperPanel;
        if (sniperPanel) {
            ui::Panel(*sniperPanel, "ReticleH", {0.5f, 0.5f}, {0, 0}, {400, 2}, ui::palette::kReticle);
            ui::Panel(*sniperPanel, "ReticleV", {0.5f, 0.5f}, {0, 0}, {2, 400}, ui::palette::kReticle);
            engine::Button& zoom =
                ui::PlaceButton(*sniperPanel, "Zoom", "Zoom", {0.5f, 0.5f}, {320, -160}, {100, 60},
                                {ui::palette::kHudPlate, ui::TextStyle{.fontSize = 16}.Outlined()});
            zoom.onClick += engine::Delegate<>::Bind<&SniperScopeToggle::Zoom>(&scope);
        }
    }

    // The crosshair at the screen centre.
    engine::GameObject& cross = ui::Place(canvas, "Crosshair", {0.5f, 0.5f}, {0, 0}, {8, 8});
    auto& dot = ui::AddImage(cross, ui::palette::kCrosshair, false);
    cross.AddComponent<AimColorChanged>()._aimImage = &dot;
    // Around it: ticks that close in while aiming and spread with each shot, and the hit marker.
    // Each is a white (or red) bar on a dark one, so that it reads on any ground.
    auto& crosshair = cross.AddComponent<CrosshairHud>();
    auto edged = [&](const std::string& name, engine::Vector2 size,
                     engine::Color color) -> engine::GameObject& {
        engine::GameObject& edge =
            ui::Place(cross, name, {0.5f, 0.5f}, {0, 0}, size + engine::Vector2{2.f, 2.f});
        ui::AddImage(edge, ui::palette::kTextEdge, false);
        ui::AddImage(ui::Place(edge, "Bar", {0.5f, 0.5f}, {0, 0}, size), color, false);
        return edge;
    };
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2 size = i < 2 ? engine::Vector2{2.f, 8.f} : engine::Vector2{8.f, 2.f};
        crosshair.ticks[i] =
            &engine::RectTransform::Ensure(edged("Tick" + std::to_string(i), size, engine::Color::White()));
        engine::GameObject& mark = edged("HitMark" + std::to_string(i), {5.f, 5.f}, {1.f, 0.2f, 0.15f, 1.f});
        crosshair.markers[i] = &engine::RectTransform::Ensure(mark);
        mark.SetActive(false);
    }

    // The weapon strip: one slot per weapon every owner carries; the start weapon is lit. It sits
    // at the top centre and gives way downwards to a banner shown there.
    engine::GameObject& strip =
        ui::Place(canvas, "WeaponSlots", {0.5f, 1.f}, {0, -40}, {kHudSlots * kSlotPitch, 56});
    strip.AddComponent<BannerClearance>();
    auto& bar = strip.AddComponent<WeaponsBlockController>();
    for (int i = 0; i < kHudSlots; ++i) {
        const float x = (static_cast<float>(i) - (kHudSlots - 1) * 0.5f) * kSlotPitch;
        engine::GameObject& o =
            ui::Place(strip, "Slot" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {kSlotPitch - 6.f, 52});
        auto& image = ui::AddImage(o, ui::palette::kSlot);
        auto& slot = o.AddComponent<WeaponSlot>();
        slot._myImage = &image;
        slot._defaultColor = ui::palette::kSlot;
        slot._secetedColor = ui::palette::kSlotSelected;
        slot.SetDefault();
        auto& button = o.AddComponent<engine::Button>();
        button.onClick.Add([i] {
            GuiManager* gui = GuiManager::Instance();
            if (!gui) return;
            gui->ChangeWeaponSlot(i == kConstructionSlot ? LocalConstructionGunIndex() : i);
        });
        const int index = i == kConstructionSlot ? kConstructionGunIndex : i;
        ui::Label(o, SlotCaption(kWeapons[index].name), ui::TextStyle{.fontSize = 15}.Outlined());
        bar._weaponSlot.emplace_back(&slot);
    }
    bar._startSelectImage = bar._weaponSlot[WeaponManager::kStartWeapon];
    bar.ResetStartImage();
    if (auto* gui = canvas.GetComponent<GuiManager>(); gui && !gui->_weaponsBlockController)
        gui->_weaponsBlockController = &bar;
}

}  // namespace game::content
