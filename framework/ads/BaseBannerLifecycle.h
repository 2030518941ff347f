#pragma once
// BaseBannerLifecycle: decides when the small banner is on screen and where. By default the banner
// shows at the bottom centre of every scene but "InitScene", goes away while a scene transition
// darkens the screen, comes back when the new scene is fully visible, and gives way to every other
// ordered view (it registers with the lowest order). Commands of the ads manager override the
// visibility and the position until the next transition begins to darken the screen.
//
// An application configures the defaults by deriving its own lifecycle and creating it once at
// start; it replaces the ads manager's lifecycle and takes over its state. Only the ads manager's
// current lifecycle acts: a replaced one is unregistered from the screen fade and the ordered
// views, and ignores visibility changes.
//
// Lifecycles are shared objects made with Create / CreateReplacing (a lifecycle constructed
// otherwise is inert). Main thread only; refusals are lines on the ADS channel, nothing throws.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/core/AdTypes.h"
#include "framework/scenes/ServiceFade.h"
#include "framework/ui/IOrderedView.h"

namespace Korvi::ADS::Core {

class BaseBannerLifecycle : public SceneManagement::IFadeCallbackReceiver,
                            public IOrderedView,
                            public std::enable_shared_from_this<BaseBannerLifecycle> {
public:
    static constexpr std::uint8_t kNotOverridden = 0;
    static constexpr std::uint8_t kForcedVisible = 1;
    static constexpr std::uint8_t kForcedHidden = 2;

    // A lifecycle that replaces the ads manager's current one (when there is one).
    template <class T, class... A>
    static std::shared_ptr<T> Create(A&&... args) {
        return CreateReplacing<T>(CurrentLifecycle(), std::forward<A>(args)...);
    }
    // A lifecycle that replaces `predecessor` (none when null).
    template <class T, class... A>
    static std::shared_ptr<T> CreateReplacing(std::shared_ptr<BaseBannerLifecycle> predecessor, A&&... args) {
        static_assert(std::is_base_of_v<BaseBannerLifecycle, T>,
                      "a banner lifecycle derives BaseBannerLifecycle");
        auto lifecycle = std::make_shared<T>(std::forward<A>(args)...);
        lifecycle->Attach(std::move(predecessor));
        return lifecycle;
    }

    virtual ~BaseBannerLifecycle() = default;

    std::uint8_t visibleByAPI = kNotOverridden;
    AdPosition positionByAPI = AdPosition::Undefined;
    // The banner is switched on because of this lifecycle.
    bool visibleNow = false;
    // This lifecycle wants the banner shown (it is registered with the ordered views).
    bool shouldVisible = false;
    // A scene transition is darkening or covering the screen.
    bool screenIsFaded = false;

    // Two lifecycles are equal when their concrete types are.
    bool Equals(const BaseBannerLifecycle& other) const { return typeid(*this) == typeid(other); }
    std::size_t GetHashCode() const { return typeid(*this).hash_code(); }

    // The screen fade: a transition begins (overrides dropped; hide, or move to the fade
    // position and stay), the new scene is shown (the rules apply again).
    void OnScreenBeganToGetDark() override;
    void OnScreenBecameFullyVisible() override;
    // The ordered views: the banner may be on screen (it is the top group) or not.
    void OnVisibilityChanged(bool visible) override;

    // The rules a derived lifecycle changes.
    virtual bool IsVisibleOnScene(const std::string& scene_name);
    virtual int GetVisibleOrder() { return INT_MIN; }
    virtual AdPosition GetPositionOnScene(const std::string& scene_name);
    // Undefined: hide during transitions.
    virtual AdPosition GetPositionOnScreenFade() { return AdPosition::Undefined; }
    virtual void OnPositionChanged(AdPosition /*position*/) {}

    // Commands that hold until the next transition (while the screen is faded they are only
    // recorded).
    void Show();
    void Hide();
    void SetPositionInternal(AdPosition position);
    // Drops both overrides and applies the rules to the active scene.
    void RefreshForCurrentScene();
    // Applies the rules to the active scene (nothing while the screen is faded).
    void RestoreImpression();

    bool IsVisible() const { return visibleNow; }
    bool IsVisible(const std::string& onScene);
    // The forced position, else the scene's, else (no scene name) the banner view's current one,
    // BottomCenter without a view.
    AdPosition GetPosition(const std::string& onScene);
    bool IsAllowedToShow();
    // This is the ads manager's lifecycle.
    bool IsCurrent() const;

    void ShowInternal();
    void HideInternal();
    void SetPositionNative(AdPosition position);

private:
    static std::shared_ptr<BaseBannerLifecycle> CurrentLifecycle();
    void Attach(std::shared_ptr<BaseBannerLifecycle> predecessor);
};

}  // namespace Korvi::ADS::Core
