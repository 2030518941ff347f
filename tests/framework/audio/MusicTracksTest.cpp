#include <algorithm>
#include <cmath>

#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace audiotest;

class MusicTracksTest : public AudioWorld {};

// Every scene's track: long enough not to tire at once, loud enough, seamless at its loop point,
// and played looping in the music group by name.
TEST_F(MusicTracksTest, EveryTrackLoadsLoopsSeamlesslyAndPlaysInTheMusicGroup) {
    for (const char* name :
         {"MenuMusic", "Music_Desert", "Music_Squid_Game", "Music_Land", "Music_Dust", "Music_Mansion"}) {
        SCOPED_TRACE(name);
        auto clip = AudioControllerBase::GetSound(name);
        ASSERT_TRUE(clip) << "(the build's sounds target writes it)";
        EXPECT_GE(clip->Length(), 12.f);
        EXPECT_LE(clip->Length(), 40.f);
        const auto data = clip->Data();
        float peak = 0.f;
        for (float s : data)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.99f);
        // The last sample leads into the first as any two neighbours do.
        float largestStep = 0.f;
        for (std::size_t i = 1; i < data.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(data[i] - data[i - 1]));
        EXPECT_LE(std::fabs(data.front() - data.back()), largestStep);

        PlayingSound music = AudioControllerBase::PlayMusic(name, 1.f, true);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_TRUE(music.Loop());
        EXPECT_TRUE(Group(Korvi::Audio::MUSIC).IsSoundPlaying(name, false));
    }
    // The music group plays one track at a time.
    EXPECT_EQ(Group(Korvi::Audio::MUSIC).GetAllPlaying().size(), 1u);
}

}  // namespace
