/*
 * Checks what the listener does to sources: holding them while paused, scaling their gain and
 * setting the pose they are heard from. Sources play ramp clips on a silent backend, and each step
 * of Run moves a playing source on by 0.25 s. Tests then read the source's own state, or inspect
 * the mix its voice received. Pause and volume are set through static calls and need no listener
 * component.
 */
#include <gtest/gtest.h>

#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "tests/platform/engine/audio/AudioTestSupport.h"

using audio_test::Ramp;
using engine::AudioListener;
using engine::AudioSource;

namespace {

class AudioListenerTest : public audio_test::SilentWorld {};

TEST_F(AudioListenerTest, PauseHoldsEverySourceThatDoesNotIgnoreIt) {
    AudioSource& game = MakeSource("game", Ramp("clip", 1.f));
    AudioSource& menu = MakeSource("menu", Ramp("clip", 1.f));
    menu.SetIgnoreListenerPause(true);
    int gameEnds = 0;
    game.clipEnded.Add([&](AudioSource&) { ++gameEnds; });
    game.Play();
    menu.Play();
    Run(1);

    AudioListener::SetPaused(true);
    EXPECT_TRUE(AudioListener::IsPaused());
    AudioSource& late = MakeSource("late", Ramp("clip", 1.f));
    late.Play();  // starts held
    // A one-shot started during the pause is held as well: it lasts 0.5 s, yet it is still counted
    // after the two steps below.
    game.PlayOneShot(Ramp("shot", 0.5f));
    Run(2);
    // The game source keeps the 0.25 s it played before the pause. The menu source ignores the
    // pause and has played three steps, 0.75 s.
    EXPECT_FLOAT_EQ(game.Time(), 0.25f);
    EXPECT_FLOAT_EQ(late.Time(), 0.f);
    EXPECT_FLOAT_EQ(menu.Time(), 0.75f);
    // Held by the listener is still playing (the framework's end monitors keep waiting).
    EXPECT_TRUE(game.IsPlaying());
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_EQ(game.OneShotCount(), 1);
    // Four more steps would finish either 1 s clip, but only the menu source gets there.
    Run(4);
    EXPECT_EQ(gameEnds, 0);
    EXPECT_TRUE(menu.ReachedEnd());

    AudioListener::SetPaused(false);
    Run(1);
    EXPECT_FLOAT_EQ(game.Time(), 0.5f);
    EXPECT_FLOAT_EQ(late.Time(), 0.25f);
    // That makes three steps since resuming: the 0.5 s one-shot is over, and the game source has
    // gone from 0.25 to its end at 1 s, raising clipEnded once.
    Run(2);
    EXPECT_EQ(game.OneShotCount(), 0);
    EXPECT_EQ(gameEnds, 1);
}

TEST_F(AudioListenerTest, ChangingIgnoreListenerPauseWhilePausedTakesEffectAtOnce) {
    AudioSource& source = MakeSource("s", Ramp("clip", 2.f));
    source.Play();
    AudioListener::SetPaused(true);
    Run(1);
    source.SetIgnoreListenerPause(true);
    Run(1);
    // The first step was held and only the second one played, so one step of 0.25 s has passed.
    EXPECT_FLOAT_EQ(source.Time(), 0.25f);
    source.SetIgnoreListenerPause(false);
    Run(1);
    EXPECT_FLOAT_EQ(source.Time(), 0.25f);
    // A source paused on its own stays paused when the listener resumes.
    source.Pause();
    AudioListener::SetPaused(false);
    Run(1);
    EXPECT_FLOAT_EQ(source.Time(), 0.25f);
}

TEST_F(AudioListenerTest, VolumeScalesEverySourceAndIsClamped) {
    AudioSource& source = MakeSource("s", Ramp("clip", 2.f));
    source.SetVolume(0.5f);
    source.Play();
    // Each pair is the listener volume and the resulting gain at source volume 0.5. A volume of 2
    // counts as 1 and gives 0.5; -1 counts as 0.
    const float volumes[][2] = {{0.5f, 0.25f}, {2.f, 0.5f}, {-1.f, 0.f}, {1.f, 0.5f}};
    for (const auto& [set, gain] : volumes) {
        AudioListener::SetVolume(set);
        // There is no Run in between: a new listener volume reaches voices that are already
        // playing at once.
        EXPECT_FLOAT_EQ(silent_->Inspect(source.MainVoice())->mix.gain, gain) << set;
    }
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.5f);
}

TEST_F(AudioListenerTest, TheFirstEnabledListenerIsHeardFromItsPose) {
    AudioSource& source = MakeSource("s", Ramp("clip", 4.f));
    // Without a spatial blend the mix carries no position, and there would be nothing to compare.
    source.SetSpatialBlend(1.f);
    source.transform().SetPosition({5.f, 0.f, 0.f});
    source.Play();
    auto heard = [&] { return silent_->Inspect(source.MainVoice())->mix.position; };
    // Without a listener the world listens from the origin facing +Z: the source is on the right.
    Run(1);
    EXPECT_EQ(heard(), (engine::Vector3{5.f, 0.f, 0.f}));

    engine::GameObject* first = engine::GameObject::Create("camera");
    first->AddComponent<AudioListener>();
    first->transform().SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));  // facing +X
    engine::GameObject* second = engine::GameObject::Create("second camera");
    second->transform().SetPosition({5.f, 0.f, -3.f});
    second->AddComponent<AudioListener>();
    // A second enabled listener only causes a log line; the first one stays in use, as the next
    // check shows.
    EXPECT_TRUE(log_.Contains("2 listeners are enabled"));
    Run(1);
    // Facing +X from the origin, the source at x = 5 is straight ahead, so it is heard at z = 5.
    // The rotation brings rounding, hence the tolerance.
    const engine::Vector3 ahead = heard();
    EXPECT_NEAR(ahead.x, 0.f, 1e-4f);
    EXPECT_NEAR(ahead.z, 5.f, 1e-4f);

    first->SetActive(false);
    Run(1);
    // With the first listener inactive the second takes over. It stands at (5, 0, -3) without
    // rotation, so the source is 3 ahead and its gain falls to 1/3.
    EXPECT_EQ(heard(), (engine::Vector3{0.f, 0.f, 3.f}));
    EXPECT_FLOAT_EQ(silent_->Inspect(source.MainVoice())->mix.gain, 1.f / 3.f);
}

}  // namespace
