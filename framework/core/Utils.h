#pragma once
// Utils: framework operations without state of their own: list and random operations, enumeration
// names, the camera aspect measure, the persistent device UID, MD5, time stamps in the settings
// store, small text helpers and a fade routine. Randomness comes from the current world's
// generator (RandomSource), which tests may seed.

#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/EnumInfo.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/PlatformTypes.h"

namespace engine {
class CanvasGroup;
}

namespace Korvi {

class Utils {
public:
    static constexpr std::string_view kEmptyListError = "Get Random Element from empty list";
    static constexpr std::string_view kUidKey = "UID";

    // The current world's random generator (seeded from the machine on first use).
    static engine::Random& RandomSource();

    // ----- lists -----

    // Fisher-Yates from the end: for n = count down to 2, swaps item n - 1 with a uniformly chosen
    // item in 0..n - 1.
    template <class T>
    static void ShuffleThis(std::vector<T>& list) {
        for (std::size_t n = list.size(); n >= 2; --n) {
            const auto k = static_cast<std::size_t>(RandomSource().Range(0, static_cast<int>(n)));
            std::swap(list[n - 1], list[k]);
        }
    }
    // Shuffles a copy (create_copy) or the list itself; returns the shuffled items.
    template <class T>
    static std::vector<T> Shuffle(std::vector<T>& list, bool create_copy = true) {
        if (!create_copy) {
            ShuffleThis(list);
            return list;
        }
        std::vector<T> copy = list;
        ShuffleThis(copy);
        return copy;
    }
    template <class T>
    static std::vector<T> CopyAndAddToEnd(const std::vector<T>& array, T element) {
        std::vector<T> copy = array;
        copy.push_back(std::move(element));
        return copy;
    }
    // A copy without item `index`; a plain copy for an index out of range.
    template <class T>
    static std::vector<T> CopyAndRemoveAt(const std::vector<T>& array, int index) {
        std::vector<T> copy = array;
        if (index >= 0 && static_cast<std::size_t>(index) < copy.size()) copy.erase(copy.begin() + index);
        return copy;
    }
    template <class T>
    static std::vector<T> CopyArray(const std::vector<T>& array) {
        return array;
    }
    template <class T>
    static std::vector<T> CopyList(const std::vector<T>& list) {
        return list;
    }

    // ----- random choice -----

    // A uniformly chosen item; null with the error "Get Random Element from empty list" when the
    // list is empty.
    template <class T>
    static T* GetRandomElement(std::vector<T>& list) {
        if (list.empty()) return RefuseEmpty<T>();
        return &list[static_cast<std::size_t>(RandomSource().Range(0, static_cast<int>(list.size())))];
    }
    template <class T>
    static const T* GetRandomElement(const std::vector<T>& list) {
        return GetRandomElement(const_cast<std::vector<T>&>(list));
    }
    // From a uniformly chosen index, walking forward cyclically, the first index whose item the
    // predicate accepts; the start index when none is accepted; -1 with the error above for an
    // empty list.
    template <class T, class Predicate>
    static int GetRandomIndex(const std::vector<T>& list, Predicate&& predicate) {
        if (list.empty()) {
            engine::Log::Error(std::string(kEmptyListError));
            return -1;
        }
        const int count = static_cast<int>(list.size());
        const int start = RandomSource().Range(0, count);
        for (int step = 0; step < count; ++step) {
            const int i = (start + step) % count;
            if (predicate(list[static_cast<std::size_t>(i)])) return i;
        }
        return start;
    }
    template <class T, class Predicate>
    static T* GetRandomElement(std::vector<T>& list, Predicate&& predicate) {
        const int i = GetRandomIndex(list, std::forward<Predicate>(predicate));
        return i < 0 ? nullptr : &list[static_cast<std::size_t>(i)];
    }
    // Over the children of `container`: from a uniformly chosen child, cyclically, the first
    // non-null result of predicate(child); null when no child gives one.
    template <class Predicate>
    static auto GetRandomElement(const engine::GameObject& container, Predicate&& predicate)
        -> decltype(predicate(std::declval<engine::GameObject&>())) {
        using Result = decltype(predicate(std::declval<engine::GameObject&>()));
        const int count = container.transform().ChildCount();
        if (count == 0) return Result{};
        const int start = RandomSource().Range(0, count);
        for (int step = 0; step < count; ++step) {
            engine::Transform* child = container.transform().GetChild((start + step) % count);
            if (!child) continue;
            if (Result found = predicate(child->gameObject())) return found;
        }
        return Result{};
    }

    template <DescribedEnum T>
    static T GetRandomEnum() {
        const auto& entries = EnumInfo<T>::kEntries;
        return entries[static_cast<std::size_t>(RandomSource().Range(0, static_cast<int>(entries.size())))]
            .value;
    }
    // Parses a member name ignoring case; `defaultValue` (or the first member) when it fails.
    template <DescribedEnum T>
    static T ToEnum(std::string_view value) {
        return ParseEnum<T>(value).value_or(EnumInfo<T>::kEntries[0].value);
    }
    template <DescribedEnum T>
    static T ToEnum(std::string_view value, T defaultValue) {
        return ParseEnum<T>(value).value_or(defaultValue);
    }
    // Adds the member's name.
    template <DescribedEnum T>
    static void Add(std::set<std::string>& set, T enumValue) {
        set.insert(EnumName(enumValue));
    }

    // A random value in [0, 1] above 0.5.
    static bool RandomBool();

    // ----- view -----

    // Where the main camera's aspect lies between the two, mapped to 0..1; 0 without a camera.
    static float GetAspectDelta(float min_aspect = 4.f / 3.f, float max_aspect = 16.f / 9.f);
    // (clamp(aspect, min, max) / max - min / max) / (1 - min / max); 0 when min and max are equal
    // (no range to lie in) or not positive.
    static float AspectDelta(float aspect, float min_aspect, float max_aspect);

    // ----- identity and hashing -----

    // The persistent "UID": read, or made as a new GUID text, stored and flushed at the next frame.
    static std::string GetUID();
    // MD5 of the bytes as 32 lower-case hexadecimal digits.
    static std::string Md5Sum(std::string_view text);

    // ----- time stamps in the settings store -----

    // Stores the current time (UTC, 100-nanosecond ticks since 0001-01-01, in decimal) under
    // `prefKey` and flushes the store at the next frame.
    static void SetCurrentTimeToPref(std::string_view prefKey);
    // `defVal` when the key is empty or unreadable; otherwise whether now is later than the
    // stored time + the delay.
    static bool HasTimePassed(std::string_view prefKey, int days, bool defVal = true);
    static bool HasTimePassed(std::string_view prefKey, std::chrono::duration<double> delay,
                              bool defVal = true);
    // Now, in the form SetCurrentTimeToPref stores.
    static std::int64_t NowTicks();
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    // ----- animation -----

    // Length of the named clip of an animator that lists its clips (Clips(): items with `name`
    // and `length`); otherwise the error "Animator [<name>] have no clip with name: <clip>" and 0.
    template <class A>
    requires requires(const A& a) {
        a.Clips();
        a.gameObject().Name();
    }
    static float GetClipLength(const A& animator, std::string_view clipName) {
        for (const auto& clip : animator.Clips()) {
            if (clip.name == clipName) return clip.length;
        }
        engine::Log::Error("Animator [" + animator.gameObject().Name() +
                           "] have no clip with name: " + std::string(clipName));
        return 0.f;
    }

    // Fades `group` to clamp01(target) at constant speed in unscaled time, then calls `callback`.
    // With toggle_object, the group's object is activated first when the target is above 0.99 and
    // deactivated at the end when it is below 0.01. A non-positive duration sets the alpha at
    // once. A group destroyed meanwhile ends the fade early; the callback still runs.
    static engine::Routine FadeAction(engine::Ref<engine::CanvasGroup> group, float target, float duration,
                                      Action callback, bool toggle_object = true);

    // |target - current| / duration; 0 for a zero duration.
    static float CalcMultiplier(float current, float target, float duration);
    static float CalcMultiplier(const engine::Vector3& current, const engine::Vector3& target,
                                float duration);

    // ----- text -----

    // Removes every numeric character reference: each "&#" up to and including the next ";". An
    // "&#" without a ";" after it leaves the rest of the text unchanged.
    static std::string UnencodeHtml(std::string_view text);
    static void LogException(const std::exception& e, std::string_view prefix = "");

    // "Length = <count>", then one line per item: "<index>:\t<item>".
    template <class T>
    static std::string ConvertToString(const std::vector<T>& list) {
        std::string text = "Length = " + std::to_string(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            text.append("\n").append(std::to_string(i)).append(":\t").append(ToText(list[i]));
        return text;
    }
    template <class K, class V, class C>
    static std::string ConvertToString(const std::map<K, V, C>& dictionary) {
        std::string text = "Length = " + std::to_string(dictionary.size());
        for (const auto& [key, value] : dictionary)
            text.append("\n").append(ToText(key)).append(":\t").append(ToText(value));
        return text;
    }
    // The item lines only.
    template <class Range>
    static std::string EnumerableToString(const Range& collection) {
        std::string text;
        std::size_t i = 0;
        for (const auto& item : collection) {
            if (i > 0) text += "\n";
            text += std::to_string(i++) + ":\t" + ToText(item);
        }
        return text;
    }

    // ----- platform and authoring -----

    static bool isEditor();
    static engine::RuntimePlatform GetTargetPlatform();
    static std::string GetApplicationBundle(engine::RuntimePlatform platform);
    // A default-constructed data asset (an authoring editor would also save it at `path`).
    template <class T>
    static std::unique_ptr<T> CreateScriptableAsset(std::string_view /*path*/ = {}) {
        return std::make_unique<T>();
    }
    template <class T>
    static std::unique_ptr<T> CreateScriptableAssetWithType(std::string_view path = {}) {
        return CreateScriptableAsset<T>(path);
    }
    static const void* TryReplaceScriptLinkInAsset(std::string_view /*path*/) { return nullptr; }

private:
    template <class T>
    static T* RefuseEmpty() {
        engine::Log::Error(std::string(kEmptyListError));
        return nullptr;
    }

    template <class T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (DescribedEnum<T>) {
            return EnumName(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace Korvi
