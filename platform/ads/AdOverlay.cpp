/*
 * Draws the test ads as ordinary UI objects on one canvas. Sync is the entry point: it has
 * EnsureBuilt create the tree when needed, fills in the full-screen panel, then gets a strip for
 * each banner from StripFor and deactivates the strips whose view is no longer listed. Objects are
 * hidden and reused between calls, and they are held through references so that a lost one is
 * noticed. Taps leave through the two button handlers, which call StandIn.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>

#include "platform/ads/StandIn.h"
#include "platform/ads/Tunables.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace adsdk {

namespace {

constexpr engine::Color kCoverColor{0.07f, 0.08f, 0.11f, 0.97f};
constexpr engine::Color kCloseColor{0.85f, 0.85f, 0.88f, 1.f};
constexpr engine::Color kBannerColor{0.98f, 0.78f, 0.18f, 1.f};
constexpr engine::Color kBannerTextColor{0.1f, 0.1f, 0.1f, 1.f};
// Canvas units (the overlay has no scaler: one unit is one screen pixel).
constexpr float kTitleSize = 44.f;
constexpr float kCloseButtonSize = 72.f;
constexpr float kMargin = 24.f;

engine::GameObject* Child(engine::GameObject& parent, const char* name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform().SetParent(&parent.transform(), false);
    engine::RectTransform::Ensure(*object);
    return object;
}

// Fills the parent: with the anchors at opposite corners, a size delta of 0 means exactly the
// parent's size. Callers may shift the result afterwards, as the title (+44) and the network line
// (-44) do to sit one above the other.
engine::RectTransform& Stretch(engine::GameObject& object) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(object);
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    return rect;
}

engine::Text& AddText(engine::GameObject& object, int size, engine::TextAnchor alignment,
                      engine::Color color) {
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = size;
    text.alignment = alignment;
    text.color = color;
    // Names and labels are shown literally, without markup. With raycastTarget off, a tap on the
    // text reaches the button beneath it.
    text.supportRichText = false;
    text.raycastTarget = false;
    return text;
}

// Any type other than Rewarded reads as an interstitial; Sync asks only when the type is not None.
std::string Title(AdType type) {
    return type == AdType::Rewarded ? "Test rewarded ad" : "Test interstitial ad";
}

}  // namespace

bool AdOverlay::EnsureBuilt() {
    // One missing part is enough to rebuild the whole tree. The strips are forgotten along with
    // the old root because their objects were its children; StripFor makes them again on demand.
    if (root_ && panel_ && title_ && network_ && countdown_ && close_) return true;
    if (engine::GameObject* old = root_.Get()) engine::Destroy(old);
    strips_.clear();

    engine::GameObject* root = engine::GameObject::Create("AdSdkOverlay");
    // Without this a scene load would take the overlay down with the old scene.
    engine::DontDestroyOnLoad(root);
    engine::RectTransform::Ensure(*root);
    auto& canvas = root->AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.SetSortingOrder(tunables::kOverlaySortingOrder);
    root_ = root;

    engine::GameObject* panel = Child(*root, "FullscreenAd");
    Stretch(*panel);
    auto& cover = panel->AddComponent<engine::Image>();
    cover.color = kCoverColor;
    auto& body = panel->AddComponent<engine::Button>();
    // Keeps the cover's colour unchanged while it is pressed.
    body.transition = engine::Selectable::Transition::None;
    body.onClick.Add(std::function<void()>([] { StandIn::ClickAd(); }));
    panel_ = panel;

    engine::GameObject* title = Child(*panel, "Title");
    Stretch(*title).SetAnchoredPosition({0.f, kTitleSize});
    title_ = &AddText(*title, static_cast<int>(kTitleSize), engine::TextAnchor::MiddleCenter,
                      engine::Color::White());

    engine::GameObject* network = Child(*panel, "Network");
    Stretch(*network).SetAnchoredPosition({0.f, -kTitleSize});
    network_ = &AddText(*network, 24, engine::TextAnchor::MiddleCenter, kCloseColor);

    engine::GameObject* countdown = Child(*panel, "Countdown");
    engine::RectTransform& countdownRect = engine::RectTransform::Ensure(*countdown);
    // Anchor and pivot are both the top left corner, so the margin runs from the screen's corner
    // to the text's own: 24 units right and 24 down. The close button mirrors this at the top
    // right.
    countdownRect.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    countdownRect.SetPivot({0.f, 1.f});
    countdownRect.SetSizeDelta({400.f, kCloseButtonSize});
    countdownRect.SetAnchoredPosition({kMargin, -kMargin});
    countdown_ = &AddText(*countdown, 28, engine::TextAnchor::MiddleLeft, engine::Color::White());

    engine::GameObject* close = Child(*panel, "Close");
    engine::RectTransform& closeRect = engine::RectTransform::Ensure(*close);
    closeRect.SetAnchors({1.f, 1.f}, {1.f, 1.f});
    closeRect.SetPivot({1.f, 1.f});
    closeRect.SetSizeDelta({kCloseButtonSize, kCloseButtonSize});
    closeRect.SetAnchoredPosition({-kMargin, -kMargin});
    close->AddComponent<engine::Image>().color = kCloseColor;
    auto& closeButton = close->AddComponent<engine::Button>();
    closeButton.onClick.Add(std::function<void()>([] { StandIn::CloseFullscreenAd(); }));
    close_ = &closeButton;
    engine::GameObject* cross = Child(*close, "Label");
    Stretch(*cross);
    AddText(*cross, 40, engine::TextAnchor::MiddleCenter, kCoverColor).SetText("X");

    // Built hidden, since a banner alone is enough to trigger the build.
    panel->SetActive(false);
    return true;
}

// Finds the strip of a view or makes one; root_ must be built by then. The view pointer is only
// compared here, never followed. An entry that lost its object or label does not match, and a new
// one is appended beside it, so loops over strips_ must test the references.
engine::GameObject* AdOverlay::StripFor(const BannerView* view) {
    for (Strip& strip : strips_)
        if (strip.view == view && strip.object && strip.label) return strip.object.Get();
    engine::GameObject* object = Child(*root_.Get(), "BannerStrip");
    // Banners sit beneath the full-screen ad.
    object->transform().SetAsFirstSibling();
    engine::RectTransform& rect = engine::RectTransform::Ensure(*object);
    // With anchor and pivot at the bottom left, the anchored position is the strip's own corner,
    // which lets Sync pass the pixel rectangle on unchanged.
    rect.SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rect.SetPivot({0.f, 0.f});
    object->AddComponent<engine::Image>().color = kBannerColor;
    engine::GameObject* label = Child(*object, "Label");
    Stretch(*label);
    engine::Text& text = AddText(*label, 18, engine::TextAnchor::MiddleCenter, kBannerTextColor);
    strips_.push_back({view, object, &text});
    return object;
}

void AdOverlay::Sync(const FullscreenState& fullscreen,
                     const std::vector<std::pair<const BannerView*, engine::Rect>>& banners,
                     const std::vector<std::string>& bannerLabels) {
    // With nothing to draw and nothing built, no canvas is created. Once a root exists the pass
    // must run even without ads, to hide what was shown before.
    if (fullscreen.type == AdType::None && banners.empty() && !root_) return;
    if (!EnsureBuilt()) return;

    engine::GameObject* panel = panel_.Get();
    if (fullscreen.type == AdType::None) {
        panel->SetActive(false);
    } else {
        panel->SetActive(true);
        title_->SetText(Title(fullscreen.type));
        network_->SetText("served by " + fullscreen.network);
        // Rounded up, so that the count reaches 0 only when the time is over: 4.2 s reads 5 and
        // 0.3 s reads 1. At 0 a rewarded ad says the reward is earned, while an interstitial gets
        // an empty text.
        const int seconds = static_cast<int>(std::ceil(fullscreen.secondsLeft));
        std::string countdown;
        if (seconds > 0)
            countdown =
                (fullscreen.type == AdType::Rewarded ? "Reward in " : "Close in ") + std::to_string(seconds);
        else if (fullscreen.type == AdType::Rewarded)
            countdown = "Reward earned";
        countdown_->SetText(countdown);
        close_->gameObject().SetActive(fullscreen.canClose);
    }

    std::vector<const BannerView*> shown;
    for (std::size_t i = 0; i < banners.size(); ++i) {
        // The labels run parallel to the banners: index i must exist in both vectors.
        const auto& [view, pixels] = banners[i];
        engine::GameObject* strip = StripFor(view);
        engine::RectTransform& rect = engine::RectTransform::Ensure(*strip);
        rect.SetAnchoredPosition({pixels.x, pixels.y});
        rect.SetSizeDelta({pixels.width, pixels.height});
        strip->SetActive(true);
        for (Strip& s : strips_)
            if (s.view == view && s.label) s.label->SetText("Test banner - " + bannerLabels[i]);
        shown.push_back(view);
    }
    // Strips without a current banner are deactivated but stay in the list, so a view that returns
    // gets its old strip back.
    for (Strip& strip : strips_) {
        bool keep = false;
        for (const BannerView* view : shown)
            keep = keep || view == strip.view;
        if (!keep && strip.object) strip.object->SetActive(false);
    }
}

// Only deactivates, so a later Sync can bring the same objects back.
void AdOverlay::HideAll() {
    if (engine::GameObject* panel = panel_.Get()) panel->SetActive(false);
    for (Strip& strip : strips_)
        if (strip.object) strip.object->SetActive(false);
}

int AdOverlay::VisibleBannerCount() const {
    int count = 0;
    // Each strip adds 1 when its object exists and its own active flag is set.
    for (const Strip& strip : strips_)
        count += strip.object && strip.object->ActiveSelf();
    return count;
}

}  // namespace adsdk
