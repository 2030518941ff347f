/*
 * Keeps the advertising switches of one world, announces their changes, and turns ad type flags
 * into text. The AdsInterop functions here reach the shared state through Use(), whose first call
 * computes the enabled types with every type supported; a later InitAndGetAd can narrow that set.
 * A change of the enabled types is masked, saved and then announced, while the mute and visibility
 * flags are held in memory only.
 */
#include "framework/core/AdsInterop.h"

#include "framework/core/EditorBridge.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::ADS {

std::string ToString(AdTypeFlags flags) {
    if (flags == AdTypeFlags::None) return "None";
    if (flags == AdTypeFlags::Everything) return "Everything";
    std::string text;
    int rest = static_cast<int>(flags);
    // Each named bit that is found leaves rest: 5 gives "Small, Rewarded", while 33 takes out
    // Small, keeps 32 in rest and is printed as "33".
    for (const auto& entry : EnumInfo<AdTypeFlags>::kEntries) {
        const int bit = static_cast<int>(entry.value);
        if (bit == 0 || entry.value == AdTypeFlags::Everything || (rest & bit) != bit) continue;
        if (!text.empty()) text += ", ";
        text += entry.name;
        rest &= ~bit;
    }
    if (rest != 0) return std::to_string(static_cast<int>(flags));
    return text;
}

}  // namespace Korvi::ADS

namespace Korvi::ADS::Core {

namespace {

struct State {
    bool started = false;
    AdTypeFlags enabledAdsFlags = AdTypeFlags::None;
    AdTypeFlags supportedAds = AdTypeFlags::None;
    bool muteSoundsField = false;
    bool fullscreenAdVisibleField = false;
    SafeEvent<void(AdTypeFlags)> onEnabledAdsChanged;
    SafeEvent<void(bool)> onMuteSoundsChanged;
    SafeEvent<void(bool)> onFullscreenAdVisibilityChanged;
};

engine::WorldLocal<State> g_state;

// The state, after the static start of this world.
State& Use() {
    State& state = g_state.Get();
    if (!state.started) {
        // Set before the call below, because InitAndGetAd enters Use() again and would otherwise
        // recurse without end.
        state.started = true;
        AdsInterop::InitAndGetAd(AdTypeFlags::Everything, AdTypeFlags::None);
    }
    return state;
}

}  // namespace

AdTypeFlags AdsInterop::InitAndGetAd(AdTypeFlags supported, AdTypeFlags /*minimumAds*/) {
    // The static start comes first also when this is the world's first call, so that a narrower
    // set given here goes through the setter (saved, announced) as on any later call.
    State& state = Use();
    state.supportedAds = supported;
    // During the static start the flags are still None, so the result begins as the supported set;
    // the stored keys can then override it.
    AdTypeFlags result = state.enabledAdsFlags != AdTypeFlags::None ? state.enabledAdsFlags : supported;
    const engine::KeyValueStore& store = engine::Settings::Store();
    if (store.HasKey(enabledAdTypesInPrefs)) {
        // Only zero or non-zero counts: a stored 2 with a supported set of 31 gives 31, not 2.
        result = store.GetInt(enabledAdTypesInPrefs) != 0 ? supported : AdTypeFlags::None;
    } else if (store.GetInt(deprecatedAdStateInPrefs, 0) != 0) {
        result = AdTypeFlags::None;
    }
    // After a start that enabled 31, a call with a supported set of 2 and no stored keys hands 31
    // to the setter, which masks it to 2, saves it and raises the event.
    if (state.enabledAdsFlags != AdTypeFlags::None)
        set_enabledAds(result);
    else
        state.enabledAdsFlags = result;
    return result;
}

AdTypeFlags AdsInterop::enabledAds() {
    return Use().enabledAdsFlags;
}

void AdsInterop::set_enabledAds(AdTypeFlags value) {
    State& state = Use();
    value = value & state.supportedAds;
    // Compared after the mask: with 2 supported and 2 enabled, a request for 31 becomes 2 and
    // neither saves nor raises the event.
    if (value == state.enabledAdsFlags) return;
    engine::KeyValueStore& store = engine::Settings::Store();
    store.SetInt(enabledAdTypesInPrefs, static_cast<int>(value));
    store.DeleteKey(deprecatedAdStateInPrefs);
    NextFrameCall::SavePrefs();
    // Assigned before the event, so a listener that calls enabledAds() reads the new value.
    state.enabledAdsFlags = value;
    state.onEnabledAdsChanged.Invoke(value);
}

AdTypeFlags AdsInterop::supportedAds() {
    return Use().supportedAds;
}

bool AdsInterop::muteSounds() {
    return Use().muteSoundsField;
}

void AdsInterop::set_muteSounds(bool value) {
    State& state = Use();
    if (state.muteSoundsField == value) return;
    // Assigned before the event, so a listener that sets the same value again stops at the check
    // above instead of raising the event once more.
    state.muteSoundsField = value;
    state.onMuteSoundsChanged.Invoke(value);
}

bool AdsInterop::isFullscreenAdVisible() {
    return Use().fullscreenAdVisibleField;
}

void AdsInterop::set_isFullscreenAdVisible(bool value) {
    State& state = Use();
    state.fullscreenAdVisibleField = value;
    state.onFullscreenAdVisibilityChanged.Invoke(value);
}

bool AdsInterop::AllowAdditionalAd() {
    return Use().enabledAdsFlags != AdTypeFlags::None &&
           (EditorBridge::isEditor() || engine::Application::IsMobilePlatform());
}

SafeEvent<void(AdTypeFlags)>& AdsInterop::OnEnabledAdsChanged() {
    return Use().onEnabledAdsChanged;
}

SafeEvent<void(bool)>& AdsInterop::OnMuteSoundsChanged() {
    return Use().onMuteSoundsChanged;
}

SafeEvent<void(bool)>& AdsInterop::OnFullscreenAdVisibilityChanged() {
    return Use().onFullscreenAdVisibilityChanged;
}

}  // namespace Korvi::ADS::Core
