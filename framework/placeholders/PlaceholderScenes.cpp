#include "framework/placeholders/PlaceholderScenes.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi::Placeholders {

namespace {

// One background colour per scene, so a screenshot tells where a transition arrived.
constexpr engine::Color kColours[] = {
    {0.10f, 0.10f, 0.12f}, {0.13f, 0.33f, 0.60f}, {0.55f, 0.30f, 0.60f}, {0.60f, 0.45f, 0.15f},
    {0.80f, 0.62f, 0.35f}, {0.70f, 0.20f, 0.35f}, {0.25f, 0.55f, 0.25f}, {0.55f, 0.50f, 0.40f},
    {0.35f, 0.25f, 0.20f}, {0.20f, 0.45f, 0.50f},
};

// Anchors at the parent's opposite corners with a zero size delta make the rectangle exactly as
// large as its parent, and it follows the parent's size from then on.
engine::RectTransform& Stretched(engine::GameObject& object) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(object);
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    return rect;
}

// `slot` may be any number, since it is wrapped when the colour is picked.
void Build(const std::string& name, std::size_t slot) {
    engine::GameObject* marker = engine::GameObject::Create("PlaceholderScene");
    marker->AddComponent<PlaceholderSceneMarker>().sceneName = name;

    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    engine::RectTransform& canvasRect = engine::RectTransform::Ensure(*canvasObject);
    canvasObject->AddComponent<engine::Canvas>();
    auto& scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280.f, 720.f};
    scaler.matchWidthOrHeight = 0.5f;

    engine::GameObject* background = engine::GameObject::Create("Background");
    background->transform().SetParent(&canvasRect.transform(), false);
    Stretched(*background);
    auto& image = background->AddComponent<engine::Image>();
    // The table has ten colours, so slot 10, the tenth listed scene, gets the zero scene's colour
    // again.
    image.color = kColours[slot % std::size(kColours)];
    image.raycastTarget = false;

    // Parented after the background, so that the name lies over the colour.
    engine::GameObject* title = engine::GameObject::Create("Title");
    title->transform().SetParent(&canvasRect.transform(), false);
    Stretched(*title);
    auto& text = title->AddComponent<engine::Text>();
    text.SetText(name);
    text.fontSize = 64;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color::White();
    text.raycastTarget = false;
}

}  // namespace

void Register(std::span<const PlaceholderScene> scenes) {
    const std::string zero(SceneManagement::SceneLoaderBase::zero_scene);
    engine::SceneManager::RegisterScene(
        zero, [zero] { Build(zero, 0); }, 0);
    // The colours go by position, the zero scene's first.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // An owned string, because the callback can run after the caller's string_view data is
        // gone.
        const std::string name(scenes[i].name);
        // The slot follows the position in `scenes`, not the build index: the entry at i = 2 with
        // buildIndex 7 gets slot 3.
        engine::SceneManager::RegisterScene(
            name, [name, slot = i + 1] { Build(name, slot); }, scenes[i].buildIndex);
    }
}

}  // namespace Korvi::Placeholders
