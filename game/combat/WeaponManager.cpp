/*
 * Runs a character's weapons: the owning copy turns input into shots, reloads and switches, and
 * the other copies replay what they are told. On the owner, Update leads through TryShot to rays
 * or a projectile, and hits leave as remote calls to the victim and to the effect handler. The
 * stream carries the firing flag, weapon id and camo, from which a remote copy picks its model and
 * times its own sound and flash. Coroutines lower the firing and reload flags after a delay.
 * EnsureInit must have run before the weapon list is indexed, so the entry points that need it
 * call it themselves.
 */
#include "game/combat/WeaponManager.h"

#include <cmath>
#include <cstdint>

#include "framework/audio/Common.h"
#include "game/combat/ApplyCamoInGame.h"
#include "game/combat/HudPort.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/combat/Rocket.h"
#include "game/combat/RotationWeapon.h"
#include "game/combat/SandboxTools.h"
#include "game/combat/SniperScopeToggle.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponVocabulary.h"
#include "game/combat/WeaponsBlockController.h"
#include "game/common/BotIdentity.h"
#include "game/common/FindObject.h"
#include "game/common/LocalCalls.h"
#include "game/common/NetworkNames.h"
#include "game/player/PlayerMyController.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/StateStream.h"

namespace game {
namespace {

using engine::Vector3;

constexpr const char* kTakeDamage = "TakeDamage";
constexpr const char* kTakeDamageProp = "TakeDamageProp";
constexpr const char* kRocketTemplate = "Rocket";
constexpr const char* kGrenadeTemplate = "GrenadeLauncherAmmo";
constexpr const char* kSniperName = "Sniper";
constexpr const char* kSniperAim = "SniperAim";
// Seconds before the end of the shot interval at which the firing flag drops, and the gap
// between a reload's refill and the end of its flag.
constexpr double kAttackFlagLead = 0.05;
constexpr double kReloadFlagTail = 0.1;
// Seconds a tracer stays visible.
constexpr float kTracerSeconds = 0.05f;

// False for NaN or infinity in any component. The remote call handlers use it before a received
// vector reaches a distance test or a new object.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string LocalName() {
    return net::NetworkClient::Current().Client().Nickname();
}

// The object a hit belongs to: the body's object when the collider moves with one.
engine::GameObject* HitObject(const engine::RaycastHit& hit) {
    if (engine::Transform* t = hit.transform()) return &t->gameObject();
    return hit.collider ? &hit.collider->gameObject() : nullptr;
}

// A call to every copy of `view`. Outside a room (local play) only the local copy exists, and it
// runs the handler at once as the room would.
template <class... A>
void RpcAll(net::NetworkView& view, const char* name, const A&... args) {
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.InRoom()) {
        view.Rpc(name, net::msg::RpcTarget::All, args...);
        return;
    }
    InvokeLocally(view, name, args...);
}

void SpawnTracer(const Vector3& from, const Vector3& to) {
    engine::GameObject* o = engine::GameObject::Create("Tracer");
    auto& line = o->AddComponent<engine::LineRenderer>();
    line.SetPositions({from, to});
    line.startWidth = 0.03f;
    line.endWidth = 0.01f;
    line.startColor = {1.f, 0.9f, 0.5f, 0.9f};
    line.endColor = {1.f, 0.9f, 0.5f, 0.f};
    engine::Destroy(o, kTracerSeconds);
}

}  // namespace

// ----- creation -----

void WeaponManager::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!fire_audio_source) fire_audio_source = GetComponent<engine::AudioSource>();
    if (!player_manager) player_manager = GetComponent<PlayerManager>();
    if (!player_controller) player_controller = GetComponent<PlayerMyController>();
    // Managers alive at the same time in one process have different addresses, so their spread
    // sequences start from different seeds.
    spread_.Seed(reinterpret_cast<std::uintptr_t>(this));
}

// Runs once, from whichever comes first: Start, a frame, a weapon change, a pickup or a stream
// read. A stream read can therefore choose a weapon before Start has run.
void WeaponManager::EnsureInit() {
    if (initialised_) return;
    initialised_ = true;
    // Ids are fixed while the list is still complete. If the owner later drops index 2, the weapon
    // from index 3 moves to index 2 but keeps id 3, which is what other copies look up. An id
    // already set is kept.
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] && weapons[i]->weapon_id < 0) weapons[i]->weapon_id = static_cast<int>(i);
    has_weapons.assign(weapons.size(), false);
    if (!has_weapons.empty()) has_weapons[0] = true;
    if (!weapons.empty()) _currentWeapon = weapons[0];
}

void WeaponManager::Start() {
    EnsureInit();
    // A remote copy keeps its full list, because the settings that drop optional weapons belong to
    // the owner's machine. Its indices can thus differ from the owner's.
    if (!IsOwner()) {
        ChangeWeapon(kStartWeapon);
        return;
    }
    Hud* hud = HudPort::Current();
    if (hud && !subscribed_) {
        hud->WeaponSlotChosen() += engine::Delegate<int>::Bind<&WeaponManager::OnWeaponChangedByHud>(this);
        subscribed_ = true;
    }
    // Must come before ChangeWeapon, so that the start index is applied to the shortened list. The
    // strip is also reset first, since ChangeWeapon then marks the chosen slot on it.
    RemoveOptionalWeapons();
    if (WeaponsBlockController* strip = hud ? hud->WeaponStrip() : nullptr) strip->ResetStartImage();
    ChangeWeapon(kStartWeapon);
}

void WeaponManager::OnDestroy() {
    if (!subscribed_) return;
    if (Hud* hud = HudPort::Current())
        hud->WeaponSlotChosen() -= engine::Delegate<int>::Bind<&WeaponManager::OnWeaponChangedByHud>(this);
    subscribed_ = false;
}

void WeaponManager::RemoveOptionalWeapons() {
    const engine::KeyValueStore& settings = engine::Settings::Store();
    const std::pair<const char*, engine::Ref<Weapon>*> optional[] = {
        {"MachineGun", &MachineGun}, {"FlameThrower", &FlameThrower}, {"GrenadeLauncher", &GrenadeLauncher}};
    for (const auto& [key, weapon] : optional) {
        // An optional weapon stays only when its stored setting is exactly 1; a setting that was
        // never stored reads as 0 and drops it.
        if (!*weapon || settings.GetInt(key, 0) == 1) continue;
        for (auto it = weapons.begin(); it != weapons.end(); ++it) {
            if (it->Get() != weapon->Get()) continue;
            (*weapon)->gameObject().SetActive(false);
            // Both lists are shortened at the same index to stay parallel. This one goes first
            // because the index comes from the iterator, which erasing from weapons invalidates;
            // for the same reason the loop breaks right after.
            has_weapons.erase(has_weapons.begin() + (it - weapons.begin()));
            weapons.erase(it);
            break;
        }
    }
}

// ----- queries -----

net::NetworkView* WeaponManager::View() const {
    return GetComponent<net::NetworkView>();
}

// A character without a network view counts as owned, so it takes input and shoots in purely local
// play.
bool WeaponManager::IsOwner() const {
    const net::NetworkView* view = View();
    return !view || view->IsMine();
}

bool WeaponManager::Dead() const {
    return player_manager && player_manager->IsDead();
}

Weapon* WeaponManager::CurrentWeapon() const {
    return _currentWeapon.Get();
}

int WeaponManager::current_weapon() const {
    // The owner's index refers to its shortened list and the remote one to the full list, so the
    // two numbers are not interchangeable between machines.
    return IsOwner() ? current_local_weapon : current_network_weapon;
}

// With no current weapon the motion values read as 0 and IS_RELOADING as false, so callers need no
// null check.
float WeaponManager::MOTION_TYPE_MOVEMENT_DIRECTIONAL() const {
    return _currentWeapon ? _currentWeapon->MOTION_TYPE_MOVEMENT_DIRECTIONAL : 0.f;
}
float WeaponManager::MOTION_TYPE_MOVEMENT_BASE() const {
    return _currentWeapon ? _currentWeapon->MOTION_TYPE_MOVEMENT_BASE : 0.f;
}
float WeaponManager::MOTION_TYPE_ATTACK() const {
    return _currentWeapon ? _currentWeapon->MOTION_TYPE_ATTACK : 0.f;
}
float WeaponManager::MOTION_TYPE_RELOAD() const {
    return _currentWeapon ? _currentWeapon->MOTION_TYPE_RELOAD : 0.f;
}
bool WeaponManager::IS_RELOADING() const {
    return _currentWeapon && _currentWeapon->IS_RELOADING();
}

bool WeaponManager::IsOwnCollider(const engine::Collider& collider) const {
    return collider.transform().IsChildOf(transform());
}

// ----- switching -----

void WeaponManager::ChangeWeapon(int number_weapon) {
    EnsureInit();
    // A bad index or an empty slot leaves the current weapon, its pose and the HUD untouched.
    if (number_weapon < 0 || number_weapon >= static_cast<int>(weapons.size())) return;
    Weapon* next = weapons[static_cast<std::size_t>(number_weapon)].Get();
    if (!next) return;
    const bool owner = IsOwner();
    (owner ? current_local_weapon : current_network_weapon) = number_weapon;
    // Switches off all the others and not just the previous one, so models left active in the
    // template are hidden on the first change too.
    for (const engine::Ref<Weapon>& w : weapons)
        if (w && w.Get() != next) w->gameObject().SetActive(false);
    _currentWeapon = next;
    next->gameObject().SetActive(true);
    // The weapon may have been put away in its shooting pose: SetShootPose reaches only the
    // current weapon, so nothing else would bring it back.
    if (RotationWeapon* pose = next->RotaiteWeapon()) pose->SetDefaultState();
    // The HUD belongs to the local player. A remote character changing weapon must not alter the
    // scope, the bullet text or the selected slot.
    if (owner) {
        OnWeaponActivated(*next);
        RefreshBullets();
        if (Hud* hud = HudPort::Current(); hud && hud->WeaponStrip())
            hud->WeaponStrip()->SelectSlot(number_weapon);
    }
}

void WeaponManager::OnWeaponActivated(Weapon& weapon) {
    engine::GameObject* sniperAim = FindObject::FindHud(kSniperAim);
    if (!sniperAim) return;
    if (weapon.gameObject().Name() == kSniperName) {
        sniperAim->SetActive(true);
        return;
    }
    // Zooming out comes before hiding the toggle, so the HUD controls return and the look speeds
    // go back to normal even if the player switches weapon while scoped. The field of view is set
    // again below for a toggle object without the scope component.
    if (auto* scope = sniperAim->GetComponent<SniperScopeToggle>()) scope->ZoomOut();
    sniperAim->SetActive(false);
    if (engine::Camera* camera = engine::Camera::Main())
        camera->SetFieldOfView(SniperScopeToggle::kDefaultFov);
}

void WeaponManager::RefreshBullets() const {
    Hud* hud = HudPort::Current();
    engine::Text* text = hud ? hud->BulletsText() : nullptr;
    if (!text || !_currentWeapon) return;
    text->SetText(_currentWeapon->BulletsText());
}

void WeaponManager::AddWeapon(int number_weapon) {
    EnsureInit();
    if (number_weapon < 0 || number_weapon >= static_cast<int>(weapons.size())) return;
    Weapon* weapon = weapons[static_cast<std::size_t>(number_weapon)].Get();
    if (!weapon) return;
    if (!has_weapons[static_cast<std::size_t>(number_weapon)]) {
        has_weapons[static_cast<std::size_t>(number_weapon)] = true;
        // With a clip size of 30, a first pickup with an empty reserve gives 60 cartridges and
        // switches to the weapon; a reserve from the template is kept as it is. A further pickup
        // adds 60 and does not switch.
        if (weapon->HAS_AMMO == 0) weapon->HAS_AMMO = 2 * weapon->CLIP_SIZE;
        ChangeWeapon(number_weapon);
    } else {
        weapon->HAS_AMMO += 2 * weapon->CLIP_SIZE;
        RefreshBullets();
    }
}

void WeaponManager::OnPlayerDeath() {
    // Update reads the release of Fire only while the character is alive, so death has to lower
    // the flags itself.
    attack = false;
    network_attack = false;
}

void WeaponManager::SetShootPose(bool shoot) {
    if (!_currentWeapon) return;
    if (RotationWeapon* pose = _currentWeapon->RotaiteWeapon()) {
        if (shoot)
            pose->SetShootState();
        else
            pose->SetDefaultState();
    }
}

void WeaponManager::ShowFlame(bool show) {
    // Called every frame from Update, so the object is touched only when its state really changes.
    if (FlameThrowerFlame && FlameThrowerFlame->ActiveSelf() != show) FlameThrowerFlame->SetActive(show);
}

// ----- the frame -----

void WeaponManager::Update() {
    EnsureInit();
    if (!IsOwner()) {
        Weapon* weapon = CurrentWeapon();
        ShowFlame(weapon && weapon->type == WeaponType::FlameThrower && network_attack);
        // network_attack stays true while the owner fires, so the copy paces the shots itself.
        // With a rate of 0.35 it plays sound and flash at 0, drops network_local_attack at about
        // 0.30 and may play again from 0.35. No ammunition is counted and no ray is cast here.
        if (weapon && network_attack && !network_local_attack &&
            engine::Time::FixedTime() >= weapon->NEXT_ATTACK_EVENT) {
            network_local_attack = true;
            PlayFire(*weapon);
            weapon->NEXT_ATTACK_EVENT = engine::Time::FixedTime() + weapon->ATTACK_RATE;
            StartRoutine(ClearRemoteSoundAfter(weapon->ATTACK_RATE - kAttackFlagLead, ++remoteSoundSerial_));
        }
        if (animator && animator->HasParameter("attack")) animator->SetBool("attack", network_local_attack);
        return;
    }
    if (!Dead()) {
        Weapon* weapon = CurrentWeapon();
        ShowFlame(weapon && weapon->type == WeaponType::FlameThrower && attack);
        const bool fireHeld = engine::Input::GetButton("Fire");
        // Set before TryShot, which asks the controller whether it is aiming and refuses the shot
        // if not.
        if (player_controller) player_controller->aiming = fireHeld || GravityGunHolds();
        if (fireHeld) TryShot();
        // Read again because a shot that spends the last cartridge switches to the gravity gun
        // inside TryShot.
        weapon = CurrentWeapon();
        // While a build preview is shown the key R turns it and reloads nothing.
        const BuildTools* tools = BuildToolsPort::Current();
        const bool reloadHeld =
            engine::Input::GetButton("Reload") &&
            !(tools && tools->PreviewShown() && engine::Input::GetKey(engine::KeyCode::R));
        // Two ways to reload: the button, unless the clip is already full, or an empty clip once
        // the shot interval has passed. A launcher's clip of -1 counts as empty. TryReload turns
        // the request down when the reserve is empty or a reload is running.
        if (weapon && ((reloadHeld && weapon->AMMO_IN_CLIP != weapon->CLIP_SIZE) ||
                       (weapon->AMMO_IN_CLIP <= 0 && engine::Time::FixedTime() >= weapon->NEXT_ATTACK_EVENT)))
            TryReload();
        if (engine::Input::GetButtonDown("NextWeapon") && !weapons.empty()) {
            // Steps through the owner's list and wraps: with five weapons, index 4 is followed by
            // 0.
            const int next = current_local_weapon + 1;
            ChangeWeapon(next >= static_cast<int>(weapons.size()) ? 0 : next);
        }
        if (engine::Input::GetButtonUp("Fire")) {
            attack = false;
            network_attack = false;
            SetShootPose(false);
        }
    } else {
        ShowFlame(false);
    }
    if (animator) {
        if (animator->HasParameter("attack")) animator->SetBool("attack", attack);
        if (animator->HasParameter("reload")) animator->SetBool("reload", reload);
    }
}

bool WeaponManager::GravityGunHolds() const {
    if (weapons.empty() || !weapons[kGravityGun]) return false;
    // Asks the gravity gun's slot directly, whichever weapon is current.
    const auto* gun = weapons[kGravityGun]->GetComponent<GravityGunState>();
    return gun && gun->Holding();
}

// ----- shooting -----

bool WeaponManager::TryShot() {
    Weapon* weapon = CurrentWeapon();
    if (!weapon || !IsOwner() || Dead()) return false;
    if (player_controller && !player_controller->IS_AIMING()) return false;
    // One cartridge is enough even for a launcher, although its shot takes two.
    if (weapon->AMMO_IN_CLIP < 1) return false;
    const double now = engine::Time::FixedTime();
    if (now < weapon->NEXT_ATTACK_EVENT || current_local_weapon == kGravityGun || weapon->IS_RELOADING())
        return false;

    SetShootPose(true);
    attack = true;
    switch (weapon->type) {
        case WeaponType::RPG:
        case WeaponType::GrenadeLauncher:
            Launch(*weapon);
            break;
        default:
            FireRays(*weapon);
            break;
    }
    // One cartridge per shot, so the three rays of a shotgun cost one. Launch has already taken
    // one of its own: a launcher goes from 2 to 0, or from 1 to -1.
    weapon->AMMO_IN_CLIP -= 1;
    PlayFire(*weapon);
    weapon->NEXT_ATTACK_EVENT = now + weapon->ATTACK_RATE;
    StartRoutine(ClearAttackAfter(weapon->ATTACK_RATE - kAttackFlagLead, ++attackSerial_));
    RefreshBullets();
    // The launcher's second cartridge can take the clip below zero: that still counts as spent.
    if (weapon->Exhausted()) {
        // The pose is reset before the switch because SetShootPose works on the current weapon.
        // Clearing the has_weapons entry makes the next AddWeapon treat this as a first pickup: it
        // refills the empty reserve and selects the weapon again.
        SetShootPose(false);
        has_weapons[static_cast<std::size_t>(current_local_weapon)] = false;
        ChangeWeapon(kGravityGun);
    }
    return true;
}

void WeaponManager::PlayFire(Weapon& weapon) {
    if (weapon.muzzle_flash) weapon.muzzle_flash->Play();
    if (fire_audio_source && weapon.fire_sound)
        Korvi::AudioController::PlayClipOn(*fire_audio_source, weapon.fire_sound);
}

bool WeaponManager::ShotRay(float spread, Vector3& origin, Vector3& direction) {
    // The offsets are in viewport units, where the screen runs from 0 to 1. A spread of 0.02 puts
    // the ray between 0.48 and 0.52 on both axes; a spread of 0 hits the exact centre.
    const float a = spread > 0.f ? spread_.Range(-spread, spread) : 0.f;
    const float b = spread > 0.f ? spread_.Range(-spread, spread) : 0.f;
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Ray ray = camera->ViewportPointToRay({0.5f + a, 0.5f + b, 0.f});
        origin = ray.origin;
        direction = ray.direction;
        return true;
    }
    // Without a camera (servers, tests) the character's eyes aim along its facing.
    const engine::Transform& body = transform();
    origin = body.Position() + Vector3{0.f, kEyeHeight, 0.f};
    // Doubling maps the screen edge, an offset of 0.5, to one full unit sideways, which is 45
    // degrees. The spread then matches that of a square view 90 degrees wide.
    direction = (body.Forward() + body.Right() * (2.f * a) + body.Up() * (2.f * b)).Normalized();
    return true;
}

void WeaponManager::FireRays(Weapon& weapon) {
    int rays = 1;
    float length = Weapon::kRayLength;
    bool ownHitTest = true;
    bool flame = false;
    if (weapon.type == WeaponType::Shootgun) {
        rays = 3;
        ownHitTest = false;
    } else if (weapon.type == WeaponType::FlameThrower) {
        rays = 3;
        length = Weapon::kFlameLength;
        ownHitTest = false;
        flame = true;
    }
    // The rifle in the sniper slot ignores its random value and shoots through the exact centre,
    // where the scope points.
    const bool centre = weapon.type == WeaponType::Rifle && current_local_weapon == kSniper;
    for (int i = 0; i < rays; ++i) {
        Vector3 origin, direction;
        ShotRay(centre ? 0.f : weapon.random, origin, direction);
        // Nearest solid hit that is not part of the shooter: the camera sits behind the
        // character, so its own body is often the first thing on the ray.
        const std::vector<engine::RaycastHit> hits =
            engine::Physics::RaycastAll(origin, direction, length, engine::Physics::DefaultRaycastLayers,
                                        engine::QueryTriggerInteraction::Ignore);
        const engine::RaycastHit* first = nullptr;
        // The loop stops at the first collider outside the shooter, so it depends on the hits
        // being listed nearest first. If there is none, first stays null: the tracer runs the full
        // length and nothing is damaged.
        for (const engine::RaycastHit& hit : hits) {
            if (hit.collider && !IsOwnCollider(*hit.collider)) {
                first = &hit;
                break;
            }
        }
        if (!flame) {
            // The tracer starts at the muzzle, but the hit was found from the camera, so the drawn
            // line and the tested ray meet only at the far end.
            const Vector3 from = weapon.muzzle ? weapon.muzzle->Position() : origin;
            SpawnTracer(from, first ? first->point : origin + direction * length);
        }
        if (first) HandleHit(*first, weapon, ownHitTest, flame);
    }
}

// The first matching case wins: player, bot, prop, then anything else. Damage goes through the
// victim's own view, while the hit effect goes through the shooter's. A flame shows blood on
// characters but leaves no effect on props or walls.
void WeaponManager::HandleHit(const engine::RaycastHit& hit, Weapon& weapon, bool ownHitTest, bool flame) {
    engine::GameObject* object = HitObject(hit);
    if (!object) return;
    net::NetworkView* own = View();
    if (object->Tag() == names::kPlayerTag) {
        SendParticleHit(hit.point, hit.normal, 1);
        net::NetworkView* victim = object->GetComponent<net::NetworkView>();
        // With ownHitTest set, a hit on the shooter's own view still shows the effect but sends no
        // damage.
        if (victim && (!ownHitTest || victim != own))
            RpcAll(*victim, kTakeDamage, weapon.damage, LocalName());
        return;
    }
    // A bot's health is the kit's, on the bot's root: every copy applies "TakeDamage"(damage).
    if (aikit::CharacterHealth* bot = BotHealthOf(*object)) {
        SendParticleHit(hit.point, hit.normal, 1);
        if (auto* view = bot->GetComponent<net::NetworkView>()) RpcAll(*view, kTakeDamage, weapon.damage);
        return;
    }
    if (object->Tag() == "Prop" || hit.collider->gameObject().Tag() == "Prop") {
        // The tag may sit on a part of the prop: its Prop is on the part or above it.
        Prop* prop = hit.collider->gameObject().GetComponentInParent<Prop>(true);
        // Only an explosive prop is told that it was hit; other kinds just get the hit effect.
        if (prop && prop->prop_type == PropType::Explode)
            if (auto* view = prop->GetComponent<net::NetworkView>()) RpcAll(*view, kTakeDamageProp);
        if (!flame) SendParticleHit(hit.point, hit.normal, 0);
        return;
    }
    if (!flame) SendParticleHit(hit.point, hit.normal, 0);
}

void WeaponManager::SendParticleHit(Vector3 point, Vector3 normal, int type) {
    // Without a view the handler is called directly with an empty RpcInfo, which FromOwner accepts
    // for exactly that case.
    if (net::NetworkView* view = View())
        RpcAll(*view, kParticleHit, point, normal, static_cast<std::int32_t>(type));
    else
        ParticleHit(point, normal, type, net::RpcInfo{});
}

void WeaponManager::Launch(Weapon& weapon) {
    const bool rocket = weapon.type == WeaponType::RPG;
    const engine::Ref<engine::Transform>& point = rocket ? rpg_point : grenadelauncher_point;
    // With no launch point set, the projectile starts at eye height, one unit in front of the
    // character.
    const Vector3 position =
        point ? point->Position()
              : transform().Position() + Vector3{0.f, kEyeHeight, 0.f} + transform().Forward();
    engine::Camera* camera = engine::Camera::Main();
    const Vector3 euler = camera ? camera->transform().EulerAngles() : transform().EulerAngles();
    const std::string name = LocalName();
    // The shooter spawns its own projectile at once and the call goes to the others only; sending
    // it to all would give the shooter a second one.
    SpawnProjectile(rocket ? kRocketTemplate : kGrenadeTemplate, position, euler, name);
    if (net::NetworkView* view = View())
        view->Rpc(rocket ? kRPGShoot : kGrenadeLauncherShoot, net::msg::RpcTarget::Others, position, euler,
                  name);
    weapon.AMMO_IN_CLIP -= 1;
}

void WeaponManager::SpawnProjectile(const char* templateName, Vector3 position, Vector3 rotation,
                                    const std::string& playerID) {
    // An unknown template spawns nothing. One without a Rocket component is still spawned, just
    // with no shooter recorded on it.
    if (!engine::Templates::Exists(templateName)) return;
    engine::GameObject* o =
        engine::Templates::Instantiate(templateName, position, engine::Quaternion::Euler(rotation));
    if (!o) return;
    if (Rocket* rocket = o->GetComponent<Rocket>()) {
        rocket->from_player_id = playerID;
        rocket->shooter = &gameObject();
    }
}

// ----- timed flag resets -----

engine::Routine WeaponManager::ClearAttackAfter(double seconds, std::uint64_t serial) {
    if (seconds > 0.0) co_yield engine::Wait::Seconds(seconds);
    // A later shot makes this timer stale. A weapon with a rate of 1.0 fires at 0 and would clear
    // the flag at 0.95; if a faster weapon fires at 0.9, the serial has moved on and its attack
    // flag survives.
    if (serial == attackSerial_) attack = false;
}

engine::Routine WeaponManager::ClearRemoteSoundAfter(double seconds, std::uint64_t serial) {
    if (seconds > 0.0) co_yield engine::Wait::Seconds(seconds);
    if (serial == remoteSoundSerial_) network_local_attack = false;
}

bool WeaponManager::TryReload() {
    Weapon* weapon = CurrentWeapon();
    if (!weapon || weapon->HAS_AMMO <= 0) return false;
    const double now = engine::Time::FixedTime();
    if (now < weapon->NEXT_RELOAD_EVENT) return false;
    reload = true;
    // This time also makes IS_RELOADING true, which blocks TryShot until the reload is over. At a
    // rate of 1.0 the cartridges arrive after about 0.9 seconds and the reload flag drops about
    // 0.1 later.
    weapon->NEXT_RELOAD_EVENT = now + weapon->RELOAD_RATE;
    // The routine holds a Ref and tests it after the wait, because the weapon may be destroyed in
    // the meantime.
    StartRoutine(ReloadRoutine(engine::Ref<Weapon>(weapon), weapon->RELOAD_RATE - kReloadFlagTail));
    return true;
}

engine::Routine WeaponManager::ReloadRoutine(engine::Ref<Weapon> weapon, double refillAfter) {
    if (refillAfter > 0.0) co_yield engine::Wait::Seconds(refillAfter);
    // The weapon that started the reload gets the cartridges, even when another is held now.
    if (weapon) {
        // The amount is worked out now, not when the reload began: a clip of 5 out of 30 with 90
        // in reserve becomes 30/65, and with 10 in reserve it becomes 15/0.
        weapon->Refill();
        if (weapon.Get() == _currentWeapon.Get()) RefreshBullets();
    }
    co_yield engine::Wait::Seconds(kReloadFlagTail);
    reload = false;
}

// ----- remote calls -----

bool WeaponManager::FromOwner(const net::RpcInfo& info) const {
    const net::NetworkView* view = View();
    if (!view) return true;
    // Hits are found on the owner's machine, so a call about them from any other sender is
    // ignored.
    return info.sender == view->Owner();
}

void WeaponManager::ParticleHit(Vector3 pos, Vector3 normal, std::int32_t type, const net::RpcInfo& info) {
    if (!FromOwner(info) || !Finite(pos) || !Finite(normal)) return;
    const double now = engine::Time::UnscaledTime();
    // Counts effects in windows of one second on the unscaled clock, so a slowed or paused game
    // does not stretch the limit. Hits over the limit are dropped, not queued.
    if (now - particleWindowStart_ >= 1.0) {
        particleWindowStart_ = now;
        particleHitsInWindow_ = 0;
    }
    if (particleHitsInWindow_ >= kMaxParticleHitsPerSecond) return;
    ++particleHitsInWindow_;
    const std::string& effect = type != 0 ? blood_particle : hit_particle;
    if (effect.empty() || !engine::Templates::Exists(effect)) return;
    // A normal shorter than about 0.0001 gives no usable direction to look along, so the effect
    // points up instead.
    const Vector3 forward = normal.SqrMagnitude() > 1e-8f ? normal : Vector3::Up();
    engine::Templates::Instantiate(effect, pos, engine::Quaternion::LookRotation(forward));
}

// Decides whether a launch call may spawn a projectile on this copy. The out values are written
// only once all checks have passed, so a refused call does not push back the time of the next
// acceptable one.
bool WeaponManager::AcceptLaunch(const net::RpcInfo& info, Vector3 position, Vector3 rotation,
                                 WeaponType type, double& lastAccepted, std::string& shooterName) const {
    const net::NetworkView* view = View();
    if (!view || view->IsMine() || info.sender != view->Owner()) return false;
    if (!Finite(position) || !Finite(rotation)) return false;
    // Measured from where this copy shows the character, which can trail the owner's position, so
    // the limit has to leave room for that lag.
    if ((position - transform().Position()).Magnitude() > kMaxMuzzleDistance) return false;
    float interval = 0.f;
    // The rate comes from this copy's own weapon of that type; should several match, the last in
    // the list counts.
    for (const engine::Ref<Weapon>& w : weapons)
        if (w && w->type == type) interval = w->ATTACK_RATE;
    if (interval <= 0.f) return false;  // this character carries no such launcher
    const double now = engine::Time::UnscaledTime();
    // Calls closer together than the weapon's interval times kLaunchSlack are refused, measured
    // from the last accepted one.
    if (now - lastAccepted < interval * kLaunchSlack) return false;
    // A sender no longer in the player list cannot be credited, so its launch is dropped.
    const net::Player* player = net::NetworkClient::Current().Client().FindPlayer(info.sender);
    if (!player) return false;
    // The kill is credited to the sender, whatever name the call carries.
    shooterName = player->nickname;
    lastAccepted = now;
    return true;
}

void WeaponManager::RPGShoot(Vector3 position, Vector3 rotation, std::string, const net::RpcInfo& info) {
    std::string shooter;
    if (!AcceptLaunch(info, position, rotation, WeaponType::RPG, lastRocketAccepted_, shooter)) return;
    SpawnProjectile(kRocketTemplate, position, rotation, shooter);
}

void WeaponManager::GrenadeLauncherShoot(Vector3 position, Vector3 rotation, std::string,
                                         const net::RpcInfo& info) {
    std::string shooter;
    // Grenades keep their own last accepted time, so a rocket just before does not hold one back.
    if (!AcceptLaunch(info, position, rotation, WeaponType::GrenadeLauncher, lastGrenadeAccepted_, shooter))
        return;
    SpawnProjectile(kGrenadeTemplate, position, rotation, shooter);
}

// ----- stream -----

void WeaponManager::OnNetworkWrite(net::StreamWriter& stream) {
    const Weapon* weapon = CurrentWeapon();
    std::string camo;
    if (weapon)
        if (const auto* look = weapon->GetComponent<ApplyCamoInGame>()) camo = look->curCamo;
    // OnNetworkRead takes these values in the same order: flag, id, camo. A change here needs the
    // same change there.
    stream.SendNext(net::Value(attack));
    stream.SendNext(net::Value(static_cast<std::int32_t>(weapon ? weapon->weapon_id : 0)));
    stream.SendNext(net::Value(camo));
}

void WeaponManager::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    EnsureInit();
    net::Value attackValue, idValue, camoValue;
    // All three values are received before any is applied, so a stream that ends early changes
    // nothing.
    if (!stream.ReceiveNext(attackValue) || !stream.ReceiveNext(idValue) || !stream.ReceiveNext(camoValue))
        return;
    if (const bool* a = attackValue.TryGet<bool>()) network_attack = *a;
    const std::int32_t* id = idValue.TryGet<std::int32_t>();
    if (!id) return;
    int index = -1;
    // Looks the weapon up by id, because the sender's index may be lower: after the owner drops
    // one weapon, its index 3 can be id 4, which is index 4 in the full list here.
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] && weapons[i]->weapon_id == *id) index = static_cast<int>(i);
    if (index < 0) return;  // not a weapon of this character
    // Switches only on a real difference, since ChangeWeapon resets the pose. The object is
    // compared as well as the index, because the index alone can match before that weapon has been
    // made current.
    if (index != current_network_weapon ||
        _currentWeapon.Get() != weapons[static_cast<std::size_t>(index)].Get())
        ChangeWeapon(index);
    if (const std::string* camo = camoValue.TryGet<std::string>())
        if (auto* look = weapons[static_cast<std::size_t>(index)]->GetComponent<ApplyCamoInGame>())
            look->SendCamoOverNetwork(*camo);
}

}  // namespace game
