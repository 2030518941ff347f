/*
 * Walks a list of checkpoints one at a time, with CurrentCheckpoint as the one being listened to.
 * Its event leads to OnCheckpointActivated, which moves on through SetCurrentCheckpoint or ends
 * the course.
 */
#include "game/sandbox/CheckpointController.h"

#include <cstddef>

#include "game/sandbox/Checkpoint.h"
#include "game/sandbox/LookAtTargetController.h"
#include "platform/engine/core/GameObject.h"

namespace game {
namespace {

using Listener = engine::Delegate<Checkpoint&>;

}  // namespace

void CheckpointController::Start() {
    for (const engine::Ref<Checkpoint>& checkpoint : CheckpointsList)
        if (checkpoint) checkpoint->gameObject().SetActive(false);
    CheckpointId = 0;
    Checkpoint* first = CheckpointsList.empty() ? nullptr : CheckpointsList.front().Get();
    if (!first) {
        finished_ = true;
        HideArrow();
        return;
    }
    SetCurrentCheckpoint(*first);
}

void CheckpointController::OnDestroy() {
    StopListening();
}

// Unsubscribes from CurrentCheckpoint, so it must run before that field changes.
void CheckpointController::StopListening() {
    if (Checkpoint* current = CurrentCheckpoint.Get())
        current->CheckpointActivated.Remove(
            Listener::Bind<&CheckpointController::OnCheckpointActivated>(this));
}

void CheckpointController::HideArrow() {
    if (LookAtTargetController* arrow = Arrow.Get()) {
        arrow->Target = nullptr;
        arrow->gameObject().SetActive(false);
    }
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& checkpoint) {
    if (Checkpoint* previous = CurrentCheckpoint.Get()) {
        StopListening();
        previous->gameObject().SetActive(false);
    }
    CurrentCheckpoint = &checkpoint;
    // The listener and the arrow are in place before the checkpoint is switched on, so an entry
    // straight after activation is not missed.
    checkpoint.CheckpointActivated.AddUnique(
        Listener::Bind<&CheckpointController::OnCheckpointActivated>(this));
    if (LookAtTargetController* arrow = Arrow.Get()) arrow->Target = &checkpoint.transform();
    checkpoint.gameObject().SetActive(true);
}

void CheckpointController::OnCheckpointActivated(Checkpoint& checkpoint) {
    // Ignores a call from a checkpoint that is no longer current, which would advance the course
    // twice.
    if (&checkpoint != CurrentCheckpoint.Get()) return;
    ++CheckpointId;
    const std::size_t next = static_cast<std::size_t>(CheckpointId);
    // With three entries, reaching the last makes CheckpointId 3, and 3 < 3 fails. An empty entry
    // ends the course as well.
    if (next < CheckpointsList.size() && CheckpointsList[next]) {
        SetCurrentCheckpoint(*CheckpointsList[next]);
        return;
    }
    StopListening();
    checkpoint.gameObject().SetActive(false);
    CurrentCheckpoint = nullptr;
    finished_ = true;
    HideArrow();
}

}  // namespace game
