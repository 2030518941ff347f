/*
 * Implements random values, a stored device id, time stamps, a canvas fade and text helpers. The
 * id and the time stamps live as strings in the settings store; each write is followed by a
 * request to NextFrameCall to save. A time stamp travels from NowTicks through the store and
 * StoredTicks to HasTimePassed, so writer and reader must keep the same tick unit and epoch.
 * FadeAction is a coroutine that spans frames and therefore looks its group up again after each
 * wait.
 */
#include "framework/core/Utils.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "framework/core/CatchedException.h"
#include "framework/core/EditorBridge.h"
#include "framework/core/GetScreen.h"
#include "framework/core/Md5.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace Korvi {

namespace {

struct RandomState {
    RandomState()
        : random((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()) {}
    engine::Random random;
};
engine::WorldLocal<RandomState> g_random;

// Ticks of 100 ns between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

// Builds a random GUID in lower-case text. Four 32-bit draws fill the 16 bytes, low byte first,
// and two bytes then give up some random bits to the version and variant marks.
std::string NewGuid() {
    std::random_device device;
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t r = device();
        for (int j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
    }
    // Keeps the low four bits and forces the high ones, so 0xAB becomes 0x4B and the third group
    // of the text starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::optional<std::int64_t> StoredTicks(std::string_view prefKey) {
    const std::string text = engine::Settings::Store().GetString(prefKey);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits 64 bits: "123x" parses as 123 but stops before
    // the end, so it counts as unreadable.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

engine::Random& Utils::RandomSource() {
    return g_random->random;
}

bool Utils::RandomBool() {
    return RandomSource().Value() > 0.5f;
}

float Utils::AspectDelta(float aspect, float min_aspect, float max_aspect) {
    // The negated comparisons also turn away NaN limits. Past this line the ratio is below 1, so
    // the division below cannot be by zero.
    if (!(max_aspect > 0.f) || !(min_aspect > 0.f) || min_aspect >= max_aspect) return 0.f;
    const float ratio = min_aspect / max_aspect;
    // With limits 4/3 and 16/9 the ratio is 0.75; an aspect of 1.5 gives 0.84375 after the first
    // division, and (0.84375 - 0.75) / 0.25 = 0.375.
    return (std::clamp(aspect, min_aspect, max_aspect) / max_aspect - ratio) / (1.f - ratio);
}

float Utils::GetAspectDelta(float min_aspect, float max_aspect) {
    const std::optional<CameraView> camera = GetScreen::FindCamera();
    return camera ? AspectDelta(camera->aspect, min_aspect, max_aspect) : 0.f;
}

std::string Utils::GetUID() {
    engine::KeyValueStore& store = engine::Settings::Store();
    std::string uid = store.GetString(kUidKey);
    if (!uid.empty()) return uid;
    uid = NewGuid();
    // Stored before the save is requested, because the id must stay the same for later calls; a
    // new one is made only when the stored text is empty.
    store.SetString(kUidKey, uid);
    NextFrameCall::SavePrefs();
    return uid;
}

std::string Utils::Md5Sum(std::string_view text) {
    return Md5Hex(text);
}

std::int64_t Utils::NowTicks() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The system clock counts from 1970, so the offset moves the result to year 1. The cast drops
    // any part finer than 100 ns.
    return kUnixEpochTicks +
           std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(
               sinceEpoch)
               .count();
}

void Utils::SetCurrentTimeToPref(std::string_view prefKey) {
    engine::Settings::Store().SetString(prefKey, std::to_string(NowTicks()));
    NextFrameCall::SavePrefs();
}

bool Utils::HasTimePassed(std::string_view prefKey, int days, bool defVal) {
    return HasTimePassed(prefKey, std::chrono::duration<double>(static_cast<double>(days) * 86400.0), defVal);
}

bool Utils::HasTimePassed(std::string_view prefKey, std::chrono::duration<double> delay, bool defVal) {
    const std::optional<std::int64_t> stored = StoredTicks(prefKey);
    if (!stored) return defVal;
    // Ticks of the present era are near 6.4e17, where neighbouring doubles lie 128 ticks apart, so
    // the comparison resolves about 13 microseconds. A delay of 2 seconds adds 20,000,000 ticks.
    const double due = static_cast<double>(*stored) + delay.count() * static_cast<double>(kTicksPerSecond);
    return static_cast<double>(NowTicks()) > due;
}

// The parameters are taken by value because the coroutine goes on after the call returns;
// references to the caller's arguments could dangle by the next frame.
engine::Routine Utils::FadeAction(engine::Ref<engine::CanvasGroup> group, float target, float duration,
                                  Action callback, bool toggle_object) {
    target = engine::Mathf::Clamp01(target);
    if (engine::CanvasGroup* g = group.Get()) {
        // Activation comes before the first wait so that the object is active while it fades in,
        // not only once the fade is over.
        if (toggle_object && target > 0.99f) g->gameObject().SetActive(true);
        if (duration <= 0.f) {
            g->alpha = target;
        } else if (g->alpha != target) {
            // Constant speed, as a share of the duration so that the fade ends on its last frame.
            const float from = g->alpha;
            double elapsed = 0.0;
            constexpr double kSlack = 1e-6;  // frame times summed in floats fall just short
            // The group is tested on each turn because it may be destroyed during a wait; the loop
            // then stops without touching it.
            while (group && elapsed + kSlack < duration) {
                co_yield engine::Wait::NextFrame();
                // Fading from 1 to 0 over 0.5 seconds with frames of 0.1, the second frame brings
                // elapsed to 0.2 and alpha to 1 - 0.4 = 0.6. The last frame assigns the target
                // itself, so no rounding is left over.
                elapsed += engine::Time::UnscaledDeltaTime();
                if (engine::CanvasGroup* now = group.Get())
                    now->alpha = elapsed + kSlack >= duration
                                     ? target
                                     : from + (target - from) * static_cast<float>(elapsed / duration);
            }
        }
        // Looked up afresh, since the pointer taken before the loop may no longer be valid after
        // the waits.
        if (engine::CanvasGroup* now = group.Get(); now && toggle_object && target < 0.01f)
            now->gameObject().SetActive(false);
    }
    callback();
}

float Utils::CalcMultiplier(float current, float target, float duration) {
    // The result is a speed: going from 0 to 1 in 0.5 seconds gives 2 per second.
    return duration == 0.f ? 0.f : std::abs(target - current) / duration;
}

float Utils::CalcMultiplier(const engine::Vector3& current, const engine::Vector3& target, float duration) {
    return duration == 0.f ? 0.f : (target - current).Magnitude() / duration;
}

// References are dropped, not decoded: in "a&#39;b" the match starts at 1 and ends at 5, copying
// resumes at 6 and the result is "ab". Named ones such as "&amp;" don't match and stay.
std::string Utils::UnencodeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find("&#", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = text.find(';', start + 2);
        if (end == std::string_view::npos) break;
        out.append(text.substr(at, start - at));
        at = end + 1;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

void Utils::LogException(const std::exception& e, std::string_view prefix) {
    CatchedException::Log(prefix, e);
}

bool Utils::isEditor() {
    return EditorBridge::isEditor();
}

engine::RuntimePlatform Utils::GetTargetPlatform() {
    return EditorBridge::GetTargetPlatform();
}

std::string Utils::GetApplicationBundle(engine::RuntimePlatform platform) {
    return EditorBridge::GetApplicationBundle(platform);
}

}  // namespace Korvi
