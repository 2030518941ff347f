#pragma once
// KorviSettings: loads the project settings (the data resource "ProjectSettings") for the current
// world on first use; every framework part reads them through KorviSettings::settings().
//
// A missing resource gives the defaults silently. A resource that cannot be read as settings (not
// JSON, a field of the wrong type, an unknown enumeration name) gives one error line naming the
// file and the problem, and the defaults: a file is taken whole or not at all.

#include <string>
#include <string_view>

#include "framework/core/KorviSettingsData.h"

namespace Korvi {

class KorviSettings {
public:
    static constexpr std::string_view kResourcePath = "ProjectSettings";

    // The current world's settings, loaded by Init() on first use. Do not keep the reference past
    // the current call: Init() replaces the object.
    static const KorviSettingsData& settings();
    // (Re)loads the resource, then sets AwakeStatic's gate from static_awake_initialization.
    static void Init();
    // asset_bundle_storage_enabled; inside an authoring editor also its allow_asset_bundles_in_editor.
    static bool AllowedAssetBundles();

    // Parses the stored form. On failure returns false, leaves `out` untouched and puts the reason
    // in `error`.
    static bool Parse(std::string_view text, KorviSettingsData& out, std::string& error);
};

// Authoring-time options. Only an authoring editor would load them; this application never does,
// so EditorKorviSettings::settings() is null and nothing reads them. Store-signing secrets are not
// part of the build: the release pipeline passes them to the signing tool from its own secret store.
struct EditorKorviSettingsData {
    bool always_local_url_in_editor = true;
    bool project_visualisation = true;
    bool check_version_prototype = true;
    bool allow_asset_bundles_in_editor = false;
    std::string path_buffer_bundles = "Assets/BundlesStorage/CompiledBundles";
    std::string path_reses_assetbundles = "Assets/BundlesStorage/BundleResources";
    std::string name_multilanguage_sounds_folder = "MultiLanguage";
    std::string name_nonlanguage_sounds_folder = "NonLanguage";
    std::string cis_application_name;
    std::string path_game_folder = "Assets/Game";
    engine::RuntimePlatform target_editor_platform = engine::RuntimePlatform::Android;

    static constexpr std::string_view kAssetPath =
        "Assets/Game/Scripts/CustomSettings/EditorSettingsData.asset";
    static constexpr std::string_view kCustomSettingsFolder = "Assets/Game/Scripts/CustomSettings";
    static constexpr std::string_view kSoundsFolder = "Assets/Resources/Sounds";
    static constexpr std::string_view kCoreFolder = "Assets/Korvi/Core";
    static constexpr std::string_view kResourcesFolder = "Assets/Korvi/Resources";
};

class EditorKorviSettings {
public:
    static const EditorKorviSettingsData* settings() { return nullptr; }
};

namespace Linker {
struct EditorKorviSettingsData : Korvi::EditorKorviSettingsData {};
}  // namespace Linker

}  // namespace Korvi
