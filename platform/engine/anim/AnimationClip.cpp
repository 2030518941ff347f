/*
 * Reads keyframe clips from JSON and evaluates them at a point in time. Load goes through a
 * per-world cache and hands the parsed document to FromJson, which refuses the whole clip at the
 * first malformed field. Sampling maps the time into the clip, finds the two keys around it for
 * each channel and interpolates between them. It relies on what parsing has established: a length
 * above 0 and finite keys sorted by time.
 */
#include "platform/engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/anim/JsonResourceCache.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

WorldLocal<JsonResourceCache<AnimationClip>> g_clips;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool ParseKeys(const nlohmann::json& keys, std::vector<BoneKey>& out, std::string& why) {
    if (!keys.is_array()) {
        why = "keys must be an array";
        return false;
    }
    for (const nlohmann::json& key : keys) {
        if (!key.is_array() || key.size() != 4) {
            why = "a key must be [time, x, y, z]";
            return false;
        }
        for (const nlohmann::json& n : key) {
            if (!n.is_number()) {
                why = "a key holds numbers only";
                return false;
            }
        }
        BoneKey k;
        k.time = key[0].get<float>();
        k.value = {key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
        // Tested after the narrowing to float, since a valid JSON number can be too large for one.
        // A NaN time would also break the ordering the sort and the binary search depend on.
        if (!std::isfinite(k.time) || k.time < 0.f || !Finite(k.value)) {
            why = "a key's time must be finite and not negative, its values finite";
            return false;
        }
        out.push_back(k);
    }
    // The stable sort keeps keys of equal time in file order, which allows a jump: with keys at 0,
    // 0.4, 0.4 and 0.8, times below 0.4 run toward the first of the pair and times from 0.4 on
    // start at the second.
    std::stable_sort(out.begin(), out.end(),
                     [](const BoneKey& a, const BoneKey& b) { return a.time < b.time; });
    return true;
}

// The value of sorted `keys` at `time`, linear between neighbours; `slerp` for rotations.
BoneKey const* Bracket(const std::vector<BoneKey>& keys, float time, float& t, const BoneKey*& next) {
    // The keys must not be empty; Sample checks that first. The result is the key at or before
    // `time`, with the following key in `next` and the fraction between them in `t`. Keys at 0,
    // 0.4 and 0.8 with time 0.5 give the key at 0.4, the key at 0.8 and t = 0.25.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float value, const BoneKey& k) { return value < k.time; });
    if (after == keys.begin()) {
        t = 0.f;
        next = &*after;
        return &*after;
    }
    // The last key is held, with no interpolation back to the first. A looping clip of length 0.8
    // whose last key is at 0.2 holds that value until the wrap, so a smooth loop repeats its first
    // value at the end.
    if (after == keys.end()) {
        t = 0.f;
        next = &keys.back();
        return &keys.back();
    }
    const BoneKey& a = *(after - 1);
    const BoneKey& b = *after;
    const float span = b.time - a.time;
    t = span > 0.f ? (time - a.time) / span : 1.f;
    next = &b;
    return &a;
}

}  // namespace

const BoneTrack* AnimationClip::Track(std::string_view bone) const {
    for (const BoneTrack& track : tracks)
        if (track.bone == bone) return &track;
    return nullptr;
}

float AnimationClip::LocalTime(float time) const {
    // Times at or below 0 hold the start and do not wrap backwards; NaN and infinity also land
    // here, before fmod could pass on a NaN.
    if (!std::isfinite(time) || time <= 0.f) return 0.f;
    if (!loop) return std::min(time, length);
    // With length 0.8, time 2.0 wraps to 0.4, and a time equal to the length gives 0, not the end.
    const float wrapped = std::fmod(time, length);
    return wrapped < 0.f ? wrapped + length : wrapped;
}

BoneSample AnimationClip::Sample(const BoneTrack& track, float time) const {
    const float local = LocalTime(time);
    BoneSample sample;
    float t = 0.f;
    const BoneKey* next = nullptr;
    if (!track.rotation.empty()) {
        const BoneKey* a = Bracket(track.rotation, local, t, next);
        // Each key's angles become a quaternion before the interpolation, so the path runs between
        // two orientations and not along the separate angles. A channel without keys leaves the
        // sample at identity or zero, which is the rest pose.
        sample.rotation = Quaternion::Slerp(Quaternion::Euler(a->value), Quaternion::Euler(next->value), t);
    }
    if (!track.position.empty()) {
        const BoneKey* a = Bracket(track.position, local, t, next);
        sample.offset = a->value + (next->value - a->value) * t;
    }
    return sample;
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& document, std::string name,
                                                     std::string* error) {
    auto fail = [&](std::string why) -> std::optional<AnimationClip> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!document.is_object()) return fail("a clip is an object");
    AnimationClip clip;
    clip.name = std::move(name);
    if (document.contains("length")) {
        if (!document["length"].is_number()) return fail("\"length\" must be a number");
        clip.length = document["length"].get<float>();
    }
    // LocalTime takes the remainder by this length, so zero must not get through. A missing
    // "length" keeps the default and passes.
    if (!std::isfinite(clip.length) || clip.length <= 0.f) return fail("\"length\" must be above 0");
    if (document.contains("loop")) {
        if (!document["loop"].is_boolean()) return fail("\"loop\" must be true or false");
        clip.loop = document["loop"].get<bool>();
    }
    const auto bones = document.find("bones");
    if (bones == document.end() || !bones->is_object()) return fail("\"bones\" must be an object");
    for (const auto& [bone, channels] : bones->items()) {
        if (!channels.is_object()) return fail("bone '" + bone + "' must be an object");
        BoneTrack track;
        track.bone = bone;
        std::string why;
        for (const auto& [channel, keys] : channels.items()) {
            std::vector<BoneKey>* target = channel == "rotation"   ? &track.rotation
                                           : channel == "position" ? &track.position
                                                                   : nullptr;
            // An unknown channel is an error, so that a misspelt name does not silently leave the
            // part still.
            if (!target) return fail("bone '" + bone + "': unknown channel '" + channel + "'");
            if (!ParseKeys(keys, *target, why)) return fail("bone '" + bone + "' " + channel + ": " + why);
        }
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
    // "Animations/walk" gives "walk". Without a slash, npos + 1 wraps to 0 and the whole path is
    // the name.
    const std::string name(path.substr(path.find_last_of('/') + 1));
    return g_clips.Get().Load(path, "AnimationClip", [&](const nlohmann::json& document, std::string& why) {
        return FromJson(document, name, &why);
    });
}

}  // namespace engine
