#pragma once
// BonusManager: one per map, on the match manager's object. The master client creates "Bonus"
// objects at free points every kIntervalSeconds while fewer than max_bonus_count exist; a peer
// that becomes master client takes the loop over, and only one loop runs at a time.

#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerManager;

class BonusManager : public engine::Component {
public:
    static constexpr float kIntervalSeconds = 5.f;
    static constexpr const char* kBonusTemplate = "Bonus";

    // The current world's manager, or null. Not owned.
    static BonusManager* Instance();

    int max_bonus_count = 3;
    std::vector<engine::Ref<engine::Transform>> spawn_points;
    int number_bonus = 0;
    std::vector<bool> spawn_points_bool;
    engine::Ref<engine::Component> game_manager;  // the match manager on the same object

    // Picks points and types; seed it for a repeatable sequence.
    engine::Random random{0x5eed};

    // A bonus appeared at / left the point. False (nothing counted) for an index out of range, a
    // point already taken (AddBonus) or a point that is free (DeleteBonus).
    bool AddBonus(int spawn_point);
    bool DeleteBonus(int spawn_point);
    // The effect of a bonus type on the local player's live character (the match manager's
    // player); false when there is none, it is dead, or the type is out of range.
    bool UseBonus(int type);
    // The effect of a bonus type on `character`; false when dead or the type is out of range.
    static bool ApplyBonus(PlayerManager& character, int type);
    // The free point to use, starting at `start` and cycling forward; -1 when all are taken.
    int PickPoint(int start) const;
    // One step of the loop: creates a bonus when below the limit and a point is free. Master only.
    bool SpawnOne();
    // Whether the creation loop runs on this peer.
    bool LoopRunning() const { return loopRunning_; }
    // How many creation loops were started on this peer.
    int LoopsStarted() const { return loopsStarted_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void EnsureLoop();
    void OnMasterSwitched(std::int32_t actor);
    engine::Routine Loop();
    bool loopRunning_ = false;
    int loopsStarted_ = 0;
    bool subscribed_ = false;
};

}  // namespace game
