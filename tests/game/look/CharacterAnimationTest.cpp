// The characters' animation: every clip in the resources loads, every part a clip moves exists on
// every skin, and a remote copy of a character plays what its owner plays within one step of the
// state stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/combat/PlayerManager.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using support::LoopbackMatch;

// Checks the animation files against the controller and the skins, then compares one character's
// animator states in two connected worlds. The content tests collect clip and bone names from disk
// and look for them in the built templates. The remote tests act on Ann's side through input or
// damage, step the match in 0.02 s frames and count how long Bea's copy takes to reach the same
// state. Access to a peer's objects goes through LoopbackMatch::In, because lookups such as
// GameManager::Instance() depend on which world is current.
constexpr const char* kClips = "Animations/Clips";

// Depth-first search that stops at the first exact match. The name of the starting transform
// itself is not compared.
bool HasDescendant(const engine::Transform& t, const std::string& name) {
    for (int i = 0; i < t.ChildCount(); ++i) {
        const engine::Transform& child = *t.GetChild(i);
        if (child.gameObject().Name() == name || HasDescendant(child, name)) return true;
    }
    return false;
}

// Gives resource paths without the extension, so idle.json becomes "Animations/Clips/idle", the
// form AnimationClip::Load is given. Subfolders are not searched. Directory order is unspecified,
// hence the sort, which keeps failure output in a stable order.
std::vector<std::string> ClipPaths() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::Root() / kClips))
        if (entry.path().extension() == ".json")
            paths.push_back(std::string(kClips) + "/" + entry.path().stem().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class LookContent : public ::testing::Test {
protected:
    // The members are initialised in declaration order, world before scope, so the content is
    // registered with this world already current.
    LookContent() : world({.name = "look", .persistentSettings = false}), scope(world) { RegisterContent(); }
    engine::World world;
    engine::WorldScope scope;
};

TEST_F(LookContent, EveryClipLoadsAndTheMovesTheMatchNeedsAreThere) {
    const std::vector<std::string> paths = ClipPaths();
    // An empty folder would pass this loop; the list of needed names below catches that case.
    for (const std::string& path : paths)
        EXPECT_TRUE(engine::AnimationClip::Load(path)) << path;
    const char* needed[] = {"idle",        "walk",        "run",         "sprint",       "crouch_idle",
                            "crouch_walk", "lying",       "jump",        "fall",         "land",
                            "aim",         "fire_rifle",  "fire_pistol", "fire_shotgun", "fire_launcher",
                            "fire_sniper", "fire_flame",  "reload",      "damaged",      "death",
                            "hold_rifle",  "hold_pistol", "hold_heavy"};
    for (const char* name : needed)
        EXPECT_NE(std::find(paths.begin(), paths.end(), std::string(kClips) + "/" + name), paths.end())
            << name;
    auto controller = engine::AnimatorController::Load("Animations/Character");
    ASSERT_TRUE(controller);
    // A state may lack a clip only when it is named "none"; any other state without one fails
    // here.
    for (const engine::AnimatorLayerDef& layer : controller->layers)
        for (const engine::AnimatorStateDef& state : layer.states)
            EXPECT_TRUE(state.clip || state.name == "none") << layer.name << "/" << state.name;
}

TEST_F(LookContent, EveryBoneOfEveryClipExistsOnEverySkin) {
    std::set<std::string> bones;
    // Clips that fail to load are skipped, as the test above already reports them. The set keeps a
    // bone used by several clips once, which the count comparison below needs.
    for (const std::string& path : ClipPaths())
        if (auto clip = engine::AnimationClip::Load(path))
            for (const engine::BoneTrack& track : clip->tracks)
                bones.insert(track.bone);
    ASSERT_FALSE(bones.empty());
    for (const std::string& skin : CharacterSkins()) {
        engine::GameObject* holder = engine::GameObject::Create("holder");
        holder->SetActive(false);  // built, not woken
        engine::GameObject* character = engine::Templates::Instantiate(skin, &holder->transform(), false);
        ASSERT_NE(character, nullptr) << skin;
        for (const std::string& bone : bones)
            EXPECT_TRUE(HasDescendant(character->transform(), bone)) << skin << " lacks " << bone;
        auto* rig = character->GetComponent<engine::AnimatedRig>();
        ASSERT_NE(rig, nullptr) << skin;
        // No frame runs in this test, so the rig is evaluated by hand, at zero time, before its
        // bindings are read.
        rig->Evaluate(0.f);
        // Finding a part by name does not prove that the rig uses it. Equal counts show that no
        // bone of the clips was left unbound.
        EXPECT_EQ(rig->BoundBones().size(), bones.size()) << skin;
        engine::Destroy(holder);
    }
}

// Ann owns a character that Bea sees as a remote copy.
class RemoteAnimation : public ::testing::Test {
protected:
    LoopbackMatch match{7871};
    engine::World* ann = nullptr;
    engine::World* bea = nullptr;

    void SetUp() override {
        bool connected = false;
        ann = &match.AddPeer("Ann", true, {.room = "Look room"}, connected);
        ASSERT_TRUE(connected);
        // Ann's character must exist before Bea joins, so that Bea enters a room with a character
        // to copy.
        ASSERT_TRUE(match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(*ann); }));
        bea = &match.AddPeer("Bea", false, {.room = "Look room"}, connected);
        ASSERT_TRUE(connected);
        ASSERT_TRUE(
            match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(*bea) && AnnAsSeenByBea(); }));
        // The condition is never true, so this runs to its limit of 50 and lets both worlds settle
        // before a test begins.
        match.RunUntil([] { return false; }, 50);
    }

    // Call it with Ann's world current, since the manager is looked up there. It gives null until
    // the manager has a player.
    static engine::AnimatedRig* OwnRig() {
        GameManager* manager = GameManager::Instance();
        return manager && manager->player ? manager->player->GetComponent<engine::AnimatedRig>() : nullptr;
    }
    // Bea's copy of Ann's character: the one character in Bea's world that Bea does not own.
    engine::AnimatedRig* AnnAsSeenByBea() {
        // The return type is spelled out because the lambda returns both a rig pointer and
        // nullptr, which cannot be deduced to one type.
        return LoopbackMatch::In(*bea, []() -> engine::AnimatedRig* {
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Player")) {
                auto* c = o->GetComponent<PlayerMyController>();
                if (c && !c->IsOwner()) return o->GetComponent<engine::AnimatedRig>();
            }
            return nullptr;
        });
    }
    // Uses the rig without a null check, so it is valid only after SetUp has waited for Ann's
    // character.
    std::string AnnState(int layer = 0) {
        return LoopbackMatch::In(*ann,
                                 [&] { return std::string(OwnRig()->StateMachine().CurrentState(layer)); });
    }
    // A missing copy gives an empty string, which counts as not yet in the wanted state instead of
    // crashing the wait.
    std::string SeenState(int layer = 0) {
        engine::AnimatedRig* rig = AnnAsSeenByBea();
        return rig ? LoopbackMatch::In(*bea,
                                       [&] { return std::string(rig->StateMachine().CurrentState(layer)); })
                   : std::string();
    }
    // Frames until the remote copy plays `state` (at most `limit`), counted from now.
    int FramesUntilSeen(const std::string& state, int layer, int limit) {
        int frames = 0;
        // Returns 0 when the copy is already there. If the state never comes, the loop ends at
        // limit + 1, for example 101 for a limit of 100.
        while (SeenState(layer) != state && frames <= limit) {
            match.Step(kDt);
            ++frames;
        }
        return frames;
    }
    // The button is down for exactly one step. The release is only set here and is seen by the
    // next step.
    void Press(const char* button) {
        LoopbackMatch::In(*ann, [&] { engine::InputFeed::SetButtonDown(button); });
        match.Step(kDt);
        LoopbackMatch::In(*ann, [&] { engine::InputFeed::SetButtonUp(button); });
    }
    // One step of the state stream, in frames, and one more frame to play what it brought.
    int OneSyncStep() {
        const auto hz = LoopbackMatch::In(*ann, [] { return net::NetworkClient::Current().SendRateHz(); });
        // Rounded up, because a send period may end between two frames. At 20 Hz the period is 1 /
        // (20 * 0.02) = 2.5 frames, which gives 3, and 4 with the extra frame.
        return static_cast<int>(std::ceil(1.f / (static_cast<float>(hz) * kDt))) + 1;
    }
    static constexpr float kDt = 0.02f;
};

TEST_F(RemoteAnimation, CopyFollowsTheOwnersLocomotionAndDeathWithinOneSyncStep) {
    ASSERT_EQ(AnnState(), SeenState());
    struct Step {
        const char* button;  // pressed by Ann, or null for a death
        const char* state;
    };
    // The order matters: the first "Sit" crouches, the second stands up again from that crouch,
    // and death comes last because no step leads out of it.
    const Step steps[] = {{"Sit", "crouch_idle"}, {"Sit", "idle"}, {nullptr, "death"}};
    for (const Step& s : steps) {
        if (s.button) {
            Press(s.button);
        } else {
            // The damage is dealt in Ann's world, where the character is owned, so Bea's copy can
            // show the death only after hearing of it from there.
            LoopbackMatch::In(*ann, [] {
                GameManager::Instance()->player->GetComponent<PlayerManager>()->TakeDamage(500.f, "Bea");
            });
            match.Step(kDt);
        }
        // Waits for the owner first, so the frames Ann needs to change state are not counted
        // against the copy.
        ASSERT_TRUE(match.RunUntil([&] { return AnnState() == s.state; }, 50, kDt)) << s.state;
        EXPECT_LE(FramesUntilSeen(s.state, 0, 100), OneSyncStep()) << s.state;
        // Both sides are read with no step in between, so the upper body layers are compared at
        // the same moment.
        EXPECT_EQ(SeenState(1), AnnState(1)) << "upper body with " << s.state;
    }
    // Both copies end lying on the ground.
    match.RunUntil([&] { return AnnState() == "lying" && SeenState() == "lying"; }, 100, kDt);
    // The wait above may run out without failing, so this check reports the state in which the
    // copy stopped.
    EXPECT_EQ(SeenState(), "lying");
}

}  // namespace
}  // namespace game
