#pragma once
// SlidingPanel: the language list that slides in from an edge. ShowMenu() toggles it: the panel
// moves between its hidden place (its size times slide_direction away) and its shown place (0, 0)
// in sliderDeuration unscaled seconds at constant speed, an optional arrow turns to 180 or 0
// degrees, and on opening the list scrolls so that the current language's toggle (the one that is
// on) is in view.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Toggle;
class Transform;
}  // namespace engine

namespace Korvi::Localization {

class SlidingPanel : public engine::Component {
public:
    bool default_hidden = true;
    bool sliderShown = false;
    bool isMoving = false;
    engine::Ref<engine::RectTransform> Slider;
    engine::Ref<engine::Transform> Rotator;
    engine::Ref<engine::ScrollRect> scroller;
    engine::Vector2 slide_direction{1.f, 0.f};
    float sliderDeuration = 0.5f;
    std::vector<engine::Ref<engine::Toggle>> toggles;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void Init();
    void ShowMenu();

    engine::Vector2 HiddenPlace() const;
    // The normalized scroll position that shows the item `index` of `count` (clamped to 0..1;
    // 1 for fewer than two items); vertical lists count from the top.
    static float ScrollPositionFor(int index, int count, bool vertical);

private:
    void ScrollToCurrent();
    void Stop();

    engine::RoutineHandle move_;
    engine::RoutineHandle turn_;
};

}  // namespace Korvi::Localization
