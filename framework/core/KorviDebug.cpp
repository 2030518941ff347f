/*
 * Prefixes messages with a channel tag and decides per channel whether ordinary ones are written.
 * An override stored for the current world wins; without one, ChannelDefault consults a setting,
 * an editor preference or the build type. Only Log obeys this switch: warnings, errors and
 * exceptions go out regardless.
 */
#include "framework/core/KorviDebug.h"

#include "framework/core/CatchedException.h"
#include "framework/core/EditorBridge.h"
#include "framework/core/KorviSettings.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

// Starts zeroed, so a fresh world follows the channel defaults as long as 0 is neither kEnabled
// nor kDisabled.
struct DebugModes {
    std::array<std::uint8_t, kKorviDebugChannelCount> mode{};
};

engine::WorldLocal<DebugModes> g_modes;

std::size_t Index(KorviDebug channel) {
    const auto i = static_cast<std::size_t>(channel);
    // A value outside the channels falls back to slot 0, which keeps the table lookups in bounds;
    // a negative one becomes a huge unsigned number and lands there too.
    return i < kKorviDebugChannelCount ? i : 0;
}

// Editor tag names and colours, in channel order.
struct EditorTag {
    const char* name;  // null: the active scene's name
    const char* colour;
};
// Rows are looked up by channel value, so a new channel needs its row at the same position. An
// omitted last row would still compile, with null pointers, and Tag would then append a null
// colour.
constexpr EditorTag kEditorTags[kKorviDebugChannelCount] = {
    {nullptr, "02BD8E"},
    {"Korvi ADS", "0CB307"},
    {"Korvi Audio", "8604CC"},
    {"Korvi Analytics", "CF5304"},
    {"Korvi AssetBundles", "BD026C"},
    {"Korvi SceneLoader", "00D1D0"},
    {"Korvi Localization", "D13B08"},
};

constexpr std::string_view kArrow = " \u25BA ";

}  // namespace

std::string KorviDebugExtensions::Tag(KorviDebug channel) {
    if (EditorBridge::isEditor()) {
        const EditorTag& tag = kEditorTags[Index(channel)];
        const std::string name = tag.name ? tag.name : engine::SceneManager::GetActiveScene().Name();
        return std::string("<color=#") + tag.colour + "><b>" + name + std::string(kArrow) + "</b></color>";
    }
    // EnumName prints the number of an unknown channel here, whereas the editor branch gives it
    // the tag of row 0.
    return "Korvi " + EnumName(channel) + std::string(kArrow);
}

void KorviDebugExtensions::Log(KorviDebug channel, std::string_view message) {
    // Tested first so that a disabled channel skips building the tag and the joined string.
    if (!IsEnabled(channel)) return;
    engine::Log::Info(Tag(channel) + std::string(message));
}

void KorviDebugExtensions::Warning(KorviDebug channel, std::string_view message) {
    engine::Log::Warning(Tag(channel) + std::string(message));
}

void KorviDebugExtensions::Error(KorviDebug channel, std::string_view message) {
    engine::Log::Error(Tag(channel) + std::string(message));
}

void KorviDebugExtensions::Exception(KorviDebug channel, std::string_view message, const std::exception& e) {
    CatchedException::Log(Tag(channel) + std::string(message), e);
}

void KorviDebugExtensions::Exception(KorviDebug channel, std::string_view message, std::exception_ptr error) {
    CatchedException::Log(Tag(channel) + std::string(message), error);
}

bool KorviDebugExtensions::ChannelDefault(KorviDebug channel) {
    switch (channel) {
        case KorviDebug::Audio:
            return KorviSettings::settings().audio_controller_debug;
        case KorviDebug::Analytics:
            // The preference is read only inside the editor, and the bridge hands back the false
            // given here, so this channel stays quiet until SetEnabled turns it on.
            return EditorBridge::isEditor() &&
                   EditorBridge::GetBoolEditorPrefs("analyticsdebugmodeeditro", false);
        case KorviDebug::SceneLoader:
            return KorviSettings::settings().scene_loader_debug;
        default:
            return engine::Application::IsDevelopmentBuild();
    }
}

bool KorviDebugExtensions::IsEnabled(KorviDebug channel) {
    switch (DebugMode(channel)) {
        case kEnabled:
            return true;
        case kDisabled:
            return false;
        default:
            return ChannelDefault(channel);
    }
}

std::uint8_t KorviDebugExtensions::DebugMode(KorviDebug channel) {
    return g_modes->mode[Index(channel)];
}

void KorviDebugExtensions::SetEnabled(KorviDebug channel, bool on) {
    g_modes->mode[Index(channel)] = on ? kEnabled : kDisabled;
}

void KorviDebugExtensions::ClearEnabled(KorviDebug channel) {
    // Unlike SetEnabled(channel, false), this hands the decision back to ChannelDefault.
    g_modes->mode[Index(channel)] = kNotSet;
}

bool KorviDebugExtensions::DebugToggleState() {
    // Game stands in for all channels because SetDebugToggle writes them alike; a later SetEnabled
    // on another channel does not show here.
    return DebugMode(KorviDebug::Game) == kEnabled;
}

void KorviDebugExtensions::SetDebugToggle(bool on) {
    // Switching off stores kNotSet, not kDisabled, so channels return to their defaults and may
    // still log, for example in a development build. Either way, earlier overrides of single
    // channels are lost.
    for (auto& mode : g_modes->mode)
        mode = on ? kEnabled : kNotSet;
}

}  // namespace Korvi
