/*
 * Decides from the stored match-start count whether to ask for a review, then runs the request as
 * a routine that waits for a callback. The client comes from a factory held per world, and
 * callback and routine meet in a shared Answer.
 */
#include "game/ui/ReviewGameController.h"

#include <utility>

#include "game/common/LevelDataStore.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {

namespace {

struct Factory {
    std::function<std::shared_ptr<IReviewClient>()> create;
};
engine::WorldLocal<Factory> g_factory;

// The answer of one request, shared with the callback (which may outlive the routine).
struct Answer {
    bool arrived = false;
    std::optional<ReviewInfo> info;
};

}  // namespace

void ReviewClients::SetFactory(std::function<std::shared_ptr<IReviewClient>()> factory) {
    g_factory.Get().create = std::move(factory);
}

std::shared_ptr<IReviewClient> ReviewClients::Create() {
    const auto& create = g_factory.Get().create;
    return create ? create() : nullptr;
}

void ReviewGameController::Start() {
    const int count = LevelDataStore::GetCountOpenedLevel();
    if (count == _firstValueOpenedSceneForReview || count == _secondValueOpenedSceneForReview) ShowReview();
}

void ReviewGameController::ShowReview() {
    review_ = ReviewClients::Create();
    // The count is saved before the null check, so it moves on even where no client exists.
    LevelDataStore::SaveOpenLevel();
    if (!review_) return;
    StopRoutine(routine_);
    routine_ = StartRoutine(ReviewRoutine(review_));
}

// The client is taken by value so that the routine holds its own share across the waits, even if
// `review_` is replaced.
engine::Routine ReviewGameController::ReviewRoutine(std::shared_ptr<IReviewClient> client) {
    auto answer = std::make_shared<Answer>();
    client->RequestReviewFlow([answer](std::optional<ReviewInfo> info, std::string error) {
        answer->arrived = true;
        if (error.empty()) answer->info = std::move(info);
    });
    // If the callback runs inside the request itself, the loop ends without waiting a frame.
    while (!answer->arrived)
        co_yield engine::Wait::NextFrame();
    if (answer->info) client->LaunchReviewFlow(*answer->info);
}

}  // namespace game
