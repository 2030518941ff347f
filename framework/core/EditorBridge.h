#pragma once
// EditorBridge: the seam to an authoring editor. This application never runs inside one, so every
// operation takes its device side: nothing is taken over, no dialog opens, no asset is found or
// saved, and editor preferences read as their defaults. `isEditor` follows the platform facts,
// which report the editor only when a tool or test says so (RuntimePlatform::Editor).

#include <functional>
#include <string>
#include <string_view>

#include "framework/core/Callback.h"
#include "platform/engine/system/PlatformTypes.h"

namespace engine {
class IEnumerator;
}

namespace Korvi {

class EditorBridge {
public:
    static bool isEditor();
    static bool isPlaying() { return true; }
    static bool GetBoolEditorPrefs(std::string_view /*key*/, bool defaultValue) { return defaultValue; }
    // False: not taken over; the caller runs the action itself.
    static bool DelayCallIfNotPlaying(const Action& /*action*/) { return false; }
    static bool StartRoutineIfNotPlaying(const engine::IEnumerator* /*routine*/) { return false; }
    static bool DisplayDialog(std::string_view /*title*/, std::string_view /*message*/,
                              std::string_view /*ok*/, std::string_view /*cancel*/ = {}) {
        return false;
    }
    static const void* LoadAssetAtPathOrFindType(std::string_view /*path*/) { return nullptr; }
    static void SaveAsset(const void* /*asset*/, std::string_view /*path*/) {}
    static engine::RuntimePlatform GetTargetPlatform();
    // The application identifier (package name) the stores know.
    static std::string GetApplicationBundle(engine::RuntimePlatform platform);
    static const void* TryReplaceScriptLinkInAsset(std::string_view /*path*/) { return nullptr; }
};

}  // namespace Korvi
