#pragma once
// The fade screen's loading UI: components the "FadeScreen" template places under the cover. Each
// follows SceneLoaderBase::OnLoadProgressChange while it is enabled.

#include <string>

#include "platform/engine/core/Component.h"

namespace Korvi::SceneManagement {

// Sets the fill amount of the Image on its object to the progress; 0 when enabled.
class LoadingIndicator final : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnProgress(float percent);
};

// Shows the progress as a whole percentage ("42%") in the Text on its object.
class LoadingPercent final : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnProgress(float percent);
    // The text for a progress of `percent` (0..1, clamped).
    static std::string Format(float percent);
};

// Grows its RectTransform to the right: its anchor maximum becomes (progress, 1).
class LoadingProgressRect final : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnProgress(float percent);
};

}  // namespace Korvi::SceneManagement
