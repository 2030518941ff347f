#pragma once
// Log channels of the framework. Every framework line goes through a channel so that each area's
// chatter can be switched on and off: information lines appear only while their channel is
// enabled, warnings and errors always. A line begins with the channel's tag, on devices
// "Korvi <channel> ► ". The switches are per world.

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/core/EnumInfo.h"
#include "platform/engine/core/CallGuard.h"

namespace Korvi {

enum class KorviDebug : std::uint8_t { Game, ADS, Audio, Analytics, AssetBundles, SceneLoader, Localization };

inline constexpr int kKorviDebugChannelCount = 7;

template <>
struct EnumInfo<KorviDebug> {
    static constexpr std::array<EnumEntry<KorviDebug>, kKorviDebugChannelCount> kEntries{{
        {KorviDebug::Game, "Game"},
        {KorviDebug::ADS, "ADS"},
        {KorviDebug::Audio, "Audio"},
        {KorviDebug::Analytics, "Analytics"},
        {KorviDebug::AssetBundles, "AssetBundles"},
        {KorviDebug::SceneLoader, "SceneLoader"},
        {KorviDebug::Localization, "Localization"},
    }};
};

class KorviDebugExtensions {
public:
    // Values of a channel's debug mode.
    static constexpr std::uint8_t kNotSet = 0;
    static constexpr std::uint8_t kEnabled = 1;
    static constexpr std::uint8_t kDisabled = 2;

    // The label of the hidden menu's switch for all channels.
    static constexpr std::string_view kDebugToggleLabel = "Debug Korvi";

    // Information line (tag + message), only when the channel is enabled.
    static void Log(KorviDebug channel, std::string_view message);
    // Information line with the type name of `target` between the tag and the message.
    template <class T>
    static void Log(KorviDebug channel, const T& target, std::string_view message) {
        if (!IsEnabled(channel)) return;
        Log(channel, engine::TypeName(typeid(target)) + std::string(message));
    }
    // Always written, whatever the channel's state.
    static void Warning(KorviDebug channel, std::string_view message);
    static void Error(KorviDebug channel, std::string_view message);
    // Always written: the caught exception, with tag + message as its prefix.
    static void Exception(KorviDebug channel, std::string_view message, const std::exception& e);
    static void Exception(KorviDebug channel, std::string_view message, std::exception_ptr error);

    // Debug mode 1 -> true, 2 -> false, 0 -> the channel's default (see ChannelDefault).
    static bool IsEnabled(KorviDebug channel);
    static void SetEnabled(KorviDebug channel, bool on);
    // Back to "not set": the channel follows its default again.
    static void ClearEnabled(KorviDebug channel);
    static std::uint8_t DebugMode(KorviDebug channel);
    // Audio: the settings' audio_controller_debug; SceneLoader: scene_loader_debug; Analytics:
    // an authoring-editor preference (never on devices); the others: a development build.
    static bool ChannelDefault(KorviDebug channel);

    // "Korvi SceneLoader ► " on devices; rich text inside the authoring editor.
    static std::string Tag(KorviDebug channel);

    // The hidden menu's "Debug Korvi" switch: shown on while the Game channel is explicitly
    // enabled; switching it on enables every channel, off returns every channel to its default.
    static bool DebugToggleState();
    static void SetDebugToggle(bool on);
};

}  // namespace Korvi
