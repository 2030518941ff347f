#pragma once
// HiddenWindow: the hidden diagnostics menu, a scrolling page built over a few frames while a
// progress bar fills: the information text (build, device and what BuildInfo extensions add), the
// control lines (the fixed row "Rate app", "Test Helper", "Clear data", "Close", then the Utility
// extensions seven to a row in landscape and four in portrait, the onCreateGUI lines and the
// GUILine extensions, 70 units each), then the GUIBlock extensions below. Closing it calls the
// OnClosed extensions and loads the scene it was opened from.
//
// A component on the page's root "HiddenMenu". The build runs on the page itself, so nothing of it
// outlives the page.

#include <string>
#include <string_view>
#include <vector>

#include "framework/diagnostics/HiddenMenuExtension.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"

namespace Korvi {

class HiddenWindow final : public engine::Component {
public:
    static constexpr std::string_view kName = "HiddenMenu";
    static constexpr float rightScrollOffset = 25.f;
    static constexpr float singleControllLineHeight = 70.f;
    static constexpr int kUtilitiesPerRowLandscape = 7;
    static constexpr int kUtilitiesPerRowPortrait = 4;
    static constexpr float kInfoLineHeight = 30.f;
    static constexpr std::string_view kPrototypeVersion = "7.9.9";

    // The page on a new simple canvas, or under `parent`.
    static HiddenWindow& Open(const std::string& backToSceneName);
    static HiddenWindow& Open(const std::string& backToSceneName, engine::RectTransform& parent);

    std::string backToSceneName;
    float safeAreaTopOffset = 0.f;
    engine::Ref<engine::RectTransform> mainContentTran;
    engine::Ref<engine::ScrollRect> mainScrollRect;
    engine::Ref<engine::RectTransform> loadProgressRect;  // null once built
    std::vector<HiddenMenuExtensionEntry> extensions;

    // True once the last build step ran.
    bool Built() const { return built_; }
    // The content height reached so far.
    float ContentHeight() const { return height_; }

    // "Rate app": the store's review prompt, without a callback.
    void OpenRateAppURL();
    // "Test Helper": adds or removes the test overlay on the service host.
    static void ToggleTestHelper(bool enabled);
    // "Close": the OnClosed extensions, then the scene the menu came from. Once.
    void CloseWindow();

    // The information text before the BuildInfo extensions.
    static std::string ComposeBuildInfo();
    // Removes one trailing line feed; the number of lines of the result.
    static int FinishInfoText(std::string& text);
    // The Utility controls a row holds on the current screen.
    static int UtilitiesPerRow();

    // The pieces of the build (public for the menu's tests): each returns the height it adds or
    // the new height.
    float BuildInformation(float h);
    float BuildControlLines(float h);
    float BuildBlocks(float h);

private:
    engine::Routine BuildRoutine();
    void BuildMainContainer();
    void SetProgress(float right);
    void SetContentHeight(float h);

    float height_ = 0.f;
    bool built_ = false;
    bool closing_ = false;
};

}  // namespace Korvi
