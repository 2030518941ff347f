/*
 * Slides a panel between a shown and a hidden place, turns an optional arrow and scrolls a list to
 * the toggle that is on. Awake fills in missing references, Start runs Init to collect the toggles
 * and set the starting place, and each ShowMenu flips sliderShown and starts the animations.
 * `move_` and `turn_` hold the running animations, which Stop ends before new ones start and when
 * the component is disabled.
 */
#include "framework/ui/SlidingPanel.h"

#include <algorithm>
#include <memory>

#include "framework/core/DoSmoothInstruction.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi::Localization {

void SlidingPanel::Awake() {
    if (!Slider.Get()) Slider = gameObject().GetComponent<engine::RectTransform>();
    if (!scroller.Get()) scroller = gameObject().GetComponentInChildren<engine::ScrollRect>(true);
}

void SlidingPanel::Start() {
    Init();
}

void SlidingPanel::OnDisable() {
    Stop();
}

void SlidingPanel::Init() {
    // Emptied first, so calling Init again does not list the toggles twice.
    toggles.clear();
    engine::ScrollRect* scroll = scroller.Get();
    if (!scroll) {
        KorviDebugExtensions::Warning(KorviDebug::Localization,
                                      "SlidingPanel have no ScrollRect in childrens");
    } else {
        engine::RectTransform* content = scroll->content.Get();
        engine::GameObject& root = content ? content->gameObject() : scroll->gameObject();
        std::vector<engine::Toggle*> found;
        root.GetComponentsInChildren<engine::Toggle>(found, true);
        for (engine::Toggle* toggle : found)
            toggles.emplace_back(toggle);
    }
    if (engine::Transform* arrow = Rotator.Get()) arrow->SetLocalEulerAngles({0.f, 0.f, 0.f});
    // With default_hidden off, neither the position nor sliderShown is touched. The two must
    // already agree, because the first ShowMenu simply flips the flag.
    if (default_hidden) {
        sliderShown = false;
        if (engine::RectTransform* rect = Slider.Get()) rect->SetAnchoredPosition(HiddenPlace());
    }
}

// Computed from the current size on each call. A 300 x 600 panel with direction (1, 0) hides at
// (300, 0), one full width to the right; (-1, 0) would give (-300, 0).
engine::Vector2 SlidingPanel::HiddenPlace() const {
    const engine::RectTransform* rect = Slider.Get();
    if (!rect) return {};
    const engine::Vector2 size = rect->Size();
    return {size.x * slide_direction.x, size.y * slide_direction.y};
}

float SlidingPanel::ScrollPositionFor(int index, int count, bool vertical) {
    // Also keeps the division below from having a zero denominator when there is one item.
    if (count < 2) return 1.f;
    // A list without the current language (index -1) shows its start instead of scrolling past it.
    const float position = std::clamp(static_cast<float>(index) / static_cast<float>(count - 1), 0.f, 1.f);
    // Vertical scrolling has 1 at the top and 0 at the bottom, hence the flip. Index 1 of 5 lies
    // at 0.25 and gives 0.75 in a vertical list.
    return vertical ? 1.f - position : position;
}

void SlidingPanel::ScrollToCurrent() {
    engine::ScrollRect* scroll = scroller.Get();
    if (!scroll) return;
    int index = -1;
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        // The first toggle that is on wins. Entries whose toggle no longer exists are passed over
        // but still count towards the index and the total.
        if (const engine::Toggle* toggle = toggles[i].Get(); toggle && toggle->IsOn()) {
            index = static_cast<int>(i);
            break;
        }
    }
    const int count = static_cast<int>(toggles.size());
    if (scroll->vertical)
        scroll->SetVerticalNormalizedPosition(ScrollPositionFor(index, count, true));
    else
        scroll->SetHorizontalNormalizedPosition(ScrollPositionFor(index, count, false));
}

void SlidingPanel::Stop() {
    engine::Routines::Stop(move_);
    engine::Routines::Stop(turn_);
    move_ = {};
    turn_ = {};
    // Cleared here, without relying on the completion callback of a move that was cut short.
    isMoving = false;
}

void SlidingPanel::ShowMenu() {
    Stop();
    // Flipped at the start of the move, not at its end, so a call during a move turns the panel
    // back.
    sliderShown = !sliderShown;
    engine::RectTransform* rect = Slider.Get();
    if (sliderShown) {
        engine::Ref<SlidingPanel> self(this);
        NextFrameCall::Add([self] {
            if (SlidingPanel* panel = self.Get()) panel->ScrollToCurrent();
        });
    }
    if (engine::Transform* arrow = Rotator.Get()) {
        engine::Ref<engine::Transform> turning(arrow);
        auto turn = std::make_shared<DoSmoothInstruction>(
            arrow->LocalEulerAngles().z, sliderShown ? 180.f : 0.f, sliderDeuration, [turning](float z) {
                if (engine::Transform* t = turning.Get()) t->SetLocalEulerAngles({0.f, 0.f, z});
            });
        turn->SetUnscaleTime(true);
        turn_ = engine::Routines::Start(turn, this);
    }
    // Without a panel rectangle the flag and the arrow have still changed, but nothing moves and
    // isMoving stays false.
    if (!rect) return;
    // Starting from the present position lets a reversed move go on without a jump. It is still
    // given the whole sliderDeuration, however short the way left.
    const engine::Vector2 from = rect->AnchoredPosition();
    const engine::Vector2 to = sliderShown ? engine::Vector2{0.f, 0.f} : HiddenPlace();
    engine::Ref<engine::RectTransform> moving(rect);
    engine::Ref<SlidingPanel> self(this);
    auto move = std::make_shared<DoSmoothInstruction>(engine::Vector3{from.x, from.y, 0.f},
                                                      engine::Vector3{to.x, to.y, 0.f}, sliderDeuration,
                                                      [moving](engine::Vector3 p) {
                                                          if (engine::RectTransform* r = moving.Get())
                                                              r->SetAnchoredPosition({p.x, p.y});
                                                      });
    move->SetUnscaleTime(true).OnComplete([self] {
        if (SlidingPanel* panel = self.Get()) panel->isMoving = false;
    });
    // Set before the start, so that a move completing straight away could not have its cleared
    // flag overwritten.
    isMoving = true;
    move_ = engine::Routines::Start(move, this);
}

}  // namespace Korvi::Localization
