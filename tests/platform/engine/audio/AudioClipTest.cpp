/*
 * Checks clips made from samples, reading and writing their data, and loading sound files by
 * resource path. The fixture creates a temporary folder with a Sounds subfolder and gives it to a
 * world as its resources folder. WriteSound encodes test files there with libsndfile,
 * AudioClip::Load decodes them again, and log_ collects the lines by which refusals and failures
 * are recognised. A failed creation or load gives an empty pointer.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/core/World.h"
#include "tests/platform/engine/audio/AudioTestSupport.h"

using engine::AudioClip;

namespace {

// A world whose resources folder is a fresh temporary one.
class AudioClipTest : public ::testing::Test {
protected:
    // The process id and the test name together keep tests that run at the same time in separate
    // folders.
    AudioClipTest()
        : root_(std::filesystem::temp_directory_path() /
                ("audio-clip-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          made_(std::filesystem::create_directories(root_ / "Sounds")),
          world_({.name = "clips", .resourcesPath = root_, .persistentSettings = false}),
          scope_(world_) {}
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    ~AudioClipTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Writes `frames` frames of a 0.25-amplitude sine (plus 0.1 per channel index) to Sounds/<file>.
    void WriteSound(const std::string& file, int format, int channels, int frequency, int frames) {
        // For writing, libsndfile takes the rate, channel count and format from this struct, so
        // they are filled in before sf_open.
        SF_INFO info{};
        info.samplerate = frequency;
        info.channels = channels;
        info.format = format;
        const std::string path = (root_ / "Sounds" / file).string();
        SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
        // A failed ASSERT leaves only this helper and not the test that called it, so callers
        // still have to check the clip they load.
        ASSERT_TRUE(out) << sf_strerror(nullptr);
        // Samples are interleaved: channel c of frame i is at i * channels + c, so a stereo file
        // of 2205 frames needs 4410 floats.
        std::vector<float> samples(static_cast<std::size_t>(frames * channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[static_cast<std::size_t>(i * channels + c)] =
                    0.25f * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(i) /
                                     static_cast<float>(frequency)) +
                    0.1f * static_cast<float>(c);
        // The writef variant counts whole frames and not single samples, both in its argument and
        // in its result.
        EXPECT_EQ(sf_writef_float(out, samples.data(), frames), frames);
        // Closing finishes the header and flushes the data, so it must happen before the file is
        // loaded.
        sf_close(out);
    }

    std::filesystem::path root_;
    // Initialising this member creates the folders. It is declared between root_ and world_ so
    // that the path is ready before it and the folder exists before the world receives it.
    bool made_;
    engine::World world_;
    engine::WorldScope scope_;
    audio_test::LogLines log_;
};

TEST_F(AudioClipTest, CreateRefusesClipsOutsideTheLimits) {
    struct Case {
        int frames, channels, frequency;
        const char* message;
    };
    // The text "9 channels" ties the table to a limit of 8, so changing kMaxChannels means
    // changing this message too. The last case asks for 2^30 frames, over six hours at 44100 Hz
    // and 4 GiB of floats.
    const Case cases[] = {
        {0, 1, 44100, "no samples"},
        {100, 0, 44100, "0 channels"},
        {100, engine::AudioTunables::kMaxChannels + 1, 44100, "9 channels"},
        {100, 1, 999, "999 Hz"},
        {100, 1, 400000, "400000 Hz"},
        {1 << 30, 1, 44100, "too long"},
    };
    for (const Case& c : cases) {
        // Old lines are dropped so that a message from an earlier case cannot satisfy this one.
        log_.lines.clear();
        EXPECT_FALSE(AudioClip::Create("bad", c.frames, c.channels, c.frequency)) << c.message;
        EXPECT_TRUE(log_.Contains(c.message)) << c.message;
    }
    log_.lines.clear();
    // Five samples on two channels are two and a half frames.
    EXPECT_FALSE(AudioClip::Create("ragged", std::vector<float>(5, 0.f), 2, 44100));
    EXPECT_TRUE(log_.Contains("whole frames"));
}

TEST_F(AudioClipTest, DataWrapsRoundTheEndAndRefusesWhatDoesNotFit) {
    auto clip = AudioClip::Create("ring", std::vector<float>{1, 2, 3, 4, 5, 6, NAN, 8}, 2, 1000);
    ASSERT_TRUE(clip);
    // Eight values on two channels make 4 frames, which last 4 / 1000 s at 1000 Hz.
    EXPECT_EQ(clip->Samples(), 4);
    EXPECT_FLOAT_EQ(clip->Length(), 0.004f);
    EXPECT_EQ(clip->Data()[6], 0.f);  // non-finite samples are made silent

    const std::vector<float> written{10, 11, 12, 13, 14, 15};
    // The offset counts frames, not samples. Frame 3 takes 10 and 11, then writing goes on at the
    // front: frame 0 takes 12 and 13, frame 1 takes 14 and 15, and frame 2 keeps 5 and 6.
    ASSERT_TRUE(clip->SetData(written, 3));  // frames 3, 0, 1
    EXPECT_EQ(std::vector<float>(clip->Data().begin(), clip->Data().end()),
              (std::vector<float>{12, 13, 14, 15, 5, 6, 10, 11}));
    std::vector<float> read(4);
    // Reading wraps in the same way: the buffer holds two frames, which are frame 3 and then frame
    // 0.
    ASSERT_TRUE(clip->GetData(read, 3));
    EXPECT_EQ(read, (std::vector<float>{10, 11, 12, 13}));

    std::vector<float> odd(3);
    EXPECT_FALSE(clip->GetData(odd, 0));
    // The offsets 4 and -1 lie just outside the valid frames 0 to 3; only the data wraps, the
    // starting offset does not.
    EXPECT_FALSE(clip->SetData(read, 4));
    EXPECT_FALSE(clip->SetData(read, -1));
    EXPECT_TRUE(log_.Contains("whole frames"));
    EXPECT_TRUE(log_.Contains("outside 0..3"));
}

TEST_F(AudioClipTest, FilesDecodeByResourcePathInEachFormat) {
    struct Case {
        const char* file;
        const char* path;  // as asked for
        int format, channels, frequency, frames;
        float tolerance;  // per sample; OGG is lossy
    };
    // A path may leave out the extension or give it. The tolerance of 1e-4 covers 16-bit rounding,
    // whose step is 1/32768, about 3e-5.
    const Case cases[] = {
        {"pcm.wav", "Sounds/pcm", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 2205, 1e-4f},
        {"lossless.flac", "Sounds/lossless", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 4410, 1e-4f},
        {"lossy.ogg", "Sounds/lossy.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 48000, 48000, 0.05f},
    };
    for (const Case& c : cases) {
        WriteSound(c.file, c.format, c.channels, c.frequency, c.frames);
        auto clip = AudioClip::Load(c.path);
        ASSERT_TRUE(clip) << c.file;
        EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->Channels(), c.channels) << c.file;
        EXPECT_EQ(clip->Frequency(), c.frequency) << c.file;
        EXPECT_EQ(clip->Samples(), c.frames) << c.file;
        // This is channel 0 of the middle frame, where WriteSound adds no channel offset, so the
        // expected value is the sine alone.
        const std::size_t probe =
            static_cast<std::size_t>(c.frames / 2) * static_cast<std::size_t>(c.channels);
        const float expected = 0.25f * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(c.frames / 2) /
                                                static_cast<float>(c.frequency));
        EXPECT_NEAR(clip->Data()[probe], expected, c.tolerance) << c.file;
    }
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(AudioClipTest, LoadingAgainGivesTheSameClipWhileItIsHeld) {
    WriteSound("shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 441);
    auto first = AudioClip::Load("Sounds/shot");
    // Both spellings of the path must lead to the one clip already loaded, so the pointers are
    // equal.
    EXPECT_EQ(AudioClip::Load("Sounds/shot.wav"), first);
    // This gives up the last pointer the test holds. The next load must still return a usable clip
    // and not an empty leftover of the first.
    first.reset();
    auto fresh = AudioClip::Load("Sounds/shot");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Samples(), 441);
}

TEST_F(AudioClipTest, BadPathsAndBadFilesFailSoftly) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything tries to load it.
    std::ofstream(root_ / "Sounds" / "junk.wav") << "this is not a sound file";
    struct Case {
        const char* path;
        const char* message;  // empty: no line expected
    };
    // A missing file is an ordinary outcome and stays silent. Paths that climb out, start at the
    // root or use backslashes are refused with a log line, as is a file that exists but does not
    // decode.
    const Case cases[] = {
        {"Sounds/missing", ""},           {"../Sounds/junk", "refused path"}, {"/etc/passwd", "refused path"},
        {"Sounds\\junk", "refused path"}, {"Sounds/junk", "cannot decode"},
    };
    for (const Case& c : cases) {
        log_.lines.clear();
        EXPECT_FALSE(AudioClip::Load(c.path)) << c.path;
        if (*c.message) {
            EXPECT_TRUE(log_.Contains(c.message)) << c.path;
        } else {
            EXPECT_TRUE(log_.lines.empty()) << c.path;
        }
    }
}

}  // namespace
