/*
 * Runs a fighting bot as a state machine over a list of known threats. Each Update drops dead
 * threats, refreshes what is visible and then acts on the current state, with Engage handling the
 * states that need a threat. Enter is the one place where the state changes: it does the work of
 * entering and then raises StateChanged. Heard shots and hits taken arrive as events and can
 * change the state outside Update. The brain only decides; moving, aiming and firing are left to
 * the Motor and AiFire.
 */
#include "platform/aikit/character/FighterBrain.h"

#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/AiFire.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/aikit/character/CoverSearch.h"
#include "platform/aikit/character/GrenadeThrower.h"
#include "platform/aikit/character/Gun.h"
#include "platform/aikit/character/Hearing.h"
#include "platform/aikit/character/Motor.h"
#include "platform/aikit/character/Sight.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"

namespace aikit {
namespace {

// Metres a closing-in destination may drift before the motor is given a new one.
constexpr float kRetargetDistance = 1.f;

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector3{a.x - b.x, 0.f, a.z - b.z}.Magnitude();
}

engine::Vector3 FlatDirection(const engine::Vector3& from, const engine::Vector3& to) {
    return engine::Vector3{to.x - from.x, 0.f, to.z - from.z}.Normalized();
}

}  // namespace

const char* ToString(BrainState state) {
    switch (state) {
        case BrainState::Idle:
            return "Idle";
        case BrainState::Investigate:
            return "Investigate";
        case BrainState::Approach:
            return "Approach";
        case BrainState::TakeCover:
            return "TakeCover";
        case BrainState::Aim:
            return "Aim";
        case BrainState::Fire:
            return "Fire";
        case BrainState::Reposition:
            return "Reposition";
        case BrainState::Flinch:
            return "Flinch";
        case BrainState::Dead:
            return "Dead";
    }
    return "?";
}

// OnEnable subscribes through hearing_ and health_, so both have to be looked up before it runs.
void FighterBrain::Awake() {
    motor_ = GetComponent<Motor>();
    fire_ = GetComponent<AiFire>();
    sight_ = GetComponent<Sight>();
    hearing_ = GetComponent<Hearing>();
    health_ = GetComponent<CharacterHealth>();
    self_ = GetComponent<Actor>();
}

void FighterBrain::Start() {
    // Looked up here rather than in Awake: a hand may be added after the brain.
    thrower_ = GetComponent<GrenadeThrower>();
}

void FighterBrain::OnEnable() {
    if (Hearing* h = hearing_.Get())
        h->Heard.AddUnique(engine::Delegate<const ShotNoise&>::Bind<&FighterBrain::OnHeard>(this));
    if (CharacterHealth* h = health_.Get())
        h->HitTaken.AddUnique(engine::Delegate<const HitInfo&>::Bind<&FighterBrain::OnHitTaken>(this));
}

// Remove is given delegates bound exactly as in OnEnable; a different binding would leave the
// subscription in place.
void FighterBrain::OnDisable() {
    if (Hearing* h = hearing_.Get())
        h->Heard.Remove(engine::Delegate<const ShotNoise&>::Bind<&FighterBrain::OnHeard>(this));
    if (CharacterHealth* h = health_.Get())
        h->HitTaken.Remove(engine::Delegate<const HitInfo&>::Bind<&FighterBrain::OnHitTaken>(this));
    // AiFire keeps its own wish to fire and would go on shooting without the brain.
    if (AiFire* fire = fire_.Get()) fire->SetWantsToFire(false);
}

// A threat must be alive, on another team and outside this object's hierarchy. The root comparison
// still excludes the bot itself when it has no Actor to compare teams with.
bool FighterBrain::Accepts(const Actor* actor) const {
    if (!actor || !actor->IsAlive()) return false;
    const Actor* self = self_.Get();
    if (self && (actor == self || actor->Team() == self->Team())) return false;
    return &actor->transform().Root() != &transform().Root();
}

// Updates the entry of a known actor or appends a new one, so an actor is listed once. The pointer
// returned points into threats_ and holds only until the list changes. A new threat becomes
// current just when there was none.
Threat* FighterBrain::Record(Actor* actor, const engine::Vector3& position, double timeSeen) {
    if (!Accepts(actor) || !position.IsFinite()) return nullptr;
    for (Threat& t : threats_) {
        if (t.actor.Get() == actor) {
            t.lastKnownPosition = position;
            // The time never runs backwards: a report from second 10 on a threat seen at 12
            // replaces the position but leaves 12.
            if (timeSeen > t.timeSeen) t.timeSeen = timeSeen;
            return &t;
        }
    }
    threats_.push_back(Threat{actor, position, timeSeen, false});
    if (current_ < 0) current_ = static_cast<int>(threats_.size()) - 1;
    return &threats_.back();
}

// Switches to this threat even while another is current, unlike AddThreat. The time must be on the
// TimeSinceLevelLoad clock, because Engage compares it with that.
void FighterBrain::SetCurrentThreat(Actor* actor, const engine::Vector3& position, double timeSeen) {
    // The distance from the start of the array is the index of the entry.
    if (Threat* t = Record(actor, position, timeSeen)) current_ = static_cast<int>(t - threats_.data());
}

void FighterBrain::AddThreat(Actor* actor, const engine::Vector3& position, double timeSeen) {
    Record(actor, position, timeSeen);
}

const Threat* FighterBrain::CurrentThreat() const {
    if (current_ < 0 || current_ >= static_cast<int>(threats_.size())) return nullptr;
    const Threat& t = threats_[static_cast<std::size_t>(current_)];
    // The actor may have died or been destroyed since the last Prune, so it is checked again here.
    return t.actor && t.actor->IsAlive() ? &t : nullptr;
}

// Removes dead and destroyed threats and sets current_ anew, since erasing shifts the indexes. If
// the current threat at index 1 survives and the one at 0 goes, current_ becomes 0. If the current
// one is gone, the most recently seen takes over: of times 4 and 9, the one with 9. With an empty
// list current_ stays -1.
void FighterBrain::Prune() {
    const Actor* current = current_ >= 0 ? threats_[static_cast<std::size_t>(current_)].actor.Get() : nullptr;
    std::erase_if(threats_, [](const Threat& t) { return !t.actor || !t.actor->IsAlive(); });
    current_ = -1;
    double newest = 0.0;
    for (std::size_t i = 0; i < threats_.size(); ++i) {
        if (current && threats_[i].actor.Get() == current) {
            current_ = static_cast<int>(i);
            return;
        }
        if (current_ < 0 || threats_[i].timeSeen > newest) {
            current_ = static_cast<int>(i);
            newest = threats_[i].timeSeen;
        }
    }
}

// Must follow Prune in the same Update, because the actors are dereferenced without a check.
void FighterBrain::Perceive(double now) {
    const Sight* sight = sight_.Get();
    for (Threat& t : threats_) {
        const Actor* actor = t.actor.Get();
        const engine::Vector3 feet = actor->transform().Position();
        // Sight is tested against the height the bot aims at, not the feet. Without a Sight no
        // threat is ever visible, and the times seen simply age.
        t.visible =
            sight ? sight->CanSee(feet + engine::Vector3::Up() * settings.aimHeight, &actor->gameObject())
                  : false;
        // An unseen threat keeps its old position and time; the brain then works from where it was
        // last known to be.
        if (t.visible) {
            t.lastKnownPosition = feet;
            t.timeSeen = now;
        }
    }
}

void FighterBrain::OnHeard(const ShotNoise& noise) {
    // A bot that is fighting or flinching ignores noises. One already investigating turns to the
    // new noise, and its time starts over.
    if (state_ != BrainState::Idle && state_ != BrainState::Investigate) return;
    noise_ = noise.position;
    Enter(BrainState::Investigate, engine::Time::TimeSinceLevelLoad());
}

void FighterBrain::OnHitTaken(const HitInfo& hit) {
    if (state_ == BrainState::Dead) return;
    const Motor* motor = motor_.Get();
    // HitTaken comes after the damage is applied, so the hit that killed the bot also gets here.
    if (motor && motor->IsDead()) return;
    const double now = engine::Time::TimeSinceLevelLoad();
    if (engine::GameObject* source = hit.source.Get()) {
        // The source is the shooter's root, while its Actor may sit on a child. Record turns down
        // teammates, yet the bot still flinches from their hits.
        if (Actor* shooter = source->GetComponentInChildren<Actor>())
            AddThreat(shooter, shooter->transform().Position(), now);
    }
    // Each further hit enters Flinch again and so extends it by the full flinchTime.
    Enter(BrainState::Flinch, now);
}

// Entering the state the bot is already in is allowed and restarts its timer. Handlers of
// StateChanged run last and may do anything, so the callers here return without touching members
// afterwards.
void FighterBrain::Enter(BrainState state, double now) {
    Motor* motor = motor_.Get();
    AiFire* fire = fire_.Get();
    // Leaving Fire for any reason releases the trigger here, so no other place has to remember it.
    if (fire && state != BrainState::Fire) fire->SetWantsToFire(false);
    state_ = state;
    // Fetched afresh rather than passed in, because event handlers also enter states between
    // updates, when the threat may already be gone.
    const Threat* threat = CurrentThreat();
    switch (state) {
        case BrainState::Idle:
        case BrainState::Dead:
            if (motor) motor->StopMoving();
            cover_.reset();
            break;
        case BrainState::Investigate:
            stateUntil_ = now + settings.investigateTime;
            break;
        case BrainState::Flinch:
            if (motor) motor->StopMoving();
            stateUntil_ = now + settings.flinchTime;
            break;
        case BrainState::Approach:
            cover_.reset();
            if (motor) motor->SetCrouched(false);
            break;
        case BrainState::TakeCover:
        case BrainState::Reposition:
            if (threat) SeekCover(*threat, state == BrainState::Reposition);
            break;
        case BrainState::Aim:
            if (motor) motor->SetCrouched(false);
            break;
        case BrainState::Fire:
            stateUntil_ = now + settings.fireTime;
            break;
    }
    StateChanged.Invoke(state);
}

// Looks for cover and sends the motor there. When none is found on first taking cover, no move is
// ordered and cover_ stays empty, which Engage reads as a signal to aim from where the bot stands.
// When leaving a spot, a sideways step is taken instead.
void FighterBrain::SeekCover(const Threat& threat, bool leaving) {
    Motor* motor = motor_.Get();
    if (!motor) return;
    const engine::Vector3 self = transform().Position();
    CoverQuery query;
    query.position = self;
    query.threatEye = threat.lastKnownPosition + engine::Vector3::Up() * settings.threatEyeHeight;
    query.self = &transform().Root();
    query.threat = &threat.actor->transform().Root();
    // Has to be read before cover_ is overwritten below; otherwise the spot being left could be
    // chosen again.
    if (leaving) query.avoid = cover_ ? *cover_ : self;
    cover_ = FindCover(query, settings);
    if (cover_) {
        motor->MoveTo(*cover_);
    } else if (leaving) {
        // No other cover: a sideways step, left or right at random, still facing the threat.
        const engine::Vector3 towards = FlatDirection(self, threat.lastKnownPosition);
        // A quarter turn on the ground plane: facing (0, 0, 1) gives (1, 0, 0).
        const engine::Vector3 right{towards.z, 0.f, -towards.x};
        const float side = random_.Range(0, 2) == 0 ? -1.f : 1.f;
        motor->MoveTo(self + right * (side * settings.repositionDistance));
    }
}

// A visible threat is tracked at its live position; for a hidden one the bot keeps aiming at the
// last known place and does not follow it through walls.
engine::Vector3 FighterBrain::AimPoint(const Threat& threat) const {
    const engine::Vector3 feet =
        threat.visible ? threat.actor->transform().Position() : threat.lastKnownPosition;
    return feet + engine::Vector3::Up() * settings.aimHeight;
}

// Turns the body towards the threat and points the weapon with a random error. Relies on Update
// having found a motor.
void FighterBrain::AimAt(const Threat& threat) {
    Motor* motor = motor_.Get();
    const engine::Vector3 point = AimPoint(threat);
    motor->SetLookDirection(point - transform().Position());
    const Gun* gun = motor->GetGun();
    // The shot leaves from the muzzle, which is offset from the body, so the weapon's direction is
    // worked out from there.
    const engine::Vector3 from = gun ? gun->Muzzle().Position() : transform().Position();
    const engine::Vector3 direction = (point - from).Normalized();
    // The aim point coincides with the muzzle, so there is no direction to aim in.
    if (direction == engine::Vector3::Zero()) return;
    const float s = settings.aimSpread;
    // Pitch and yaw are drawn separately on every call, each within 2 degrees either way by
    // default.
    const engine::Quaternion stray =
        engine::Quaternion::Euler(random_.Range(-s, s), random_.Range(-s, s), 0.f);
    // The stray rotation is applied to forward first and then turned into the aim direction, so
    // the error is relative to the line of aim and not to the world axes.
    motor->AimWeapon(engine::Quaternion::LookRotation(direction) * stray * engine::Vector3::Forward());
    // AiFire gets the exact point without the stray, so the line of fire check does not flicker
    // with the random error.
    if (AiFire* fire = fire_.Get()) fire->SetTarget(point, &threat.actor->gameObject());
}

void FighterBrain::Update() {
    Motor* motor = motor_.Get();
    if (!motor) return;
    const double now = engine::Time::TimeSinceLevelLoad();
    if (motor->IsDead()) {
        // Entered once, so StateChanged is not raised on every update of a dead bot.
        if (state_ != BrainState::Dead) Enter(BrainState::Dead, now);
        return;
    }
    // The order matters: Prune makes current_ a valid index or -1 and leaves only live actors for
    // Perceive, and the pointer taken afterwards stays good because the list no longer shifts.
    Prune();
    Perceive(now);
    Threat* threat = current_ >= 0 ? &threats_[static_cast<std::size_t>(current_)] : nullptr;
    switch (state_) {
        case BrainState::Dead:
            return;
        case BrainState::Flinch:
            // A bot that was hit seeks cover before it fights back; without a known threat it
            // calms down.
            if (now >= stateUntil_) Enter(threat ? BrainState::TakeCover : BrainState::Idle, now);
            return;
        case BrainState::Idle:
            if (threat) Enter(BrainState::Approach, now);
            return;
        case BrainState::Investigate:
            if (threat) {
                Enter(BrainState::Approach, now);
            } else if (now >= stateUntil_) {
                Enter(BrainState::Idle, now);
            } else {
                motor->SetLookDirection(noise_ - transform().Position());
            }
            return;
        // The remaining states all need a threat, and losing the last one ends the fight.
        default:
            if (!threat) {
                Enter(BrainState::Idle, now);
                return;
            }
            Engage(*threat, now);
    }
}

// Runs one update of the fight against a live threat. Each path that calls Enter does nothing more
// afterwards, so a new state is first acted on in the next Update.
void FighterBrain::Engage(Threat& threat, double now) {
    Motor* motor = motor_.Get();
    const engine::Vector3 self = transform().Position();
    const float distance = FlatDistance(self, threat.lastKnownPosition);
    const bool outOfRange = distance > settings.engageRange;
    // Measured to the last known position. At the default range of 20, a threat 25 metres away
    // breaks off cover, aiming or firing and the bot closes in again.
    if (outOfRange && state_ != BrainState::Approach) {
        Enter(BrainState::Approach, now);
        return;
    }
    if (state_ == BrainState::Aim || state_ == BrainState::Fire || state_ == BrainState::Reposition) {
        engine::Ref<FighterBrain> self(this);
        // Requested on every update spent in these states. A throw can run other code that
        // destroys this object, hence the check that follows.
        if (GrenadeThrower* thrower = thrower_.Get()) thrower->RequestThrowAt(threat.lastKnownPosition);
        if (!self) return;
    }
    switch (state_) {
        case BrainState::Approach: {
            // Being in range is enough unless the bot is hunting a threat it lost sight of; then
            // it keeps going until it sees the threat or reaches the place.
            if (!outOfRange && (!hunting_ || threat.visible)) {
                hunting_ = false;
                Enter(BrainState::TakeCover, now);
                return;
            }
            // Close in to a little inside the range, or to where an unseen threat was last seen.
            const engine::Vector3 goal =
                hunting_ ? threat.lastKnownPosition
                         : threat.lastKnownPosition + FlatDirection(threat.lastKnownPosition, self) *
                                                          (settings.engageRange * settings.approachFraction);
            // A moving threat shifts the goal on every update; a new order is given only once it
            // has drifted more than a metre or the motor has stopped.
            const bool stale = !motor->IsMoving() || FlatDistance(goal, motorGoal_) > kRetargetDistance;
            if (stale) {
                if (hunting_ && FlatDistance(self, goal) <= settings.coverOffset) {
                    // With hunting_ cleared, the next update takes cover if the threat's last
                    // position is in range.
                    hunting_ = false;  // it is not there any more: fight from here
                } else {
                    motor->MoveTo(goal);
                    motorGoal_ = goal;
                }
            }
            motor->SetLookDirection(threat.lastKnownPosition - self);
            return;
        }
        case BrainState::TakeCover:
            // An empty cover_ means the search in Enter found nothing, so there is nowhere to walk
            // to.
            if (!cover_) {
                Enter(BrainState::Aim, now);
                return;
            }
            motor->SetLookDirection(threat.lastKnownPosition - self);
            if (motor->HasArrived()) {
                motor->SetInCover(true);
                motor->SetCrouched(true);
                Enter(BrainState::Aim, now);
            }
            return;
        case BrainState::Aim: {
            AimAt(threat);
            // Firing waits until the body has turned to within the tolerance, 6 degrees by
            // default.
            if (motor->IsFacing(AimPoint(threat) - self, settings.aimTolerance)) Enter(BrainState::Fire, now);
            return;
        }
        case BrainState::Fire:
            AimAt(threat);
            if (AiFire* fire = fire_.Get()) fire->SetWantsToFire(true);
            // Perceive renews timeSeen while the threat is visible. Last seen at second 10, it
            // counts as lost at 11.6 with the default of 1.5. This is tested before the time
            // limit, so hunting takes precedence over repositioning.
            if (now - threat.timeSeen > settings.lostSightTime) {
                hunting_ = true;
                Enter(BrainState::Approach, now);
            } else if (now >= stateUntil_) {
                Enter(BrainState::Reposition, now);
            }
            return;
        case BrainState::Reposition:
            motor->SetLookDirection(threat.lastKnownPosition - self);
            if (motor->HasArrived()) {
                // After a mere sideways step cover_ is empty, and the bot must not be marked as in
                // cover.
                if (cover_) motor->SetInCover(true);
                Enter(BrainState::Aim, now);
            }
            return;
        default:
            return;
    }
}

}  // namespace aikit
