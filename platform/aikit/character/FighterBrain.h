#pragma once
// FighterBrain: the bot's fighting mind. It keeps the threats it knows of (an actor, where it was
// last seen, when) and, once per Update, runs a small state machine over the current one:
//
//   Idle --threat--> Approach --within engageRange--> TakeCover --in cover / none found--> Aim
//   Aim --facing the threat--> Fire --fireTime spent--> Reposition --arrived--> Aim
//   Fire --threat unseen for lostSightTime--> Approach (to where it was last seen)
//   any --hit--> Flinch --flinchTime--> TakeCover;  Idle --shot heard--> Investigate --> Idle
//   any --motor dead--> Dead
//
// Threats are weak: a destroyed or dead actor is dropped and the most recently seen remaining
// threat becomes current. With a Sight on the object the brain refreshes what it sees every
// Update; without one it relies on SetCurrentThreat. It listens to the object's Hearing and
// CharacterHealth (hit reactions), moves and turns through the Motor and fires through AiFire,
// all on the same object. With a GrenadeThrower there too, it asks it to throw at the threat while
// aiming, firing or repositioning (the thrower keeps the range and the pace). Random choices (aim
// spread, sideways steps) come from its own seeded generator: the same seed and inputs give the
// same fight.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/aikit/character/CharacterTypes.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/math/Vector3.h"

namespace aikit {

class Actor;
class AiFire;
class GrenadeThrower;
class CharacterHealth;
class Hearing;
class Motor;
class Sight;
struct ShotNoise;

enum class BrainState : std::uint8_t {
    Idle,
    Investigate,
    Approach,
    TakeCover,
    Aim,
    Fire,
    Reposition,
    Flinch,
    Dead
};
const char* ToString(BrainState state);

struct Threat {
    engine::Ref<Actor> actor;
    engine::Vector3 lastKnownPosition;  // the actor's position when last seen (its feet)
    double timeSeen = 0.0;              // seconds since the scene loaded
    bool visible = false;               // seen by the Sight at the last Update
};

class FighterBrain : public engine::Component {
public:
    BrainTunables settings;

    engine::Event<BrainState> StateChanged;

    void SetSeed(std::uint64_t seed) { random_.Seed(seed); }

    // Records `actor` as a seen threat at `position` (metres), stamped `timeSeen` (seconds since
    // the scene loaded), and makes it the current one. Null, dead and own-team actors are refused.
    void SetCurrentThreat(Actor* actor, const engine::Vector3& position, double timeSeen);
    // The same without changing the current threat (unless there is none).
    void AddThreat(Actor* actor, const engine::Vector3& position, double timeSeen);
    // Null when there is none.
    const Threat* CurrentThreat() const;
    const std::vector<Threat>& Threats() const { return threats_; }

    BrainState State() const { return state_; }
    // Where the brain is taking cover; empty when it is not.
    const std::optional<engine::Vector3>& CoverSpot() const { return cover_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnHeard(const ShotNoise& noise);
    void OnHitTaken(const HitInfo& hit);
    bool Accepts(const Actor* actor) const;
    Threat* Record(Actor* actor, const engine::Vector3& position, double timeSeen);
    void Prune();
    void Perceive(double now);
    void Engage(Threat& threat, double now);
    void Enter(BrainState state, double now);
    void SeekCover(const Threat& threat, bool leaving);
    void AimAt(const Threat& threat);
    engine::Vector3 AimPoint(const Threat& threat) const;

    engine::Ref<Motor> motor_;
    engine::Ref<AiFire> fire_;
    engine::Ref<GrenadeThrower> thrower_;
    engine::Ref<Sight> sight_;
    engine::Ref<Hearing> hearing_;
    engine::Ref<CharacterHealth> health_;
    engine::Ref<Actor> self_;

    std::vector<Threat> threats_;
    int current_ = -1;
    BrainState state_ = BrainState::Idle;
    double stateUntil_ = 0.0;
    bool hunting_ = false;  // closing in on where an unseen threat was last seen
    std::optional<engine::Vector3> cover_;
    engine::Vector3 noise_;
    engine::Vector3 motorGoal_;  // the last closing-in destination given to the motor
    engine::Random random_{1};
};

}  // namespace aikit
