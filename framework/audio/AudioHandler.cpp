/*
 * Collects the settings of one sound request and starts it at most once. Until started_ is set the
 * setters write to the handler's own fields; afterwards volume, pitch, loops, mixer group and
 * callbacks go to playingSound_, while settings that are fixed at the start are refused with an
 * error. InternalStart checks the clips, the scene-change gate and the group, then either joins a
 * sound that already plays or hands the request to a stream of the group.
 */
#include "framework/audio/AudioHandler.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/AudioStream.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/core/Time.h"

namespace Korvi::Audio {

namespace {

// Real seconds after which a request refused during a scene change reports its stop (real
// time: a paused game still hears it).
constexpr float kRefusedStopDelay = 1.f;

// Deferring to the next frame lets Start return its sound to the caller before the callbacks run.
void QueueAll(const std::vector<Action>& actions) {
    for (const Action& action : actions)
        if (!action.IsEmpty()) NextFrameCall::Add(action);
}

}  // namespace

AudioHandler::AudioHandler(ClipList clips, std::vector<float> intervals)
    : audio_clips_(std::move(clips)), intervals_(std::move(intervals)) {}

// True tells the setter to leave its field alone: the stream has already been given the request,
// so a change would have no effect on it.
bool AudioHandler::Refused(const char* setting) const {
    if (!started_) return false;
    KorviDebugExtensions::Error(KorviDebug::Audio,
                                std::string("Can't be changed ") + setting + " after start");
    return true;
}

AudioHandler& AudioHandler::Group(int index) {
    if (!Refused("Group")) stream_group_id_ = index;
    return *this;
}

AudioHandler& AudioHandler::AllowDuplicate(bool allow) {
    if (!Refused("AllowDuplicate")) duplicates_allowed_ = allow;
    return *this;
}

AudioHandler& AudioHandler::IgnorePause(bool ignore) {
    if (!Refused("Ignore Pause")) ignore_pause_ = ignore;
    return *this;
}

AudioHandler& AudioHandler::StartTime(float seconds) {
    if (!Refused("StartTime")) start_time_ = seconds;
    return *this;
}

AudioHandler& AudioHandler::Intervals(std::vector<float> intervals) {
    if (!Refused("Intervals")) intervals_ = std::move(intervals);
    return *this;
}

AudioHandler& AudioHandler::AddIntervals(const std::vector<float>& intervals) {
    if (intervals.empty() || Refused("Intervals")) return *this;
    if (intervals_.empty()) {
        intervals_ = intervals;
        return *this;
    }
    // Pauses are added position by position, and values beyond the existing list are dropped: {1,
    // 2} plus {0.5, 0.5, 3} gives {1.5, 2.5}. An empty list takes the new one whole.
    const std::size_t n = std::min(intervals_.size(), intervals.size());
    for (std::size_t i = 0; i < n; ++i)
        intervals_[i] += intervals[i];
    return *this;
}

AudioHandler& AudioHandler::Volume(float volume) {
    // A negative volume stands for full volume, before and after the start.
    if (volume < 0.f) volume = 1.f;
    if (started_)
        playingSound_.Volume(volume);
    else
        volume_ = volume;
    return *this;
}

AudioHandler& AudioHandler::Pitch(float pitch) {
    if (started_)
        playingSound_.Pitch(pitch);
    else
        pitch_ = pitch;
    return *this;
}

AudioHandler& AudioHandler::Loop(bool loop) {
    if (started_) {
        playingSound_.Loop(loop);
        return *this;
    }
    loop_ = loop;
    // loop_ and repeats_ are kept in step here and in Loops, since the start uses one or the
    // other: Loop(true) gives -1, Loops(3) clears loop_, Loops(-1) sets it.
    repeats_ = loop ? -1 : 0;
    return *this;
}

AudioHandler& AudioHandler::Loops(int repetitions) {
    if (started_) {
        playingSound_.Loops(repetitions);
        return *this;
    }
    repeats_ = repetitions;
    loop_ = repetitions < 0;
    return *this;
}

AudioHandler& AudioHandler::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (started_)
        playingSound_.MixerGroup(std::move(group));
    else
        mixer_group_ = std::move(group);
    return *this;
}

AudioHandler& AudioHandler::OnComplete(Action action) {
    if (action.IsEmpty()) return *this;
    if (started_)
        playingSound_.OnComplete(std::move(action));
    else
        complete_action_.push_back(std::move(action));
    return *this;
}

AudioHandler& AudioHandler::OnStop(Action action) {
    if (action.IsEmpty()) return *this;
    if (started_)
        playingSound_.OnStop(std::move(action));
    else
        stop_action_.push_back(std::move(action));
    return *this;
}

AudioHandler& AudioHandler::DisableManagedStopCall() {
    managed_call_stop_ = false;
    return *this;
}

float AudioHandler::Volume() const {
    return started_ ? playingSound_.Volume() : volume_;
}

float AudioHandler::Pitch() const {
    return started_ ? playingSound_.Pitch() : pitch_;
}

bool AudioHandler::Loop() const {
    return started_ ? playingSound_.Loop() : loop_;
}

bool AudioHandler::isSoundStarted() const {
    // Asks the sound itself rather than started_, which is also true for a request that was
    // refused.
    return playingSound_.Live() != nullptr;
}

PlayingSound AudioHandler::Start() {
    return InternalStart(nullptr);
}

PlayingSound AudioHandler::Start(engine::AudioSource& source) {
    return InternalStart(&source);
}

PlayingSound AudioHandler::InternalStart(engine::AudioSource* source) {
    // The request starts once; later calls hand out the same sound.
    if (started_) return playingSound_;
    // Set before any check, so a request that fails below also counts as started and can't be
    // tried again through this handler.
    started_ = true;
    playingSound_ = PlayingSound::Empty();

    // With nothing to play, both kinds of callback are still queued, so code waiting for the end
    // goes on.
    if (audio_clips_.empty() || !audio_clips_.front()) {
        QueueAll(complete_action_);
        QueueAll(stop_action_);
        return playingSound_;
    }
    if (!AudioControllerBase::IsValidPlay()) {
        if (!stop_action_.empty()) {
            // The callbacks are copied because this handler may be gone when the delayed call
            // runs. Completion actions are not called on this path.
            std::vector<Action> stops = stop_action_;
            DelayedCallHandler::DelayedCall(
                [stops] {
                    for (const Action& action : stops)
                        if (!action.IsEmpty()) action();
                },
                kRefusedStopDelay);
        }
        return playingSound_;
    }
    AudioStreamContainer* group = AudioControllerBase::GetGroup(stream_group_id_);
    if (!group) {
        // GetGroup said why; the caller still hears an end.
        QueueAll(complete_action_);
        QueueAll(stop_action_);
        return playingSound_;
    }

    if (!duplicates_allowed_) {
        // The match is made by the name of the first clip within this group only; the same clip in
        // another group does not count.
        PlayingSound playing = group->GetPlaying(audio_clips_.front()->Name());
        if (!playing.IsEmpty()) {
            for (const Action& action : complete_action_)
                playing.OnComplete(action);
            for (const Action& action : stop_action_)
                playing.OnStop(action);
            // The playing sound takes over this request's volume, pitch, mixer group, repeats and
            // callbacks. Its position is kept, and start time, intervals and a given source are
            // not applied.
            playing.Volume(volume_).Pitch(pitch_).MixerGroup(mixer_group_);
            if (playing.IsSequence())
                playing.Loops(repeats_);
            else
                playing.Loop(loop_);
            playingSound_ = playing;
            return playingSound_;
        }
    }

    group->OnPrepareNewSound();
    std::shared_ptr<AudioStream> stream = source ? group->StreamOn(*source) : group->GetEmpty();
    // Holds for one clip without intervals, also when it loops endlessly (repeats_ is -1). Several
    // clips, any interval or Loops(3) make it false.
    const bool firstOnly = audio_clips_.size() <= 1 && repeats_ <= 1 && intervals_.empty();
    playingSound_ = stream->Play(*this, firstOnly);
    return playingSound_;
}

PlayingSound AudioHandler::StartPhrase(std::function<void(bool)> animation_action) {
    // Overrides a group chosen earlier with Group.
    if (!started_) stream_group_id_ = VOICE;
    AudioStreamContainer* group = AudioControllerBase::GetGroup(stream_group_id_);
    if (!started_ && group && group->IsMuted()) {
        // Nothing plays, but whoever waits for the phrase's end still hears it.
        started_ = true;
        QueueAll(stop_action_);
        playingSound_ = PlayingSound::Empty();
        return playingSound_;
    }
    if (animation_action && !started_) {
        animation_action(true);
        complete_action_.push_back([animation_action] { animation_action(false); });
    }
    return Start();
}

AudioHandler::operator float() {
    // Converting to float has a side effect: the first conversion starts the sound and gives its
    // length, later ones give the time left.
    if (started_) return playingSound_.TimeLeft();
    return Start().Length();
}

// Estimates one pass through the clips, without repeats. Clips of 2 and 3 seconds at pitch 2 with
// intervals 1 and 0.5 give 0.1 + (1 + 1) + (0.5 + 1.5) = 4.1 seconds, plus one frame time per
// clip.
float AudioHandler::CalculateFullLength() const {
    if (audio_clips_.empty()) return 0.1f;
    // The absolute value keeps lengths positive for a negative pitch, and the lower bound avoids
    // dividing by zero.
    const float pitch = std::max(std::fabs(pitch_), 1e-3f);
    float total = 0.1f;
    float pause = 0.f;
    for (std::size_t i = 0; i < audio_clips_.size(); ++i) {
        // Collected before the null check, so the pause of a missing clip is carried to the next
        // one, or added at the end when none follows.
        if (i < intervals_.size()) pause += intervals_[i];
        if (audio_clips_[i]) {
            total += pause + audio_clips_[i]->Length() / pitch + engine::Time::DeltaTime();
            pause = 0.f;
        }
    }
    return total + pause;
}

}  // namespace Korvi::Audio
