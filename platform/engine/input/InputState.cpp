/*
 * Holds a world's input in two layers: pending data that the Feed methods fill at any time, and
 * frame data that readers see. BeginFrame moves one to the other in a fixed order: it latches
 * keys, controls and pointer data, settles which presses belong to the UI, then derives the named
 * axes and buttons. Keys and touches keep queues, so a quick press and release are spread over
 * successive frames. Reset works through the same queues, so its effects also appear at the next
 * BeginFrame.
 */
#include "platform/engine/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

WorldLocal<InputState> g_input;

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Lands exactly on the target instead of passing it: from 0.9 towards 1 with a step of 0.3 the
// result is 1. A step of 0 leaves the value where it is, and maxStep must not be negative.
float MoveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Length of the well-formed UTF-8 sequence at the start of `s` and its code point; 0 when the
// bytes there are malformed (stray continuation, truncated, overlong, surrogate, too large).
std::size_t DecodeUtf8(std::string_view s, std::uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t len = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 * 64 + 41 gives 233,
        // which is U+00E9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // min is the smallest code point that needs this length; C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

InputState& CurrentInputState() {
    return g_input.Get();
}

InputState* FindInputState() {
    return g_input.TryGet();
}

InputState* InputStateForFeed(const char* what) {
    if (!WorldLocalStorage::Current()) {
        Log::Error(std::string("Input: ") + what + " called outside a world; ignored");
        return nullptr;
    }
    return &g_input.Get();
}

InputState::InputState() {
    SetMapping(InputMapping::Desktop());
}

// smoothed runs parallel to mapping.axes by index, so it is resized after the bad bindings are
// gone. A non-finite rate has to be dropped: infinity times a dt of 0 is NaN, which would then
// stay in the smoothed value from frame to frame.
void InputState::SetMapping(InputMapping next) {
    auto bad = [](const AxisBinding& b) {
        if (std::isfinite(b.sensitivity) && std::isfinite(b.gravity)) return false;
        Log::Error("Input: axis binding \"" + b.axis + "\" has a non-finite sensitivity or gravity; dropped");
        return true;
    };
    next.axes.erase(std::remove_if(next.axes.begin(), next.axes.end(), bad), next.axes.end());
    mapping = std::move(next);
    smoothed.assign(mapping.axes.size(), 0.f);
}

// The control sits in its own heap object and unregistering only clears a flag, so a reference
// handed out earlier remains valid when the map grows. Asking for a known name registers it again.
VirtualAxis& InputState::Axis(std::string_view name) {
    auto it = virtualAxes.find(name);
    if (it == virtualAxes.end()) {
        it = virtualAxes.emplace(std::string(name), std::make_unique<VirtualAxis>(std::string(name))).first;
    }
    it->second->registered_ = true;
    return *it->second;
}

VirtualButton& InputState::Button(std::string_view name) {
    auto it = virtualButtons.find(name);
    if (it == virtualButtons.end()) {
        it = virtualButtons.emplace(std::string(name), std::make_unique<VirtualButton>(std::string(name)))
                 .first;
    }
    it->second->registered_ = true;
    return *it->second;
}

VirtualAxis* InputState::FindAxis(std::string_view name) const {
    auto it = virtualAxes.find(name);
    return it == virtualAxes.end() ? nullptr : it->second.get();
}

VirtualButton* InputState::FindButton(std::string_view name) const {
    auto it = virtualButtons.find(name);
    return it == virtualButtons.end() ? nullptr : it->second.get();
}

void InputState::UnregisterAxis(std::string_view name) {
    if (VirtualAxis* axis = FindAxis(name)) {
        axis->pending_ = 0.f;
        axis->registered_ = false;
    }
}

void InputState::UnregisterButton(std::string_view name) {
    if (VirtualButton* button = FindButton(name)) {
        button->ForceRelease();
        button->registered_ = false;
    }
}

void InputState::FeedKey(KeyCode key, bool down) {
    if (!IsValidKey(key)) {
        if (key != KeyCode::None) {
            Log::Error("Input: key code " + std::to_string(static_cast<int>(key)) +
                       " is out of range; ignored");
        }
        return;
    }
    keys[static_cast<std::size_t>(key)].Feed(down);
    if (down && key == KeyCode::Backspace) FeedText("\b");
    if (down && (key == KeyCode::Return || key == KeyCode::KeypadEnter)) FeedText("\n");
}

void InputState::FeedText(std::string_view utf8) {
    while (!utf8.empty()) {
        std::uint32_t cp = 0;
        std::size_t len = DecodeUtf8(utf8, cp);
        if (len == 0) {
            utf8.remove_prefix(1);
            continue;
        }
        const bool control = (cp < 0x20 && cp != '\b' && cp != '\n') || cp == 0x7F;
        if (!control) {
            // Stops at the first character that does not fit, so no shorter one slips in after a
            // gap and no character is cut in half.
            if (pendingText.size() + len > kMaxTextBytesPerFrame) return;
            pendingText.append(utf8.substr(0, len));
        }
        utf8.remove_prefix(len);
    }
}

// Sorts an event into the finger's queue. Moves and ends need a finger that is down; without one
// they are dropped, which also covers the rest of a touch whose Began was refused by a limit.
void InputState::FeedTouch(int fingerId, Vector2 position, TouchPhase phase) {
    if (!Finite(position)) {
        Log::Error("Input: touch position is not finite; ignored");
        return;
    }
    // A finger is down when its last known event (queued, else this frame's) is not an end.
    auto isDown = [](const TouchTrack& t) {
        if (!t.pending.empty()) return !IsEnd(t.pending.back().phase);
        return t.active && !IsEnd(t.frame.phase);
    };
    auto it = std::find_if(touches.begin(), touches.end(),
                           [&](const TouchTrack& t) { return t.fingerId == fingerId && isDown(t); });
    if (phase == TouchPhase::Began && it != touches.end()) phase = TouchPhase::Moved;  // lost end

    if (phase == TouchPhase::Began) {
        const auto down = std::count_if(touches.begin(), touches.end(), isDown);
        if (static_cast<std::size_t>(down) >= kMaxTouches) return;
        // Reusing the finger's track puts a second tap behind the end of the first, so the two
        // come out in order.
        auto same = std::find_if(touches.begin(), touches.end(),
                                 [&](const TouchTrack& t) { return t.fingerId == fingerId; });
        if (same == touches.end()) {
            touches.push_back(TouchTrack{});
            same = std::prev(touches.end());
            same->fingerId = fingerId;
        }
        // Bounded: a finger tapping faster than frames loses taps rather than growing the queue.
        if (same->pending.size() >= 2 * kMaxPendingTransitions) return;
        same->pending.push_back({position, TouchPhase::Began});
        return;
    }
    if (it == touches.end()) return;  // no such finger down
    if (IsEnd(phase)) {
        it->pending.push_back({position, phase});
        return;
    }
    // Moves between two frames collapse into the latest position.
    if (!it->pending.empty() && it->pending.back().phase == TouchPhase::Moved) {
        // Only a trailing Moved is overwritten. After a Began a separate entry is queued, so the
        // press position survives for the UI test.
        it->pending.back().position = position;
    } else {
        it->pending.push_back({position, TouchPhase::Moved});
    }
}

bool InputState::PressTakenByUi(Vector2 position) const {
    // A copy: the test may install another one while it runs.
    const std::function<bool(Vector2)> test = uiPressTest;
    return test && test(position);
}

bool InputState::HeldForMapping(KeyCode key) const {
    if (!IsValidKey(key) || !keys[static_cast<std::size_t>(key)].Held()) return false;
    const int mouse = static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
    return mouse < 0 || mouse >= kMouseButtonCount || !mouseTakenByUi[static_cast<std::size_t>(mouse)];
}

bool InputState::AnyMouseButtonTakenByUi() const {
    return std::find(mouseTakenByUi.begin(), mouseTakenByUi.end(), true) != mouseTakenByUi.end();
}

// Leaves what readers see this frame untouched. The queues are cleared first, so a press fed
// afterwards lands behind the release. The mouse position is kept, being a place rather than a
// sum.
void InputState::Reset() {
    for (ButtonTrack& key : keys)
        key.ReleaseAll();
    for (auto& [name, button] : virtualButtons)
        button->track_.ReleaseAll();
    for (auto& [name, axis] : virtualAxes)
        axis->pending_ = 0.f;
    pendingMouseDelta = Vector2{0.f, 0.f};
    pendingScroll = Vector2{0.f, 0.f};
    pendingText.clear();
    for (TouchTrack& t : touches) {
        t.pending.clear();
        // A touch that already reads ended gets no second end; a finger whose Began was still
        // queued vanishes without readers seeing it.
        if (t.active && !IsEnd(t.frame.phase)) t.pending.push_back({t.frame.position, TouchPhase::Canceled});
    }
    resetSmoothing = true;
}

void InputState::BeginFrame(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    for (ButtonTrack& key : keys)
        key.Latch();
    for (auto& [name, button] : virtualButtons)
        button->track_.Latch();
    for (auto& [name, axis] : virtualAxes)
        axis->value_ = axis->pending_;

    mousePosition = pendingMousePosition;
    mouseDelta = std::exchange(pendingMouseDelta, Vector2{0.f, 0.f});
    scroll = std::exchange(pendingScroll, Vector2{0.f, 0.f});
    text.swap(pendingText);
    // After the swap pendingText holds last frame's text, so it must be cleared or that text would
    // be read again.
    pendingText.clear();

    // The UI's claims come before the mapping is read, so that no reader of this frame sees a
    // press that the UI takes.
    LatchTouches();
    // Needs the latched keys and the mouse position set above, and must precede both Compute
    // calls, which leave out claimed buttons.
    TakeMousePresses();
    ComputeAxes(dt);
    ComputeButtons();
}

// Shows a finger at most one Began or one end per frame. A tap queued as Began, Ended reads Began
// in the first frame and Ended in the second; in the third the track is dropped or starts on its
// next Began.
void InputState::LatchTouches() {
    for (TouchTrack& t : touches) {
        if (t.active && IsEnd(t.frame.phase)) t.active = false;
    }
    std::erase_if(touches, [](const TouchTrack& t) { return !t.active && t.pending.empty(); });

    frameTouches.clear();
    for (TouchTrack& t : touches) {
        if (!t.active) {
            // Queued events of a finger that is not down start with its Began (FeedTouch).
            if (t.pending.empty()) continue;
            const TouchEvent began = t.pending.front();
            t.pending.pop_front();
            t.active = true;
            t.frame = Touch{t.fingerId, began.position, Vector2{0.f, 0.f}, TouchPhase::Began};
            t.frame.takenByUi = PressTakenByUi(began.position);
            // Moves of the same frame update the position; an end waits for the next frame so
            // that the touch is seen beginning.
            while (!t.pending.empty() && t.pending.front().phase == TouchPhase::Moved) {
                t.frame.position = t.pending.front().position;
                t.pending.pop_front();
            }
        } else {
            // From x = 10, a queued move to 14 and an end at 15 give a delta of 5 and the phase
            // Ended; anything after the end waits.
            const Vector2 start = t.frame.position;
            TouchPhase phase = TouchPhase::Stationary;
            while (!t.pending.empty() && t.pending.front().phase != TouchPhase::Began) {
                const TouchEvent e = t.pending.front();
                t.pending.pop_front();
                t.frame.position = e.position;
                if (IsEnd(e.phase)) {
                    phase = e.phase;
                    break;
                }
            }
            t.frame.deltaPosition = Vector2{t.frame.position.x - start.x, t.frame.position.y - start.y};
            // The phase comes from the net distance, so a finger that moved and came back reads
            // Stationary, and an end is not overwritten.
            const bool moved = t.frame.deltaPosition.x != 0.f || t.frame.deltaPosition.y != 0.f;
            if (phase == TouchPhase::Stationary && moved) phase = TouchPhase::Moved;
            t.frame.phase = phase;
        }
        frameTouches.push_back(t.frame);
    }
}

void InputState::TakeMousePresses() {
    // One question per frame: every button pressed this frame went down at the same position.
    int asked = -1;
    for (int b = 0; b < kMouseButtonCount; ++b) {
        const ButtonTrack& k = keys[static_cast<std::size_t>(MouseButtonKey(b))];
        bool& taken = mouseTakenByUi[static_cast<std::size_t>(b)];
        if (k.Down()) {
            if (asked < 0) asked = PressTakenByUi(mousePosition) ? 1 : 0;
            taken = asked == 1;
        } else if (!k.Held() && !k.Up()) {
            // The release frame keeps the claim, since Up is still true there, and the frame after
            // drops it. Otherwise the last motion of a UI drag would reach the mouse axes.
            taken = false;
        }
    }
}

void InputState::ComputeAxes(float dt) {
    if (resetSmoothing) {
        std::fill(smoothed.begin(), smoothed.end(), 0.f);
        resetSmoothing = false;
    }
    axes.clear();
    const bool mouseOnUi = AnyMouseButtonTakenByUi();
    auto anyHeld = [this](const std::vector<KeyCode>& list) {
        return std::any_of(list.begin(), list.end(), [this](KeyCode k) { return HeldForMapping(k); });
    };
    for (std::size_t i = 0; i < mapping.axes.size(); ++i) {
        const AxisBinding& b = mapping.axes[i];
        float raw = 0.f;
        float value = 0.f;
        switch (b.source) {
            case AxisSource::Keys: {
                // Opposite keys give 1 - 1 = 0 and so take the gravity branch, just as if none
                // were held.
                const float target = (anyHeld(b.positive) ? 1.f : 0.f) - (anyHeld(b.negative) ? 1.f : 0.f);
                float& v = smoothed[i];
                if (target != 0.f) {
                    // With v at -0.6 and a target of 1 the product is negative, so v restarts from
                    // 0 and the axis answers the new direction sooner.
                    if (b.snap && v * target < 0.f) v = 0.f;
                    v = b.sensitivity > 0.f ? MoveTowards(v, target, b.sensitivity * dt) : target;
                } else {
                    v = b.gravity > 0.f ? MoveTowards(v, 0.f, b.gravity * dt) : 0.f;
                }
                raw = target;
                value = v;
                break;
            }
            // Motion while a button works the UI (a slider's drag) is the UI's.
            case AxisSource::MouseX:
                raw = value = mouseOnUi ? 0.f : mouseDelta.x * b.sensitivity;
                break;
            case AxisSource::MouseY:
                raw = value = mouseOnUi ? 0.f : mouseDelta.y * b.sensitivity;
                break;
        }
        // Applied to the results only; smoothed keeps the uninverted sign that the snap test
        // compares with target.
        if (b.invert) {
            raw = -raw;
            value = -value;
        }
        AxisFrame& f = axes[b.axis];
        // value and raw are picked separately, and on a tie the earlier binding stays: 0.4
        // followed by -0.7 gives -0.7, 0.5 followed by -0.5 gives 0.5.
        if (std::fabs(value) > std::fabs(f.value)) f.value = value;
        if (std::fabs(raw) > std::fabs(f.raw)) f.raw = raw;
    }
}

// Builds the new frame beside the old one, because down and up come from comparing the two. They
// follow the merged state: pressing a second key of a held button, or changing from one key to
// another within a frame, gives neither.
void InputState::ComputeButtons() {
    std::map<std::string, ButtonFrame, std::less<>> next;
    for (const ButtonBinding& b : mapping.buttons) {
        next[b.button].held |=
            std::any_of(b.keys.begin(), b.keys.end(), [this](KeyCode k) { return HeldForMapping(k); });
    }
    for (const auto& [name, button] : virtualButtons) {
        if (button->registered_ || button->Held()) next[name].held |= button->Held();
    }
    // A button held last frame that no source names any more still reads released once.
    for (const auto& [name, frame] : buttons) {
        // try_emplace adds an entry that is not held only where the name is absent, so the loop
        // below finds up true; the next frame no longer carries it over.
        if (frame.held) next.try_emplace(name);
    }
    for (auto& [name, frame] : next) {
        auto previous = buttons.find(name);
        const bool was = previous != buttons.end() && previous->second.held;
        frame.down = frame.held && !was;
        frame.up = !frame.held && was;
    }
    buttons.swap(next);
}

}  // namespace engine
