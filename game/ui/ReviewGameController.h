#pragma once
// ReviewGameController: asks the store for its in-app review prompt after the second and the
// fifth match start. Each prompt moves the match-start counter on by one, so the same count never
// prompts twice. The store's review service is a platform interface (IReviewClient); a world
// without one (desktop, tests that install none) requests nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/routine/Routine.h"

namespace game {

// What the store hands back for a review flow, needed to launch it.
struct ReviewInfo {
    std::string handle;
};

// The store's in-app review service. Callbacks arrive on the main thread.
class IReviewClient {
public:
    virtual ~IReviewClient() = default;
    // Asks for a review flow: `done` gets the flow's info, or std::nullopt with an error text.
    virtual void RequestReviewFlow(
        std::function<void(std::optional<ReviewInfo>, std::string error)> done) = 0;
    // Shows the prompt of a requested flow.
    virtual void LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// The current world's way to create review clients (none by default).
namespace ReviewClients {
void SetFactory(std::function<std::shared_ptr<IReviewClient>()> factory);
std::shared_ptr<IReviewClient> Create();
}  // namespace ReviewClients

class ReviewGameController final : public engine::Component {
public:
    int _firstValueOpenedSceneForReview = 2;
    int _secondValueOpenedSceneForReview = 5;

    // At the listed match-start counts, ShowReview().
    void Start() override;
    // Creates the review client, counts one more match start, then requests the flow and
    // launches it when the request reports no error. A failed request ends quietly.
    void ShowReview();

private:
    engine::Routine ReviewRoutine(std::shared_ptr<IReviewClient> client);

    std::shared_ptr<IReviewClient> review_;
    engine::RoutineHandle routine_;
};

}  // namespace game
