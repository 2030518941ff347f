/*
 * Builds a fade screen in code: Register stores Build under ServiceFade::kTemplatePath, and Build
 * fills the root object it is given. The root is stretched over its whole parent, and three
 * loading widgets hang below it, placed from the bottom edge and switched off until something
 * activates them.
 */
#include "framework/scenes/DefaultFadeScreen.h"

#include <string>

#include "framework/scenes/LoadingUi.h"
#include "framework/scenes/ServiceFade.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi::SceneManagement {

namespace {

// Both anchors are set to the same point, so size is the child's real size and not a margin to its
// parent, and position is the offset from that point.
engine::RectTransform& Child(engine::GameObject& parent, const char* name, engine::Vector2 anchor,
                             engine::Vector2 size, engine::Vector2 position) {
    engine::GameObject& child = engine::Templates::CreateChild(parent, name);
    engine::RectTransform& rect = engine::RectTransform::Ensure(child);
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

void Build(engine::GameObject& root) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(root);
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<engine::Image>().color = engine::Color::Black();

    // Sits in the bottom right corner: with a centred pivot, an offset of 72 less half the size of
    // 64 leaves 40 units to both edges.
    engine::GameObject& indicator =
        Child(root, "LoadingIndicator", {1.f, 0.f}, {64.f, 64.f}, {-72.f, 72.f}).gameObject();
    auto& ring = indicator.AddComponent<engine::Image>();
    ring.type = engine::Image::Type::Filled;
    ring.fillAmount = 0.f;
    ring.color = engine::Color(1.f, 1.f, 1.f, 0.8f);
    indicator.AddComponent<LoadingIndicator>();
    indicator.SetActive(false);

    engine::GameObject& percent =
        Child(root, "LoadingPercent", {0.5f, 0.f}, {200.f, 40.f}, {0.f, 90.f}).gameObject();
    auto& text = percent.AddComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.fontSize = 24;
    text.raycastTarget = false;
    percent.AddComponent<LoadingPercent>();
    percent.SetActive(false);

    // With centred pivots the bar spans heights 50 to 62 and the percentage above it 70 to 110, so
    // they do not overlap.
    engine::RectTransform& bar = Child(root, "LoadingBar", {0.5f, 0.f}, {600.f, 12.f}, {0.f, 56.f});
    bar.gameObject().AddComponent<engine::Image>().color = engine::Color(1.f, 1.f, 1.f, 0.2f);
    engine::GameObject& fill = engine::Templates::CreateChild(bar.gameObject(), "Fill");
    engine::RectTransform& fillRect = engine::RectTransform::Ensure(fill);
    // Both anchors lie on the bar's left edge, so the fill takes the bar's full height and starts
    // with no width. The pivot on the left edge makes any width it is given grow to the right.
    fillRect.SetAnchors({0.f, 0.f}, {0.f, 1.f});
    fillRect.SetSizeDelta({0.f, 0.f});
    fillRect.SetPivot({0.f, 0.5f});
    fill.AddComponent<engine::Image>().color = engine::Color::White();
    fill.AddComponent<LoadingProgressRect>();
    bar.gameObject().SetActive(false);

    // Last, so that it finds the whole copy when it wakes.
    root.AddComponent<ServiceFade>();
}

}  // namespace

bool DefaultFadeScreen::Register() {
    return engine::Templates::Register(std::string(ServiceFade::kTemplatePath), Build);
}

}  // namespace Korvi::SceneManagement
