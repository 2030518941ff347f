#pragma once
// Every tunable of the character components, with its unit. Each component holds its own copy in
// a public `settings` field; templates change the defaults there.

#include <cstdint>

#include "platform/engine/physics/Physics.h"

namespace aikit {

struct MotorTunables {
    float turnSpeed = 360.f;         // degrees per second the body turns about Y
    float moveSpeed = 3.5f;          // metres per second handed to the locomotion
    float stoppingDistance = 0.25f;  // metres from a destination that count as arrived
};

struct GunTunables {
    float range = 100.f;       // metres the ray reaches
    float damage = 10.f;       // health points per hit
    float fireRate = 10.f;     // shots per second at most
    int magazineSize = 30;     // shots between reloads; 0 or less: never reloads
    float reloadTime = 2.f;    // seconds an empty magazine takes to refill
    float noiseRadius = 30.f;  // metres within which a shot is heard
    std::uint32_t layerMask = engine::Physics::DefaultRaycastLayers;
};

struct AiFireTunables {
    int burstLength = 3;      // shots per burst
    float burstPause = 0.8f;  // seconds between bursts
    std::uint32_t lineOfFireMask = engine::Physics::DefaultRaycastLayers;
};

struct GrenadeTunables {
    float fuseTime = 3.f;          // seconds from the throw to the explosion
    bool explodeOnImpact = false;  // also explode at the first contact after the throw
    float radius = 5.f;            // metres the blast reaches
    float damage = 100.f;          // health points at the centre (see Grenade::Falloff)
    float noiseRadius = 40.f;      // metres within which the explosion is heard
    bool destroyOnExplode = true;  // remove the grenade's object once it has exploded
    std::uint32_t layerMask = engine::Physics::AllLayers;
};

struct GrenadeThrowerTunables {
    float cooldown = 8.f;       // seconds from one throw to the next
    float minRange = 6.f;       // metres: nearer threats are too close to throw at
    float maxRange = 22.f;      // metres: farther ones are out of reach
    float launchAngle = 40.f;   // degrees above the horizon of the throw
    float handHeight = 1.6f;    // metres above the feet the grenade leaves from
    float handForward = 0.5f;   // metres in front of the body
    bool throwLocally = true;   // throw at once on the AI's request (see GrenadeThrower)
};

struct SightTunables {
    float viewAngle = 120.f;  // degrees, the whole cone around the eyes' forward
    float range = 40.f;       // metres
    float eyeHeight = 1.6f;   // metres above the object's position
    std::uint32_t occlusionMask = engine::Physics::DefaultRaycastLayers;
};

struct BrainTunables {
    float engageRange = 20.f;        // metres from the threat within which the bot fights
    float approachFraction = 0.8f;   // closing in stops at this fraction of engageRange
    float aimHeight = 1.2f;          // metres above a threat's position that the bot aims at
    float threatEyeHeight = 1.5f;    // metres above a threat's position it is assumed to look from
    float aimSpread = 2.f;           // degrees a shot may stray from the aim point, each way
    float aimTolerance = 6.f;        // degrees off the threat at which the bot starts firing
    float flinchTime = 0.3f;         // seconds a hit stops the bot before it seeks cover
    float fireTime = 3.f;            // seconds of firing from one spot before repositioning
    float lostSightTime = 1.5f;      // seconds without sight of the threat before closing in again
    float investigateTime = 2.f;     // seconds a heard shot holds the bot's attention
    float repositionDistance = 3.f;  // metres of a sideways step when no other cover is found
    float coverSearchRadius = 10.f;  // metres around the bot searched for cover
    float coverOffset = 0.7f;        // metres between an obstacle's far face and the cover point
    float minCoverHeight = 0.8f;     // metres an obstacle must rise above the bot's feet
    float coverCheckHeight = 0.6f;   // metres above a cover point that must be hidden from the threat
    float maxCoverSize = 12.f;       // metres: wider obstacles (floors, terrain) are not cover
    std::uint32_t coverMask = engine::Physics::DefaultRaycastLayers;
};

}  // namespace aikit
