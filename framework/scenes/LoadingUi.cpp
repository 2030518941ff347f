/*
 * Feeds the load progress of a transition into the widgets of the loading screen. While a
 * component is enabled, its OnProgress is registered with SceneLoaderBase; a reported value is
 * first brought into 0..1 by Progress, then written to the Image, Text or RectTransform on the
 * same object. An object without that widget ignores the value.
 */
#include "framework/scenes/LoadingUi.h"

#include <cmath>

#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi::SceneManagement {

namespace {

// Finiteness is checked before clamping: NaN and both infinities become 0, so even +infinity shows
// as no progress, not as full.
float Progress(float percent) {
    return std::isfinite(percent) ? engine::Mathf::Clamp01(percent) : 0.f;
}

template <auto Member, class C>
void Follow(C* self, bool on) {
    // Bound afresh on each call: Remove finds the entry by equality, so it needs the same member
    // and object, not the original callback.
    const auto callback = Callback<float>(engine::Delegate<float>::Bind<Member>(self));
    if (on)
        SceneLoaderBase::OnLoadProgressChange().Add(callback);
    else
        SceneLoaderBase::OnLoadProgressChange().Remove(callback);
}

}  // namespace

void LoadingIndicator::OnEnable() {
    OnProgress(0.f);
    Follow<&LoadingIndicator::OnProgress>(this, true);
}

void LoadingIndicator::OnDisable() {
    Follow<&LoadingIndicator::OnProgress>(this, false);
}

void LoadingIndicator::OnProgress(float percent) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) image->fillAmount = Progress(percent);
}

void LoadingPercent::OnEnable() {
    Follow<&LoadingPercent::OnProgress>(this, true);
}

void LoadingPercent::OnDisable() {
    Follow<&LoadingPercent::OnProgress>(this, false);
}

// Rounds to the nearest whole number: 0.424 gives "42%" and 0.999 already gives "100%".
std::string LoadingPercent::Format(float percent) {
    return std::to_string(static_cast<int>(std::lround(Progress(percent) * 100.f))) + "%";
}

void LoadingPercent::OnProgress(float percent) {
    if (auto* text = gameObject().GetComponent<engine::Text>()) text->SetText(Format(percent));
}

void LoadingProgressRect::OnEnable() {
    Follow<&LoadingProgressRect::OnProgress>(this, true);
}

void LoadingProgressRect::OnDisable() {
    Follow<&LoadingProgressRect::OnProgress>(this, false);
}

void LoadingProgressRect::OnProgress(float percent) {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        rect->SetAnchorMax({Progress(percent), 1.f});
}

}  // namespace Korvi::SceneManagement
