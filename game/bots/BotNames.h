#pragma once
// The bots' names on the room service. Every peer runs the same program, so these strings are
// binding between peers.

namespace game::bots::names {

// Remote-call handlers that peers may reach (registered in RegisterBotVocabulary).
inline constexpr const char* kTakeDamage = "TakeDamage";  // on a bot: (float amount)
inline constexpr const char* kDestroyEnemy = "DestroyEnemy";
inline constexpr const char* kInputFire = "InputFire";
inline constexpr const char* kSetAlive = "SetAlive";
// From the bot's controller after a hit counted on its copy, buffered: (float health). A peer that
// joins later starts the bot from it instead of from full health.
inline constexpr const char* kSyncHealth = "SyncHealth";
// From the bot's controller when its AI throws a grenade: (Vector3 target). Every copy throws one
// at the point; only the controller's does damage.
inline constexpr const char* kThrowGrenade = "ThrowGrenade";
// Operations of the bots and the spawner that only run locally and are deliberately not reachable.
inline constexpr const char* kOnDead = "OnDead";
inline constexpr const char* kOnTakenHit = "OnTakenHit";
inline constexpr const char* kSpawnEnemy = "SpawnEnemy";
inline constexpr const char* kIEStartSpawn = "IEStartSpawn";
inline constexpr const char* kRespawnEnemy = "RespawnEnemy";

}  // namespace game::bots::names
