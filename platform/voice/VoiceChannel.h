#pragma once
// VoiceChannel: the voice service's link to the room service in one world (WorldLocal). The
// recorders send their frames through it on the room service's voice channel (unreliable,
// unsequenced); it takes the frames the room server relays, each stamped by the server with
// the actor who sent it, and hands each to the speakers attached for that actor. The room
// service delivers them on the main thread, in the frame's network stage, so nothing here is
// shared with another thread. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/core/Ref.h"

namespace voice {

class Speaker;

struct ChannelStats {
    std::uint64_t framesSent = 0;
    std::uint64_t bytesSent = 0;     // wire frames (header and payload), as given to the room service
    std::uint64_t sendFailures = 0;  // not in a room, or the room service refused
    std::uint64_t framesReceived = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t unrouted = 0;   // from an actor without an enabled speaker here
    std::uint64_t malformed = 0;  // too short or of another wire version
};

class VoiceChannel {
public:
    VoiceChannel();
    ~VoiceChannel();
    VoiceChannel(const VoiceChannel&) = delete;
    VoiceChannel& operator=(const VoiceChannel&) = delete;

    // The current world's channel; subscribes to the world's room-service client on first use.
    static VoiceChannel& Current();
    // The current world's channel when it exists already, else null (for teardown paths).
    static VoiceChannel* Existing();

    // Sends one wire frame from the local player; false when it could not leave.
    bool Send(std::vector<std::uint8_t> frame);
    // A frame relayed from `sender` (what the room service's notification carries).
    void Deliver(std::int32_t sender, std::span<const std::uint8_t> frame);

    // Speakers say which actor they play; one actor may have several (all get every frame).
    void Attach(Speaker& speaker, std::int32_t actor);
    void Detach(const Speaker& speaker);
    // Speakers attached for `actor` (dead handles skipped).
    std::vector<Speaker*> SpeakersOf(std::int32_t actor) const;

    // Replaces the room service as the way out (tests, benchmarks); an empty function restores
    // it. The function returns whether the frame left.
    void SetSendHook(std::function<bool(std::vector<std::uint8_t>)> hook) { sendHook_ = std::move(hook); }

    const ChannelStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    void Subscribe();

    std::map<std::int32_t, std::vector<engine::Ref<Speaker>>> speakers_;
    std::function<bool(std::vector<std::uint8_t>)> sendHook_;
    ChannelStats stats_;
    bool subscribed_ = false;
    std::shared_ptr<VoiceChannel*> self_;  // what the room-service subscription reaches us by
};

}  // namespace voice
