#pragma once
// WeaponManager: the character's weapons (networked, on the character root). The owner reads
// "Fire", "Reload" and "NextWeapon", fires hit-scan rays or launches projectiles, spends and
// reloads ammunition and tells the other peers what was hit; remote copies show the owner's
// weapon, flame and firing sound from the state stream.
//
// Stream, owner -> copies: bool attack, int weapon id (Weapon::weapon_id), string camouflage name.
//
// Received remote calls are checked: "RPGShoot" / "GrenadeLauncherShoot" only from the owner of
// this view, from within kMaxMuzzleDistance of the character and at most once per kLaunchSlack of
// the launcher's attack interval; "ParticleHit" only from the owner, finite values, at most
// kMaxParticleHitsPerSecond.

#include <cstdint>
#include <string>
#include <vector>

#include "game/player/CharacterParts.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"
#include "platform/net/view/NetworkObserved.h"
#include "platform/net/view/RemoteCalls.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class GameObject;
class Transform;
struct RaycastHit;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class PlayerManager;
class PlayerMyController;
class Weapon;
enum class WeaponType;

class WeaponManager : public engine::Component, public net::INetworkObserved, public CharacterMotion {
public:
    // Fixed places in the weapon list.
    static constexpr int kGravityGun = 0;
    static constexpr int kStartWeapon = 2;
    static constexpr int kSniper = 6;
    static constexpr int kRemoteFlameThrower = 8;
    // Remote launch checks.
    static constexpr float kMaxMuzzleDistance = 4.f;  // metres from the character root
    static constexpr int kMaxParticleHitsPerSecond = 40;
    // The shot's ray start when no camera is there: this high above the root (metres).
    static constexpr float kEyeHeight = 1.6f;
    // Fraction of the launch interval two accepted calls must be apart: honest calls can arrive
    // bunched by network jitter (up to half an interval here), a flood gets at most twice the rate.
    static constexpr float kLaunchSlack = 0.5f;

    std::vector<engine::Ref<Weapon>> weapons;
    engine::Ref<engine::GameObject> FlameThrowerFlame;
    int current_local_weapon = 0;
    int current_network_weapon = 0;
    std::string hit_particle = "HitParticle";      // template name
    std::string blood_particle = "BloodParticle";  // template name
    engine::Ref<engine::Transform> rpg_point;
    engine::Ref<engine::Transform> grenadelauncher_point;
    engine::Ref<Weapon> GrenadeLauncher;
    engine::Ref<Weapon> FlameThrower;
    engine::Ref<Weapon> MachineGun;
    engine::Ref<Weapon> _currentWeapon;
    bool attack = false;
    bool reload = false;
    bool network_attack = false;
    bool network_local_attack = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> fire_audio_source;
    engine::Ref<PlayerManager> player_manager;
    engine::Ref<PlayerMyController> player_controller;
    std::vector<bool> has_weapons;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // Selects weapon `number_weapon` of this copy's list; an index outside it is ignored.
    void ChangeWeapon(int number_weapon);
    // Weapon or ammunition pickup.
    void AddWeapon(int number_weapon);
    // Clears the firing flags (death sequence).
    void OnPlayerDeath();

    float MOTION_TYPE_MOVEMENT_DIRECTIONAL() const override;
    float MOTION_TYPE_MOVEMENT_BASE() const override;
    float MOTION_TYPE_ATTACK() const override;
    float MOTION_TYPE_RELOAD() const override;
    bool IS_RELOADING() const;
    int current_weapon() const;
    Weapon* CurrentWeapon() const;
    bool IsOwner() const;

    // Owner: one shot attempt / one reload attempt, as the frame runs them.
    bool TryShot();
    bool TryReload();

    // ----- remote calls -----
    void ParticleHit(engine::Vector3 pos, engine::Vector3 normal, std::int32_t type,
                     const net::RpcInfo& info);
    void RPGShoot(engine::Vector3 position, engine::Vector3 rotation, std::string playerID,
                  const net::RpcInfo& info);
    void GrenadeLauncherShoot(engine::Vector3 position, engine::Vector3 rotation, std::string playerID,
                              const net::RpcInfo& info);

    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    void EnsureInit();
    net::NetworkView* View() const;
    bool Dead() const;
    // The gravity gun (weapon 0) holds a prop: the character then counts as aiming.
    bool GravityGunHolds() const;
    bool FromOwner(const net::RpcInfo& info) const;
    void OnWeaponActivated(Weapon& weapon);
    void RefreshBullets() const;
    void FireRays(Weapon& weapon);
    void HandleHit(const engine::RaycastHit& hit, Weapon& weapon, bool ownHitTest, bool flame);
    bool ShotRay(float spread, engine::Vector3& origin, engine::Vector3& direction);
    void Launch(Weapon& weapon);
    void SpawnProjectile(const char* templateName, engine::Vector3 position, engine::Vector3 rotation,
                         const std::string& playerID);
    bool AcceptLaunch(const net::RpcInfo& info, engine::Vector3 position, engine::Vector3 rotation,
                      WeaponType type, double& lastAccepted, std::string& shooterName) const;
    bool IsOwnCollider(const engine::Collider& collider) const;
    void PlayFire(Weapon& weapon);
    void SetShootPose(bool shoot);
    void RemoveOptionalWeapons();
    void SendParticleHit(engine::Vector3 point, engine::Vector3 normal, int type);
    void ShowFlame(bool show);
    void OnWeaponChangedByHud(int slot) { ChangeWeapon(slot); }
    engine::Routine ClearAttackAfter(double seconds, std::uint64_t serial);
    engine::Routine ReloadRoutine(engine::Ref<Weapon> weapon, double refillAfter);
    engine::Routine ClearRemoteSoundAfter(double seconds, std::uint64_t serial);

    bool initialised_ = false;
    bool subscribed_ = false;
    double lastRocketAccepted_ = -1e9;
    double lastGrenadeAccepted_ = -1e9;
    double particleWindowStart_ = -1e9;
    int particleHitsInWindow_ = 0;
    std::uint64_t attackSerial_ = 0;
    std::uint64_t remoteSoundSerial_ = 0;
    engine::Random spread_;
};

}  // namespace game
