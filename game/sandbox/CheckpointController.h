#pragma once
// CheckpointController: one checkpoint course, run by each peer for its own player. At start
// every checkpoint is switched off and the first becomes current: switched on, listened to, the
// arrow pointing at it. Reaching the current one makes the next current; after the last, the
// course is over: nothing is listened to and the arrow is hidden. A course without checkpoints
// hides its arrow and does nothing.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game {

class Checkpoint;
class LookAtTargetController;

class CheckpointController : public engine::Component {
public:
    std::vector<engine::Ref<Checkpoint>> CheckpointsList;  // in course order
    engine::Ref<LookAtTargetController> Arrow;
    engine::Ref<Checkpoint> CurrentCheckpoint;
    int CheckpointId = 0;

    void SetCurrentCheckpoint(Checkpoint& checkpoint);
    // Whether the last checkpoint was reached (or the course has none).
    bool Finished() const { return finished_; }

    void Start() override;
    void OnDestroy() override;

private:
    void OnCheckpointActivated(Checkpoint& checkpoint);
    void StopListening();
    void HideArrow();
    bool finished_ = false;
};

}  // namespace game
