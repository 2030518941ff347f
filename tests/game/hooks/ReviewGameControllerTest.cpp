// The review prompt after the second and the fifth match start, once each.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/LevelDataStore.h"
#include "game/ui/ReviewGameController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"

namespace {

using game::IReviewClient;
using game::ReviewInfo;

// Answers each request at the next frame, with an error when told to.
class FakeStore final : public IReviewClient {
public:
    // Keeps the callback instead of calling it, so the test decides when the answer arrives. There
    // is room for one open request; a further one before Answer would replace it.
    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::string)> done) override {
        ++requests;
        pending = std::move(done);
    }
    void LaunchReviewFlow(const ReviewInfo& info) override { launched.push_back(info.handle); }
    void Answer() {
        if (!pending) return;
        // The callback is moved out and the slot cleared before the call, so a new request made
        // from inside the callback is kept and not wiped. The explicit null is needed because a
        // moved-from std::function has no specified state.
        auto done = std::move(pending);
        pending = nullptr;
        if (fail)
            done(std::nullopt, "review quota reached");
        else
            done(ReviewInfo{"flow-" + std::to_string(requests)}, "");
    }

    int requests = 0;
    bool fail = false;
    std::vector<std::string> launched;
    std::function<void(std::optional<ReviewInfo>, std::string)> pending;
};

class ReviewTest : public ::testing::Test {
protected:
    ReviewTest() {
        game::ReviewClients::SetFactory([this] { return store; });
    }
    // One match: its start is counted by the match manager, then the scene's controller starts.
    void PlayMatch() {
        // The count must go up before the controller starts, as the controller decides by it. The
        // first tick lets it make its request, Answer replies if there is one, the second tick
        // lets it react, and the last one carries out the destruction.
        game::LevelDataStore::SaveOpenLevel();
        engine::GameObject* object = engine::GameObject::Create("Review");
        object->AddComponent<game::ReviewGameController>();
        world.Tick(0.02f);
        store->Answer();
        world.Tick(0.02f);
        engine::Destroy(object, 0.f);
        world.Tick(0.02f);
    }

    engine::World world{{.name = "review", .persistentSettings = false}};
    // Declared after the world it refers to, so it is set up after it and torn down before it.
    engine::WorldScope scope{world};
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
};

TEST_F(ReviewTest, PromptsOnceForTheSecondAndOnceForTheFifthCount) {
    std::vector<int> countsAtRequest;
    for (int match = 0; match < 8; ++match) {
        const int before = store->requests;
        PlayMatch();
        // The prompt moves the count on by one itself, so one is taken off to get the value that
        // caused it. Match 2 makes the count 2, prompts and leaves 3; match 3 makes 4; match 4
        // makes 5 and prompts again.
        if (store->requests != before)
            countsAtRequest.push_back(game::LevelDataStore::GetCountOpenedLevel() - 1);
    }
    EXPECT_EQ(countsAtRequest, (std::vector<int>{2, 5}));
    EXPECT_EQ(store->launched, (std::vector<std::string>{"flow-1", "flow-2"}));
}

TEST_F(ReviewTest, AFailedRequestLaunchesNothing) {
    store->fail = true;
    PlayMatch();
    PlayMatch();
    // One request shows that the prompt was due and was tried, so the empty launch list is the
    // result of the error.
    EXPECT_EQ(store->requests, 1);
    EXPECT_TRUE(store->launched.empty());
}

TEST_F(ReviewTest, WithoutAReviewServiceTheCountStillMovesOn) {
    game::ReviewClients::SetFactory({});
    PlayMatch();
    PlayMatch();
    EXPECT_EQ(game::LevelDataStore::GetCountOpenedLevel(), 3) << "two starts and the prompt's own step";
    // The third match adds only its own start, 3 to 4, so the prompt's extra step is not taken a
    // second time.
    PlayMatch();
    EXPECT_EQ(game::LevelDataStore::GetCountOpenedLevel(), 4);
}

}  // namespace
