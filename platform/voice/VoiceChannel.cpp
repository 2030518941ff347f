/*
 * Routes voice frames between one world's components and its network client, counting both
 * directions. Recorders call Send; incoming frames reach Deliver through a subscription that
 * Current makes once, and go to the speakers listed under the sender's actor number. Speakers are
 * held as Refs that can go dead, so lists are swept and handles checked before use.
 */
#include "platform/voice/VoiceChannel.h"

#include <algorithm>

#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/voice/Speaker.h"

namespace voice {
namespace {

engine::WorldLocal<VoiceChannel> g_channel;

}  // namespace

VoiceChannel::VoiceChannel() : self_(std::make_shared<VoiceChannel*>(this)) {}

VoiceChannel::~VoiceChannel() {
    // The subscription may outlive this channel inside the client's event; it finds null.
    *self_ = nullptr;
}

VoiceChannel& VoiceChannel::Current() {
    VoiceChannel& channel = g_channel.Get();
    channel.Subscribe();
    return channel;
}

VoiceChannel* VoiceChannel::Existing() {
    return g_channel.TryGet();
}

void VoiceChannel::Subscribe() {
    if (subscribed_) return;
    // Current runs this on each call, and a second subscription would deliver each frame twice.
    subscribed_ = true;
    // A weak pointer, so the callback does not keep self_ alive. The lock fails once the channel
    // is gone, and the inner null covers a callback holding the pointer during destruction.
    std::weak_ptr<VoiceChannel*> self = self_;
    net::NetworkClient::Current().voiceReceived.Add([self](const net::event::VoiceReceived& e) {
        if (auto alive = self.lock(); alive && *alive) (*alive)->Deliver(e.sender, e.frame);
    });
}

bool VoiceChannel::Send(std::vector<std::uint8_t> frame) {
    // Read before the frame is moved away.
    const std::size_t bytes = frame.size();
    const bool sent = sendHook_ ? sendHook_(std::move(frame))
                                : net::NetworkClient::Current().Client().SendVoice(std::move(frame));
    if (!sent) {
        ++stats_.sendFailures;
        return false;
    }
    ++stats_.framesSent;
    stats_.bytesSent += bytes;
    return true;
}

void VoiceChannel::Deliver(std::int32_t sender, std::span<const std::uint8_t> frame) {
    ++stats_.framesReceived;
    stats_.bytesReceived += frame.size();
    auto it = speakers_.find(sender);
    bool routed = false;
    if (it != speakers_.end()) {
        std::erase_if(it->second, [](const engine::Ref<Speaker>& s) { return !s; });
        // A copy: a speaker may detach while it takes the frame.
        const std::vector<engine::Ref<Speaker>> targets = it->second;
        for (const engine::Ref<Speaker>& speaker : targets) {
            // Checked again for each one, since taking a frame may disable or destroy a speaker
            // later in the copy.
            if (!speaker || !speaker->IsActiveAndEnabled()) continue;
            switch (speaker->Receive(frame)) {
                case Speaker::Taken::Malformed:
                    // Counted per speaker: one bad frame for an actor with two enabled speakers
                    // adds 2. It still counts as routed.
                    ++stats_.malformed;
                    routed = true;
                    break;
                case Speaker::Taken::Yes:
                case Speaker::Taken::Dropped:
                    routed = true;
                    break;
            }
        }
    }
    if (!routed) ++stats_.unrouted;
}

void VoiceChannel::Attach(Speaker& speaker, std::int32_t actor) {
    // Keeps a speaker under one actor at most, so changing actor moves it.
    Detach(speaker);
    speakers_[actor].emplace_back(&speaker);
}

void VoiceChannel::Detach(const Speaker& speaker) {
    for (auto it = speakers_.begin(); it != speakers_.end();) {
        // Searches all actors, because the caller does not say which one the speaker was under,
        // and drops dead handles on the way.
        std::erase_if(it->second, [&](const engine::Ref<Speaker>& s) { return !s || s.Get() == &speaker; });
        it = it->second.empty() ? speakers_.erase(it) : std::next(it);
    }
}

std::vector<Speaker*> VoiceChannel::SpeakersOf(std::int32_t actor) const {
    std::vector<Speaker*> out;
    auto it = speakers_.find(actor);
    if (it == speakers_.end()) return out;
    for (const engine::Ref<Speaker>& s : it->second)
        if (s) out.push_back(s.Get());
    // Raw pointers, valid only while the speakers live; use them at once rather than storing them.
    return out;
}

}  // namespace voice
