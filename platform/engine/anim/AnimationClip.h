#pragma once
// AnimationClip: keyframes on the named parts of a rigid character (one transform per part, no
// skinning). Each bone track holds rotation keys (Euler degrees, applied Z, X, Y, relative to the
// part's rest rotation) and optionally position keys (metres added to the rest position). Keys
// are interpolated linearly in time, rotations by spherical interpolation.
//
// A clip is data in a resource file (Animations/<name>.json):
//   { "length": 0.8, "loop": true,
//     "bones": { "UpperLegL": { "rotation": [[0, 25, 0, 0], [0.4, -25, 0, 0], [0.8, 25, 0, 0]] },
//                "Hips":      { "position": [[0, 0, 0, 0], [0.2, 0, 0.04, 0]] } } }
// Every key is [time in seconds, x, y, z]; keys are sorted by time on load.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct BoneKey {
    float time = 0.f;  // seconds from the clip's start
    Vector3 value;     // Euler degrees (rotation) or metres (position)
};

struct BoneTrack {
    std::string bone;
    std::vector<BoneKey> rotation;  // may be empty: the bone keeps its rest rotation
    std::vector<BoneKey> position;  // may be empty: the bone keeps its rest position
};

// The local offset of one bone at one time, relative to its rest pose.
struct BoneSample {
    Quaternion rotation = Quaternion::Identity();
    Vector3 offset;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.f;  // seconds, > 0
    bool loop = true;    // a clip that does not loop holds its last key
    std::vector<BoneTrack> tracks;

    // The track of `bone`, or null.
    const BoneTrack* Track(std::string_view bone) const;
    // Wraps (looping) or clamps `time` into [0, length].
    float LocalTime(float time) const;
    // The sample of `track` at `time` (seconds, wrapped or clamped by the clip's rule).
    BoneSample Sample(const BoneTrack& track, float time) const;

    // Parses a clip; on a malformed document returns nullopt and says why in `error`.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& document, std::string name,
                                                 std::string* error = nullptr);
    // The clip at resource path `path` ("Animations/walk"), loaded once per world and shared.
    // Null when missing or malformed (with an error line).
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);
};

}  // namespace engine
