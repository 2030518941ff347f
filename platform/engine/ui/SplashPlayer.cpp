/*
 * Plays a full-screen opening animation on its own canvas: either a logo built from generated
 * shapes and text, or a folder of PNG frames. Play resolves the request, ends a splash that is
 * still running, builds the object tree and registers the new player in g_current. From then on
 * Update adds up unscaled time and hands it to Pose, which derives the look from that time rather
 * than from the previous look. Key presses, touches, presses on the background and the end of the
 * timeline all finish in Skip. Build must set the stage and the duration before the first Pose.
 */
#include "platform/engine/ui/SplashPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace engine {

namespace {

// The logo's look. Stage units (the stage is kStageWidth x kStageHeight, origin at its centre).
constexpr Color kInk{0.13f, 0.15f, 0.19f, 1.f};
constexpr Color kAccent{0.95f, 0.42f, 0.08f, 1.f};
constexpr Color kControls{0.13f, 0.15f, 0.19f, 0.55f};
constexpr float kEmblemSize = 200.f;
constexpr float kEmblemY = 95.f;
constexpr float kRingInner = 0.82f;  // inner radius over outer radius
constexpr float kBarLength = 48.f;
constexpr float kBarWidth = 14.f;
// With a length of 48 a bar spans 34 to 82 units from the centre, so it starts clear of the dot
// (radius 15) and ends about where the ring begins (near 81).
constexpr float kBarCentre = 58.f;  // distance of each crosshair bar's centre from the emblem's
constexpr float kDotSize = 30.f;
constexpr float kTitleY = -75.f;
constexpr int kTitleFontSize = 104;
// The title starts this far below kTitleY, at -103, and rises to -75 as it fades in.
constexpr float kTitleRise = 28.f;
constexpr float kUnderlineY = -150.f;
constexpr Vector2 kUnderlineSize{380.f, 10.f};
constexpr int kSpritePixels = 256;
// Screen units (not scaled with the stage).
constexpr float kProgressHeight = 6.f;
constexpr int kHintFontSize = 20;
constexpr float kHintMargin = 18.f;

// The logo's timeline, seconds (kLogoSeconds in all): the emblem and then the title come in, the
// underline draws, everything fades out growing a little, then the background lets the scene
// underneath through.
constexpr float kEmblemIn = 0.45f;
constexpr float kTitleInStart = 0.12f;
constexpr float kTitleIn = 0.4f;
constexpr float kUnderlineStart = 0.35f;
constexpr float kUnderlineIn = 0.4f;
constexpr float kOutStart = 1.0f;
constexpr float kOut = 0.3f;
constexpr float kBackgroundOutStart = 1.3f;
constexpr float kEmblemStartScale = 0.55f;
// The cross looks the same after a quarter turn, so it starts and ends in the same figure and only
// the motion shows.
constexpr float kCrosshairStartTurn = 90.f;  // degrees
constexpr float kOutZoom = 0.06f;
// Keeps the stage fully faded before the background starts to clear, and keeps the background's
// fade length above zero, since Phase divides by it.
static_assert(kOutStart + kOut <= kBackgroundOutStart && kBackgroundOutStart < splash::kLogoSeconds);

struct Current {
    Ref<SplashPlayer> player;
};
WorldLocal<Current> g_current;

float Phase(float t, float start, float length) {
    return Mathf::Clamp01((t - start) / length);
}
// Fast start, slow finish, for input in 0..1: 0.5 gives 1 - 0.125 = 0.875.
float EaseOut(float x) {
    return 1.f - (1.f - x) * (1.f - x) * (1.f - x);
}
// Slow at both ends, for input in 0..1: 0.25 gives about 0.156 and 0.5 gives 0.5.
float Smooth(float x) {
    return x * x * (3.f - 2.f * x);
}

bool IsPng(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

// The PNG frames of a resource folder, in name order; empty when the path names no such folder.
std::vector<std::string> SequenceFrames(const std::string& path) {
    // The path is checked before it is joined to the resource root. The empty case must also stop
    // here, because prefix.back() below needs at least one character.
    if (path.empty() || !Resources::IsSafePath(path)) return {};
    std::error_code ec;
    const std::filesystem::path folder = Resources::Root() / path;
    if (!std::filesystem::is_directory(folder, ec)) return {};
    std::vector<std::string> names;
    // With the error code passed in, a folder that cannot be opened gives an end iterator, so the
    // loop does not run and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && IsPng(entry.path()))
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the sort sets the playing order. It compares characters,
    // not numbers: "10.png" comes before "2.png", so frame numbers need leading zeros.
    std::sort(names.begin(), names.end());
    std::string prefix = path;
    if (prefix.back() != '/') prefix += '/';
    for (std::string& name : names)
        name = prefix + name;
    return names;
}

// A white disc, or a ring when `inner` > 0 (radii over the outer radius), edges smoothed over a
// pixel; the images tint it.
std::shared_ptr<const Sprite> RoundSprite(const char* name, float inner) {
    const int n = kSpritePixels;
    // 127 for 256 pixels: the one-pixel margin leaves room for the soft edge inside the bitmap.
    const float outer = n * 0.5f - 1.f;
    const float innerRadius = outer * inner;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4, 255);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n * 0.5f;
            const float dy = y + 0.5f - n * 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // `d` is measured from the pixel's centre. Coverage is 0.5 exactly on the radius and
            // runs from 1 to 0 across one pixel, half inside and half outside.
            float coverage = Mathf::Clamp01(outer - d + 0.5f);
            if (inner > 0.f) coverage *= Mathf::Clamp01(d - innerRadius + 0.5f);
            // Only alpha is written; the colour stays white even where the pixel is transparent,
            // so blending neighbouring pixels brings no dark edge. Adding 0.5 rounds to the
            // nearest step.
            rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3] =
                static_cast<std::uint8_t>(coverage * 255.f + 0.5f);
        }
    }
    return Sprite::FromPixels(name, n, n, std::move(rgba));
}

GameObject& Child(GameObject& parent, const char* name) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetParent(&parent.transform(), false);
    RectTransform::Ensure(*object);
    return *object;
}

// A rectangle of `size` centred at `centre` of its parent.
RectTransform& Place(GameObject& object, Vector2 centre, Vector2 size) {
    // With both anchors on one point, sizeDelta is the size itself. The centred pivot makes later
    // scaling and turning work around the middle.
    RectTransform& rect = RectTransform::Ensure(object);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return rect;
}

// Fills the parent and follows its size: with the anchors on the corners, a zero sizeDelta adds
// nothing. The sequence image relies on this when ShowFrame resizes the stage.
RectTransform& Stretch(GameObject& object) {
    RectTransform& rect = RectTransform::Ensure(object);
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    return rect;
}

Image& AddImage(GameObject& object, Color color, std::shared_ptr<const Sprite> sprite = nullptr) {
    Image& image = object.AddComponent<Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    // Off by default here, so decoration takes no presses; Build turns it on for the background
    // alone.
    image.raycastTarget = false;
    return image;
}

void SetScale(RectTransform* rect, float x, float y) {
    if (rect) rect->transform().SetLocalScale({x, y, 1.f});
}

}  // namespace

// False when the graphics device has no name or is called "none". Play does not make this check
// itself.
bool SplashPlayer::CanShow() {
    const std::string device = SystemInfo::GraphicsDeviceName();
    return !device.empty() && device != "none";
}

// Returns null when there is nothing to play or the first frame cannot be read. In the first case
// a running splash goes on; in the second it has already been ended.
SplashPlayer* SplashPlayer::Play(const SplashRequest& request) {
    // Frames are looked up first, so a folder that has the logo's name and holds PNG files plays
    // instead of the logo.
    std::vector<std::string> frames = SequenceFrames(request.path);
    if (frames.empty() && request.path != splash::kLogoAnimation) {
        Log::Warning("SplashPlayer: nothing to play at '" + request.path + "' (a folder of PNG frames or \"" +
                     std::string(splash::kLogoAnimation) + "\"; there is no video decoder)");
        return nullptr;
    }
    if (SplashPlayer* playing = Current()) playing->Skip();

    GameObject* root = GameObject::Create(kObjectName);
    DontDestroyOnLoad(root);
    RectTransform::Ensure(*root);
    // The canvas has to be on the object before Build, which reads its size for the first pose.
    Canvas& canvas = root->AddComponent<Canvas>();
    canvas.renderMode = RenderMode::ScreenSpaceOverlay;
    canvas.SetSortingOrder(splash::kSortingOrder);
    SplashPlayer& player = root->AddComponent<SplashPlayer>();
    if (!player.Build(request, std::move(frames))) {
        Destroy(root);
        return nullptr;
    }
    // Registered only after a successful build, so Current() does not hand out a half-built
    // player.
    g_current->player = &player;
    return &player;
}

// The ended_ test hides a player from the moment Skip runs, even while the reference still
// resolves.
SplashPlayer* SplashPlayer::Current() {
    SplashPlayer* player = g_current->player.Get();
    return player && !player->ended_ ? player : nullptr;
}

// Content of 800x600 on a 1920x1080 screen gives 2.4 across and 1.8 down. Fitting takes 1.8 and
// leaves space at the sides; filling takes 2.4 and cuts off top and bottom.
float SplashPlayer::StageScale(Vector2 content, Vector2 screen, bool fill) {
    // Written as a negated "greater than zero" so that NaN sizes also end here, along with zero
    // and negative ones.
    if (!(content.x > 0.f && content.y > 0.f && screen.x > 0.f && screen.y > 0.f)) return 0.f;
    const float across = screen.x / content.x;
    const float down = screen.y / content.y;
    return fill ? std::max(across, down) : std::min(across, down);
}

GameObject* SplashPlayer::Stage() const {
    RectTransform* stage = stage_.Get();
    return stage ? &stage->gameObject() : nullptr;
}

bool SplashPlayer::Build(const SplashRequest& request, std::vector<std::string> frames) {
    request_ = request;
    frames_ = std::move(frames);
    GameObject& root = gameObject();

    // The background takes every press over the screen: what lies beneath gets none while the
    // splash shows (the press ends it, OnPointerDown).
    GameObject& background = Child(root, "Background");
    Stretch(background);
    Image& cover = AddImage(background, request.background);
    cover.raycastTarget = true;
    background_ = &cover;

    GameObject& stage = Child(root, "Stage");
    stage_ = &Place(stage, {0.f, 0.f}, {splash::kStageWidth, splash::kStageHeight});
    stageGroup_ = &stage.AddComponent<CanvasGroup>();
    stageGroup_->blocksRaycasts = false;

    if (frames_.empty()) {
        duration_ = splash::kLogoSeconds;
        BuildLogo();
    } else {
        duration_ = static_cast<float>(frames_.size()) / splash::kSequenceFramesPerSecond;
        frame_ = &AddImage(Child(stage, "Frame"), Color::White());
        Stretch(frame_->gameObject());
        // Doubles as the test that the sequence is readable and sets the stage to the picture's
        // size, which the Pose call below needs. Later frames are not checked in advance.
        ShowFrame(0);
        if (frameShown_ < 0) {
            Log::Warning("SplashPlayer: the first frame of '" + request.path + "' does not read as an image");
            return false;
        }
    }
    if (!request.controlsHidden) BuildControls();
    // Poses the start at once, so the tree is not left with its building-time scale, alpha and
    // progress anchors until the first Update.
    Pose(0.f, GetComponent<Canvas>()->CanvasSize());
    return true;
}

// Needs stage_ to be set, as Stage() is dereferenced without a check. The parts are built in their
// final places; PoseLogo then moves them away from there.
void SplashPlayer::BuildLogo() {
    GameObject& stage = *Stage();

    GameObject& emblem = Child(stage, "Emblem");
    emblem_ = &Place(emblem, {0.f, kEmblemY}, {kEmblemSize, kEmblemSize});
    emblemGroup_ = &emblem.AddComponent<CanvasGroup>();
    GameObject& ring = Child(emblem, "Ring");
    Stretch(ring);
    AddImage(ring, kInk, RoundSprite("Splash/Ring", kRingInner));

    GameObject& crosshair = Child(emblem, "Crosshair");
    // A separate object, so that the bars and the dot turn together while the ring stays still.
    crosshair_ = &Stretch(crosshair);
    const Vector2 bars[4] = {{0.f, kBarCentre}, {kBarCentre, 0.f}, {0.f, -kBarCentre}, {-kBarCentre, 0.f}};
    for (const Vector2& at : bars) {
        // The top and bottom bars have a literal 0 for x, so the exact comparison picks them: they
        // become 14x48, the side bars 48x14.
        const bool upright = at.x == 0.f;
        GameObject& bar = Child(crosshair, "Bar");
        Place(bar, at, upright ? Vector2{kBarWidth, kBarLength} : Vector2{kBarLength, kBarWidth});
        AddImage(bar, kAccent);
    }
    GameObject& dot = Child(crosshair, "Dot");
    Place(dot, {0.f, 0.f}, {kDotSize, kDotSize});
    AddImage(dot, kAccent, RoundSprite("Splash/Dot", 0.f));

    GameObject& title = Child(stage, "Title");
    title_ = &Place(title, {0.f, kTitleY}, {splash::kStageWidth, kTitleFontSize * 1.4f});
    titleGroup_ = &title.AddComponent<CanvasGroup>();
    Text& text = title.AddComponent<Text>();
    text.SetText(Application::ProductName());
    text.fontSize = kTitleFontSize;
    text.fontStyle = FontStyle::Bold;
    text.alignment = TextAnchor::MiddleCenter;
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    text.verticalOverflow = VerticalWrapMode::Overflow;
    // A '<' in the product name shows as it is instead of opening a tag.
    text.supportRichText = false;
    text.color = kInk;
    text.raycastTarget = false;

    GameObject& underline = Child(stage, "Underline");
    underline_ = &Place(underline, {0.f, kUnderlineY}, kUnderlineSize);
    AddImage(underline, kAccent);
}

// Attached to the root, not the stage, so these parts neither scale nor fade with the picture.
// Leaving them out does not turn skipping off.
void SplashPlayer::BuildControls() {
    GameObject& root = gameObject();
    GameObject& track = Child(root, "Progress");
    RectTransform& trackRect = RectTransform::Ensure(track);
    trackRect.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    trackRect.SetPivot({0.5f, 0.f});
    trackRect.SetSizeDelta({0.f, kProgressHeight});
    trackRect.SetAnchoredPosition({0.f, 0.f});
    GameObject& fill = Child(track, "Fill");
    RectTransform& fillRect = RectTransform::Ensure(fill);
    // The anchors are not set here: Pose moves the right one to the elapsed fraction, and with a
    // zero sizeDelta the fill covers exactly that share of the track.
    fillRect.SetPivot({0.f, 0.5f});
    fillRect.SetSizeDelta({0.f, 0.f});
    fillRect.SetAnchoredPosition({0.f, 0.f});
    AddImage(fill, kAccent);
    progress_ = &fillRect;

    GameObject& hint = Child(root, "SkipHint");
    RectTransform& hintRect = RectTransform::Ensure(hint);
    hintRect.SetAnchors({1.f, 0.f}, {1.f, 0.f});
    hintRect.SetPivot({1.f, 0.f});
    hintRect.SetSizeDelta({400.f, kHintFontSize * 1.6f});
    // The 18-unit margin also lifts the hint clear of the 6-unit progress bar.
    hintRect.SetAnchoredPosition({-kHintMargin, kHintMargin});
    Text& text = hint.AddComponent<Text>();
    text.SetText("Press any key to skip");
    text.fontSize = kHintFontSize;
    text.alignment = TextAnchor::LowerRight;
    text.supportRichText = false;
    text.color = kControls;
    text.raycastTarget = false;
}

// The common end of a splash, also when its time runs out. Repeated calls do nothing, so a touch
// reported both here and through the background ends it once.
void SplashPlayer::Skip() {
    if (ended_) return;
    ended_ = true;
    // Deactivating first takes the splash off the screen without depending on when Destroy takes
    // effect.
    gameObject().SetActive(false);
    Destroy(&gameObject());
}

void SplashPlayer::OnPointerDown(PointerEventData& /*data*/) {
    Skip();
}

void SplashPlayer::Update() {
    if (ended_) return;
    bool touched = false;
    // Only a touch that begins this frame counts; a finger already resting on the screen does not
    // skip the splash.
    for (int i = 0; i < Input::TouchCount() && !touched; ++i)
        touched = Input::GetTouch(i).phase == TouchPhase::Began;
    if (touched || Input::AnyKeyDown()) {
        Skip();
        return;
    }
    // Unscaled time keeps the splash running while the game's time scale is 0. The upper limit
    // stops one long frame, such as a load, from jumping over much of the animation.
    elapsed_ += std::clamp(Time::UnscaledDeltaTime(), 0.f, splash::kMaxStepSeconds);
    if (elapsed_ >= duration_) {
        Skip();
        return;
    }
    Pose(elapsed_, GetComponent<Canvas>()->CanvasSize());
}

void SplashPlayer::Pose(float t, Vector2 screen) {
    float zoom = 1.f;
    float backgroundAlpha = 1.f;
    if (frames_.empty()) {
        PoseLogo(t);
        zoom = 1.f + kOutZoom * Smooth(Phase(t, kOutStart, kOut));
        backgroundAlpha = 1.f - Smooth(Phase(t, kBackgroundOutStart, duration_ - kBackgroundOutStart));
    } else {
        const int last = static_cast<int>(frames_.size()) - 1;
        // Rounds down to the frame due at `t`, so slow updates drop frames instead of stretching
        // the sequence. The upper limit holds the last frame.
        ShowFrame(std::min(last, static_cast<int>(t * splash::kSequenceFramesPerSecond)));
    }
    if (RectTransform* stage = stage_.Get()) {
        // Worked out after ShowFrame, which may have changed the stage's size, and on every call,
        // so a resized screen is followed too.
        stageScale_ = StageScale(stage->SizeDelta(), screen, request_.fillKeepingAspect);
        SetScale(stage, stageScale_ * zoom, stageScale_ * zoom);
    }
    // Starts from the requested alpha, not the current one; otherwise the fade would multiply up
    // from frame to frame.
    if (Image* background = background_.Get()) background->color.a = request_.background.a * backgroundAlpha;
    if (RectTransform* progress = progress_.Get())
        progress->SetAnchors({0.f, 0.f}, {Mathf::Clamp01(t / duration_), 1.f});
}

// At t = 0.225, halfway through the emblem's entry, emblemIn is 0.875: the scale is about 0.94,
// the crosshair has 11.25 degrees left to turn, and the alpha, eased by Smooth, is 0.5.
void SplashPlayer::PoseLogo(float t) {
    const float emblemIn = EaseOut(Phase(t, 0.f, kEmblemIn));
    const float titleIn = EaseOut(Phase(t, kTitleInStart, kTitleIn));
    const float out = Smooth(Phase(t, kOutStart, kOut));

    if (stageGroup_) stageGroup_->alpha = 1.f - out;
    if (emblemGroup_) emblemGroup_->alpha = Smooth(Phase(t, 0.f, kEmblemIn));
    const float emblemScale = kEmblemStartScale + (1.f - kEmblemStartScale) * emblemIn;
    SetScale(emblem_.Get(), emblemScale, emblemScale);
    if (RectTransform* crosshair = crosshair_.Get())
        crosshair->transform().SetLocalEulerAngles({0.f, 0.f, kCrosshairStartTurn * (1.f - emblemIn)});
    if (titleGroup_) titleGroup_->alpha = titleIn;
    if (RectTransform* title = title_.Get())
        title->SetAnchoredPosition({0.f, kTitleY - kTitleRise * (1.f - titleIn)});
    // Only the width grows, from 0 to full, and it spreads both ways because the pivot is in the
    // middle.
    SetScale(underline_.Get(), EaseOut(Phase(t, kUnderlineStart, kUnderlineIn)), 1.f);
}

void SplashPlayer::ShowFrame(int index) {
    if (index == frameTried_ || index < 0 || index >= static_cast<int>(frames_.size())) return;
    // Recorded before loading, so an unreadable frame is not read again on each Update while its
    // time lasts. frameShown_ changes only on success, which is what Build tests.
    frameTried_ = index;
    const std::optional<std::vector<std::uint8_t>> bytes = Resources::LoadBytes(frames_[index]);
    std::shared_ptr<const Sprite> sprite = bytes ? Sprite::FromImageBytes(frames_[index], *bytes) : nullptr;
    // An unreadable frame keeps the previous one on screen.
    if (!sprite) return;
    frameShown_ = index;
    if (Image* frame = frame_.Get()) frame->sprite = sprite;
    // The stage takes the picture's pixel size, so StageScale keeps the proportions of the frame
    // on show.
    if (RectTransform* stage = stage_.Get())
        stage->SetSizeDelta({static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())});
}

}  // namespace engine
