#pragma once
// SplashPlayer: the start-up splash, shown full screen above every canvas while the first scenes
// load underneath. It is a component on the persistent root object "SplashPlayer" (kept across
// scene loads), advanced by its own Update: it never waits on anything and holds no frame back.
// When it is over, or at any key, mouse button or touch, it hides itself at once and is destroyed
// at the end of that frame.
//
// What it plays (`SplashRequest::path`, a resource path):
//   - a folder of PNG frames: the frames in name order at kSequenceFramesPerSecond, each decoded
//     when it is due;
//   - kLogoAnimation: the application's name (Application::ProductName) in large type under an
//     emblem built from UI images, fading and scaling in and out, kLogoSeconds in all;
//   - anything else: nothing (a warning line): there is no video decoder.
// The picture is laid out on a kStageWidth x kStageHeight stage scaled to the screen: to cover it
// (cropping what does not fit) or to fit inside it, on the request's background colour.
//
// Nothing decides here whether a world shows anything: CanShow says whether it could, and the
// caller asks. Main thread only, inside a world.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Image;
class RectTransform;

// What to play and how to present it.
struct SplashRequest {
    std::string path;
    Color background = Color::White();
    // Off: a skip hint and a progress bar along the bottom edge.
    bool controlsHidden = true;
    // On: scaled to cover the screen keeping its aspect (cropping); off: to fit inside it.
    bool fillKeepingAspect = true;
};

namespace splash {
// The name of the built-in logo animation.
inline constexpr std::string_view kLogoAnimation = "Splash/Logo";
// Seconds of the logo animation.
inline constexpr float kLogoSeconds = 1.5f;
// Frames per second of an image sequence.
inline constexpr float kSequenceFramesPerSecond = 24.f;
// Seconds the splash advances at most per frame, so that a long loading frame underneath does not
// jump over the animation.
inline constexpr float kMaxStepSeconds = 0.05f;
// Above every other canvas, the ad overlay's included.
inline constexpr int kSortingOrder = std::numeric_limits<int>::max();
// The stage the picture is laid out on, canvas units (1 unit = 1 pixel at scale 1).
inline constexpr float kStageWidth = 1280.f;
inline constexpr float kStageHeight = 720.f;
}  // namespace splash

class SplashPlayer final : public Component, public IPointerDownHandler {
public:
    static constexpr const char* kObjectName = "SplashPlayer";

    // True when the current world draws frames: the platform reports a graphics device (a window
    // opened its renderer). Headless worlds (tests, servers, the headless client) report none.
    static bool CanShow();
    // Starts the splash in the current world, replacing one that is playing. Null, with a warning
    // line, when the path names nothing this player can show.
    static SplashPlayer* Play(const SplashRequest& request);
    // The splash playing in the current world, or null.
    static SplashPlayer* Current();

    // Scale that brings content of `content` size onto `screen`: the larger ratio when filling
    // (covers, crops), the smaller one otherwise (fits). 0 for empty sizes.
    static float StageScale(Vector2 content, Vector2 screen, bool fill);

    const SplashRequest& Request() const { return request_; }
    bool IsImageSequence() const { return !frames_.empty(); }
    // Seconds in all, and played so far.
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    // The frame of an image sequence on screen (-1 before the first, or for the logo).
    int FrameShown() const { return frameShown_; }
    // The stage: its scale this frame, and the root of the picture (for tests and screenshots).
    float CurrentStageScale() const { return stageScale_; }
    GameObject* Stage() const;

    // Ends the splash now: hidden this frame, destroyed at its end.
    void Skip();

    void Update() override;
    void OnPointerDown(PointerEventData& data) override;

private:
    bool Build(const SplashRequest& request, std::vector<std::string> frames);
    void BuildLogo();
    void BuildControls();
    // Brings the picture to time `t` on a screen of `screen` canvas units.
    void Pose(float t, Vector2 screen);
    void PoseLogo(float t);
    // Decodes frame `index` of a sequence once; an unreadable frame leaves the last one shown.
    void ShowFrame(int index);

    SplashRequest request_;
    std::vector<std::string> frames_;  // resource paths of a sequence's frames
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    float stageScale_ = 1.f;
    int frameShown_ = -1;
    int frameTried_ = -1;
    bool ended_ = false;

    Ref<Image> background_;
    Ref<RectTransform> stage_;
    Ref<CanvasGroup> stageGroup_;
    Ref<Image> frame_;
    Ref<RectTransform> emblem_;
    Ref<RectTransform> crosshair_;
    Ref<CanvasGroup> emblemGroup_;
    Ref<RectTransform> title_;
    Ref<CanvasGroup> titleGroup_;
    Ref<RectTransform> underline_;
    Ref<RectTransform> progress_;
};

}  // namespace engine
