#pragma once
// KorviSettingsData: the read-only project settings that configure the whole framework. Stored as
// the data resource "ProjectSettings" (resources/ProjectSettings.json); every field below is part
// of the stored form under its own name. A field missing from the file keeps its default.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/EnumInfo.h"
#include "framework/core/Languages.h"
#include "framework/core/PathInfo.h"
#include "platform/engine/input/KeyCode.h"

namespace Korvi {

enum class TransitionMethod : int { Default = 0, Tween = 1, None = 2 };

enum class TextFormat : std::uint8_t {
    none = 0,
    JsonSingleRoot = 1,
    XmlSingleRoot = 2,
    Obsolete = 3,
    JsonSeveralRoot = 4,
    XmlSeveralRoot = 5,
};

template <>
struct EnumInfo<TransitionMethod> {
    static constexpr std::array<EnumEntry<TransitionMethod>, 3> kEntries{{
        {TransitionMethod::Default, "Default"},
        {TransitionMethod::Tween, "Tween"},
        {TransitionMethod::None, "None"},
    }};
};

template <>
struct EnumInfo<TextFormat> {
    static constexpr std::array<EnumEntry<TextFormat>, 6> kEntries{{
        {TextFormat::none, "none"},
        {TextFormat::JsonSingleRoot, "JsonSingleRoot"},
        {TextFormat::XmlSingleRoot, "XmlSingleRoot"},
        {TextFormat::Obsolete, "Obsolete"},
        {TextFormat::JsonSeveralRoot, "JsonSeveralRoot"},
        {TextFormat::XmlSeveralRoot, "XmlSeveralRoot"},
    }};
};

// One audio group's settings (the audio controller gives them meaning).
struct AudioGroupSettings {
    bool isMusicLike = false;
    bool isSoloGroup = false;
    float volume_multiplier = 1.f;

    // "FX", "VOICE", "MUSIC" for 0-2, otherwise "Id " + index.
    static std::string DefaultName(int index);
    friend bool operator==(const AudioGroupSettings&, const AudioGroupSettings&) = default;
};

struct KorviSettingsData {
    // Addresses of outside pages; the shipped ProjectSettings gives the real ones.
    std::string android_policy_url = "https://www.example.com/privacy-policy";
    std::string ios_policy_url = "https://www.example.com/privacy-policy-ios";
    std::string android_terms_url = "https://www.example.com/terms-of-use";
    std::string ios_terms_url = "https://www.example.com/terms-of-use-ios";
    std::string click_btn_sound = "Button - Click";
    bool audio_controller_debug = false;
    Languages::Language audio_standard_lang = Languages::Language::Russian;
    std::vector<AudioGroupSettings> audio_groups = {
        {false, false, 0.8f}, {false, false, 1.0f}, {true, true, 0.3f}};
    bool scene_loader_debug = false;
    float transition_duration = 0.5f;  // seconds
    std::string first_scene_name = "MainMenu";
    std::string video_player_scene_name = "VideoPlayer";
    std::string splash_video_path;
    TransitionMethod transition_method = TransitionMethod::Tween;
    std::vector<Languages::Language> available_languages = {Languages::Language::English,
                                                            Languages::Language::Russian};
    std::vector<Languages::Language> localized_local_storage;
    TextFormat locale_text_format = TextFormat::none;
    PathInfo localized_text_path{"LanguageText/Text", ""};
    bool asset_bundle_storage_enabled = false;
    std::string global_bundle_storage_path;
    std::uint32_t custom_global_assets_version = PathInfo::kWithoutVersionFolder;
    int asset_bundle_request_timeout = 30;
    std::vector<PathInfo> asssetbundle_pathes;
    bool experimental_logic = false;
    bool portrait_orientation_only = false;
    bool static_awake_initialization = true;
    engine::KeyCode resized_capture_hotkey = engine::KeyCode::F12;
    bool locking_capture_aspects = false;

    // 1 without a version folder, the application version's number for 0, otherwise the value.
    std::uint32_t global_assets_version() const;
    // Empty without a version folder, otherwise global_assets_version() in decimal.
    std::string global_assets_version_folder() const;
};

namespace Linker {
// The concrete type the stored settings name; adds nothing.
struct ProjectSettingsContainer : KorviSettingsData {};
}  // namespace Linker

}  // namespace Korvi
