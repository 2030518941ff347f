// The voice chat in a match: push-to-talk from the owner only, muting by actor number that
// outlives respawns and joins, mute-everybody for later joiners, the voice object following its
// character, and the voice object's own life (the forced stop, destruction).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/common/FindObject.h"
#include "game/match/GameManager.h"
#include "game/social/MicrophoneRecorder.h"
#include "game/social/MuteManager.h"
#include "game/social/PlayerVoiceController.h"
#include "game/social/VoiceButton.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/Microphone.h"
#include "platform/engine/audio/SilentAudioBackend.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/voice/Recorder.h"
#include "platform/voice/Speaker.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Actor;
using harness::Match;

// A peer that plays with the silent sound backend (its microphone is a test tone).
engine::World& JoinQuiet(Match& match, const std::string& nickname, bool create) {
    bool connected = false;
    engine::World& w = match.AddPeer(nickname, create, {.room = "Desert room"}, connected,
                                     [] { engine::AudioSystem::Use(engine::AudioBackendKind::Silent); });
    EXPECT_TRUE(connected);
    EXPECT_TRUE(match.RunUntil([&] { return Match::HasLocalCharacter(w); }));
    return w;
}

// `w`'s copy of `actor`'s voice object, or null (inside `w`).
PlayerVoiceController* VoiceOf(std::int32_t actor) {
    for (PlayerVoiceController* voice : PlayerVoiceController::All())
        if (voice->ID() == actor) return voice;
    return nullptr;
}

// Whether `w` plays `actor`'s voice silent.
bool MutedOn(engine::World& w, std::int32_t actor) {
    return Match::In(w, [&] {
        PlayerVoiceController* voice = VoiceOf(actor);
        EXPECT_NE(voice, nullptr) << "no voice object of actor " << actor;
        return voice && voice->IsMuted() && voice->audioSource->Volume() == 0.f;
    });
}

bool Transmitting(engine::World& w, std::int32_t actor) {
    return Match::In(w, [&] {
        PlayerVoiceController* voice = VoiceOf(actor);
        return voice && voice->IsTransmitting();
    });
}

// The level `listener` hears of `talker`.
float Heard(engine::World& listener, std::int32_t talker) {
    return Match::In(listener, [&] {
        PlayerVoiceController* voice = VoiceOf(talker);
        return voice && voice->_speaker ? voice->_speaker->Level() : 0.f;
    });
}

// The local character's clip, or -1 without a weapon.
int Clip() {
    GameManager* manager = GameManager::Instance();
    engine::GameObject* player = manager ? manager->player.Get() : nullptr;
    WeaponManager* weapons = player ? player->GetComponent<WeaponManager>() : nullptr;
    Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    return weapon ? weapon->AMMO_IN_CLIP : -1;
}

engine::Vector2 ScreenCentre(const char* name) {
    engine::GameObject* o = FindObject::FindHud(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    const engine::Rect r = engine::RectTransform::Ensure(*o).WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(VoiceChatTest, PushToTalkTransmitsOnlyWhileHeldAndOnlyFromTheOwner) {
    Match match;
    engine::World& ann = JoinQuiet(match, "Ann", true);
    engine::World& bob = JoinQuiet(match, "Bob", false);
    match.Settle(80);  // past the forced stop of both voice objects
    const std::int32_t a = Actor(ann), b = Actor(bob);

    struct Step {
        const char* what;
        std::function<void()> act;  // run in Ann's world
        bool annTalks;
    };
    const Step steps[] = {
        {"the HUD button pressed",
         [] {
             engine::InputFeed::SetMousePosition(ScreenCentre("VoiceButton"));
             engine::InputFeed::MouseButtonDown(0);
         },
         true},
        {"the HUD button let go", [] { engine::InputFeed::MouseButtonUp(0); }, false},
        {"V held", [] { engine::InputFeed::KeyDown(VoiceButton::kTalkKey); }, true},
        {"V let go", [] { engine::InputFeed::KeyUp(VoiceButton::kTalkKey); }, false},
        {"the talk event raised by hand", [] { VoiceButton::OnStartVoice().Invoke(); }, true},
        {"the stop event", [] { VoiceButton::OnStopVoice().Invoke(); }, false},
    };
    const int clip = Match::In(ann, Clip);
    ASSERT_GT(clip, 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Match::In(ann, s.act);
        match.Step();
        EXPECT_EQ(Transmitting(ann, a), s.annTalks);
        // Bob's voice object on Ann's peer heard the same button and stays silent.
        EXPECT_FALSE(Transmitting(ann, b));
        for (int i = 0; i < 15; ++i)
            match.Step();
        EXPECT_EQ(Transmitting(ann, a), s.annTalks);
        // Bob hears Ann exactly while she holds the button.
        if (s.annTalks)
            EXPECT_GT(Heard(bob, a), 0.1f);
        else
            EXPECT_LT(Heard(bob, a), 0.01f);
    }
    // Pressing the talk button fired nothing.
    EXPECT_EQ(Match::In(ann, Clip), clip);
    // Bob's copy of Ann's voice object never transmits, whatever Bob presses.
    Match::In(bob, [] { VoiceButton::OnStartVoice().Invoke(); });
    match.Step();
    EXPECT_TRUE(Transmitting(bob, b));
    EXPECT_FALSE(Transmitting(bob, a));
    Match::In(bob, [] { VoiceButton::OnStopVoice().Invoke(); });

    // Each peer's Instance is its own voice object, though others were made after it.
    EXPECT_EQ(Match::In(ann, [] { return PlayerVoiceController::Instance()->ID(); }), a);
    EXPECT_EQ(Match::In(bob, [] { return PlayerVoiceController::Instance()->ID(); }), b);
}

TEST(VoiceChatTest, TalkingWithoutAMicrophoneSaysSoOnTheHud) {
    Match match;
    engine::World& ann = JoinQuiet(match, "Ann", true);
    match.Settle(80);
    const auto message = [&] {
        return Match::In(ann, [] {
            engine::GameObject* panel = FindObject::FindHud("VoiceMessage");
            engine::Text* text = panel ? panel->GetComponentInChildren<engine::Text>(true) : nullptr;
            return panel && panel->ActiveSelf() && text ? text->GetText() : std::string();
        });
    };
    Match::In(ann, [] {
        engine::AudioSystem::Current().Silent()->SetCaptureDevices({});
        engine::InputFeed::KeyDown(VoiceButton::kTalkKey);
    });
    match.Step();
    match.Step();
    EXPECT_EQ(message(), "No microphone to talk with");
    Match::In(ann, [] { engine::InputFeed::KeyUp(VoiceButton::kTalkKey); });
    for (int i = 0; i < 160; ++i)
        match.Step();
    EXPECT_EQ(message(), "");  // gone after 3 s

    // With a microphone back, talking works and nothing is said.
    Match::In(ann, [] {
        engine::AudioSystem::Current().Silent()->SetCaptureDevices({"Headset"});
        engine::InputFeed::KeyDown(VoiceButton::kTalkKey);
    });
    match.Step();
    match.Step();
    EXPECT_TRUE(Transmitting(ann, Actor(ann)));
    EXPECT_EQ(message(), "");
    Match::In(ann, [] { engine::InputFeed::KeyUp(VoiceButton::kTalkKey); });
}

TEST(VoiceChatTest, AMuteByActorOutlivesRespawnsAndJoinsAndMuteAllCoversLaterJoiners) {
    Match match;
    engine::World& ann = JoinQuiet(match, "Ann", true);
    engine::World& bob = JoinQuiet(match, "Bob", false);
    engine::World& cid = JoinQuiet(match, "Cid", false);
    match.Settle();
    const std::int32_t b = Actor(bob), c = Actor(cid);
    ASSERT_EQ(c, 3);

    // Ann mutes player 3 from the list: only him.
    Match::In(ann, [] { MuteManager::SetActorMuted(3, true); });
    EXPECT_TRUE(MutedOn(ann, c));
    EXPECT_FALSE(MutedOn(ann, b));
    EXPECT_TRUE(Match::In(ann, [] { return MuteManager::IsActorMuted(3); }));

    // He respawns ("UpdatePlayer" refreshes every peer's list), then Dee joins: still muted.
    Match::In(cid, [] { GameManager::Instance()->Respawn(0.f); });
    match.Settle();
    EXPECT_TRUE(MutedOn(ann, c));
    engine::World& dee = JoinQuiet(match, "Dee", false);
    match.Settle();
    const std::int32_t d = Actor(dee);
    EXPECT_TRUE(MutedOn(ann, c));
    EXPECT_FALSE(MutedOn(ann, d));
    // Nobody else is affected: mutes are this peer's own.
    EXPECT_FALSE(MutedOn(bob, c));

    // Mute-everybody, then Eve joins: she is muted too; lifting it keeps player 3 muted.
    Match::In(ann, [] { MuteManager::Instance()->MuteAll(true); });
    engine::World& eve = JoinQuiet(match, "Eve", false);
    match.Settle();
    const std::int32_t e = Actor(eve);
    for (std::int32_t actor : {b, c, d, e})
        EXPECT_TRUE(MutedOn(ann, actor)) << "actor " << actor;
    Match::In(ann, [] { MuteManager::Instance()->MuteAll(false); });
    EXPECT_TRUE(MutedOn(ann, c));
    for (std::int32_t actor : {b, d, e})
        EXPECT_FALSE(MutedOn(ann, actor)) << "actor " << actor;

    // Unmuted from the list: heard again.
    Match::In(ann, [] { MuteManager::SetActorMuted(3, false); });
    EXPECT_FALSE(MutedOn(ann, c));
}

TEST(VoiceChatTest, TheVoiceObjectFollowsTheCurrentCharacterAndLeavesTheListWithItsOwner) {
    Match match;
    engine::World& ann = JoinQuiet(match, "Ann", true);
    engine::World& bob = JoinQuiet(match, "Bob", false);
    match.Settle();
    const std::int32_t b = Actor(bob);

    const auto gap = [](engine::World& w) {
        return Match::In(w, [] {
            GameManager* manager = GameManager::Instance();
            PlayerVoiceController* own = PlayerVoiceController::Instance();
            if (!manager || !manager->player || !own) return 1e9f;
            return (own->transform().Position() - manager->player->transform().Position()).Magnitude();
        });
    };
    EXPECT_LT(gap(bob), 0.01f);
    const engine::Vector3 before =
        Match::In(bob, [] { return GameManager::Instance()->player->transform().Position(); });
    for (int i = 0; i < 3; ++i) {
        Match::In(bob, [] { GameManager::Instance()->Respawn(0.f); });
        match.Settle();
        EXPECT_LT(gap(bob), 0.01f) << "respawn " << i;
    }
    // Moved away from the spawn point (a car ride, a push): the voice goes along the same frame.
    Match::In(bob, [&] {
        GameManager::Instance()->player->transform().SetPosition(before + engine::Vector3{7, 0, 3});
    });
    match.Step();
    EXPECT_LT(gap(bob), 0.01f);
    // Ann's copy of Bob's voice object follows Bob's stream there.
    match.Settle(30);
    const engine::Vector3 bobAt =
        Match::In(bob, [] { return PlayerVoiceController::Instance()->transform().Position(); });
    const engine::Vector3 seenAt = Match::In(ann, [&] { return VoiceOf(b)->transform().Position(); });
    EXPECT_LT((seenAt - bobAt).Magnitude(), 0.1f);

    // Bob leaves: his voice object goes from Ann's list at once, and she hears nobody.
    const std::size_t listed = Match::In(ann, [] { return MuteManager::Instance()->_playersVoice.size(); });
    EXPECT_EQ(listed, 2u);
    Match::In(bob, [] { net::NetworkClient::Current().LeaveRoom(); });
    match.Settle();
    Match::In(ann, [&] {
        EXPECT_EQ(VoiceOf(b), nullptr);
        MuteManager* mutes = MuteManager::Instance();
        ASSERT_EQ(mutes->_playersVoice.size(), 1u);
        EXPECT_EQ(mutes->_playersVoice[0]->ID(), Actor(ann));
    });
}

// A voice object on its own: no network view, so it counts as this peer's.
class LoneVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioSystem::Use(engine::AudioBackendKind::Silent); }
    engine::GameObject* MakeVoice() {
        engine::GameObject* o = engine::GameObject::Create("[CHAT_AUDIO]");
        o->AddComponent<engine::AudioSource>();
        o->AddComponent<voice::Recorder>();
        o->AddComponent<PlayerVoiceController>();
        return o;
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i)
            world_.Tick(0.02f);
    }
    engine::World world_{engine::WorldConfig{.name = "voice", .persistentSettings = false}};
    engine::WorldScope scope_{world_};
};

TEST_F(LoneVoiceTest, TheForcedStopComesOnceAfterEnablingAndNeverAfterDestruction) {
    engine::GameObject* o = MakeVoice();
    PlayerVoiceController* voice = o->GetComponent<PlayerVoiceController>();
    Run(0.2);
    voice->StartVoice();
    EXPECT_TRUE(voice->IsTransmitting());
    Run(0.9);  // 1.1 s after enabling
    EXPECT_FALSE(voice->IsTransmitting());
    voice->StartVoice();
    Run(2.0);  // once only
    EXPECT_TRUE(voice->IsTransmitting());

    // Destroyed half a second after being enabled: the pending stop goes with it.
    int destroyed = 0;
    const auto counter = PlayerVoiceController::OnDestroyed().Add([&] { ++destroyed; });
    engine::GameObject* second = MakeVoice();
    Run(0.5);
    engine::Destroy(second);
    Run(1.5);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(PlayerVoiceController::All().size(), 1u);
    EXPECT_EQ(PlayerVoiceController::Instance(), voice);
    PlayerVoiceController::OnDestroyed().Remove(counter);
}

TEST_F(LoneVoiceTest, TheMicrophoneTestEndsTheDeviceItStarted) {
    engine::AudioSystem::Current().Silent()->SetCaptureDevices({"Desk microphone", "Headset"});
    struct Case {
        const char* name;  // microphoneName
        const char* device;
    };
    const Case cases[] = {{"", "Desk microphone"}, {"Headset", "Headset"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        engine::GameObject* o = engine::GameObject::Create("MicTest");
        auto& tester = o->AddComponent<MicrophoneRecorder>();
        tester._voiceAudioSource = &o->AddComponent<engine::AudioSource>();
        tester.microphoneName = c.name;
        tester.StartRecording();
        ASSERT_TRUE(tester._isStartRecording);
        EXPECT_TRUE(engine::Microphone::IsRecording(c.device));
        EXPECT_TRUE(tester._voiceAudioSource->IsPlaying());
        Run(0.5);
        EXPECT_NEAR(tester.recordingDuration, 1.5f, 0.05f);
        tester.StopRecording();
        EXPECT_FALSE(engine::Microphone::IsRecording(c.device));
        EXPECT_FALSE(tester._isStartRecording);
        EXPECT_EQ(tester.recordingDuration, 1.f);
        engine::Destroy(o);
        Run(0.02);
    }
}

}  // namespace
}  // namespace game
