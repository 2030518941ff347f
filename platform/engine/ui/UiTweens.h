#pragma once
// Tweens of UI values (see anim/Tween.h for the timing rules). Each tween dies with the component
// it animates.

#include "platform/engine/anim/Tween.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UiTweens {
public:
    static TweenHandle AnchorPos(RectTransform& rect, Vector2 end, float durationSeconds);
    static TweenHandle SizeDelta(RectTransform& rect, Vector2 end, float durationSeconds);
    static TweenHandle ColorTo(Graphic& graphic, Color end, float durationSeconds);
    // The graphic's alpha alone.
    static TweenHandle Fade(Graphic& graphic, float endAlpha, float durationSeconds);
    static TweenHandle Fill(Image& image, float endAmount, float durationSeconds);
    static TweenHandle Alpha(CanvasGroup& group, float endAlpha, float durationSeconds);
};

}  // namespace engine
