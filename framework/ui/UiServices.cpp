/*
 * Builds the default warning box and message strip in code and connects them to the scene loader.
 * Install first registers the two factories by path and draws the no-connection picture, then
 * hands SceneServices its handlers, and last starts the probe if it has an address. Each factory
 * fills the root it is given and ends by wiring the widgets it made into a WarningPanel or
 * ServiceMessage component. The loader's messages and the reachability notices share the one
 * ServiceMessage, and each places the strip anew when it is shown.
 */
#include "framework/ui/UiServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/scenes/SceneServices.h"
#include "framework/ui/CanvasConstructor.h"
#include "framework/ui/PauseManager.h"
#include "framework/ui/ServiceMessage.h"
#include "framework/ui/UiLanguage.h"
#include "framework/ui/WarningPanel.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi {

namespace {

namespace SM = SceneManagement;

// ----- the look of the service UI: dark ink on a light box over a dimmed screen -----
const engine::Color kBackdrop{0.f, 0.f, 0.f, 0.6f};
const engine::Color kBox{0.95f, 0.95f, 0.93f, 1.f};
const engine::Color kInk{0.1f, 0.1f, 0.12f, 1.f};
const engine::Color kAccept{0.25f, 0.6f, 0.3f, 1.f};
const engine::Color kCancel{0.55f, 0.56f, 0.58f, 1.f};
const engine::Color kStrip{0.08f, 0.08f, 0.1f, 0.85f};
constexpr float kBoxWidth = 620.f;
constexpr int kSpriteSize = 128;
// The reachability notice: its top edge below the top of the screen, and its width.
constexpr float kNoticeTop = 90.f;
constexpr float kNoticeWidth = 360.f;
// The download message: at the edge the scene loader asks for.
constexpr float kStripMargin = 24.f;
constexpr float kStripWidth = 760.f;

engine::GameObject& Child(engine::GameObject& parent, const char* name, engine::RectTransform*& rect) {
    engine::GameObject& object = engine::Templates::CreateChild(parent, name);
    rect = &engine::RectTransform::Ensure(object);
    return object;
}

// The height is both minimum and preferred, so a layout group cannot squeeze the row below it. The
// default width of -1 leaves preferredWidth untouched.
void Preferred(engine::GameObject& object, float height, float width = -1.f) {
    auto& element = object.AddComponent<engine::LayoutElement>();
    element.preferredHeight = height;
    element.minHeight = height;
    if (width > 0.f) element.preferredWidth = width;
}

// A text row of fixed height: a long text does not make the row taller but shrinks from `size`
// down to 14. The message row, for example, stays 110 high while its font goes from 28 towards 14.
engine::Text& Label(engine::GameObject& parent, const char* name, int size, float height) {
    engine::RectTransform* rect = nullptr;
    engine::GameObject& object = Child(parent, name, rect);
    auto& text = object.AddComponent<engine::Text>();
    text.color = kInk;
    text.fontSize = size;
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 14;
    text.resizeTextMaxSize = size;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    Preferred(object, height);
    return text;
}

// A hidden picture row of the box, `height` high, keeping its sprite's proportions.
engine::Image& HiddenPicture(engine::GameObject& box, const char* name, float height, engine::Color color) {
    engine::RectTransform* rect = nullptr;
    engine::GameObject& object = Child(box, name, rect);
    auto& image = object.AddComponent<engine::Image>();
    image.preserveAspect = true;
    image.color = color;
    Preferred(object, height);
    object.SetActive(false);
    return image;
}

// A button that starts hidden until WarningPanel::AddToButton activates it. The caption is both
// lookup key and fallback, and it is read once here, so a button already built keeps its text when
// the language changes.
engine::Button& PanelButton(engine::GameObject& row, const char* name, const char* caption,
                            engine::Color color) {
    engine::RectTransform* rect = nullptr;
    engine::GameObject& object = Child(row, name, rect);
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    auto& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &image;
    Preferred(object, 56.f, 200.f);
    engine::RectTransform* labelRect = nullptr;
    engine::GameObject& labelObject = Child(object, "Text", labelRect);
    CanvasConstructor::Stretch(*labelRect);
    auto& label = labelObject.AddComponent<engine::Text>();
    label.SetText(UiLanguage::GetString(caption, caption));
    label.color = engine::Color::White();
    label.fontSize = 26;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    object.SetActive(false);
    return button;
}

// The loader's hold on the message strip. It keeps no pointer but asks Instance at each SetText,
// so a message that is gone is skipped. Once hidden the handle is spent, and a second Hide cannot
// close a message shown since.
class ServiceMessageHandle final : public SM::IServiceMessage {
public:
    void SetText(std::string text) override {
        if (ServiceMessage* m = ServiceMessage::Instance(); m && !hidden_) m->SetMessage(text);
    }
    void Hide() override {
        if (hidden_) return;
        hidden_ = true;
        ServiceMessage::Hide();
    }

private:
    bool hidden_ = false;
};

struct SpriteState {
    bool added = false;
};
engine::WorldLocal<SpriteState> g_sprite;

// The message strip at text anchor `anchor` (0-8), `margin` inside the screen's edge it sits at.
void PlaceStrip(ServiceMessage& message, int anchor, float margin, float width) {
    message.SetPosition(anchor);
    auto* rect = message.gameObject().GetComponent<engine::RectTransform>();
    if (!rect || message.is_empty_template) return;
    const int row = anchor / 3;
    // Only the row counts: the top row moves down by the margin, the bottom row up, the middle row
    // stays. Index 7 with margin 24 gives row 2 and y = 24; index 1 with margin 90 gives row 0 and
    // y = -90.
    rect->SetAnchoredPosition({0.f, row == 0 ? -margin : row == 2 ? margin : 0.f});
    rect->SetSizeDelta({width, rect->SizeDelta().y});
}

// Turns a 0 to 1 anchor, with y counted from the bottom, into an index with rows counted from the
// top. Each axis rounds to the nearest of 0, 0.5 and 1, and the clamp puts values beyond that
// range on an edge. Anchor (0.5, 0) gives column 1 and row 2, so 7; (1, 1) gives 2.
int AnchorIndex(engine::Vector2 anchor) {
    const int column = std::clamp(static_cast<int>(std::lround(anchor.x * 2.f)), 0, 2);
    const int row = std::clamp(static_cast<int>(std::lround((1.f - anchor.y) * 2.f)), 0, 2);
    return row * 3 + column;
}

}  // namespace

// Title, message, pictures, toggle and buttons all start hidden, and the WarningPanel setters
// activate what a dialog uses. Rows stack in the order they are created here.
void UiServices::BuildWarningPanel(engine::GameObject& root) {
    auto& rootRect = engine::RectTransform::Ensure(root);
    CanvasConstructor::Stretch(rootRect);
    root.AddComponent<engine::Image>().color = kBackdrop;  // takes the clicks outside the box
    auto& animator = root.AddComponent<engine::Animator>();
    // WarningPanel::Trigger sets these by name and skips a name the animator lacks, so a renamed
    // parameter would silently drop the animation.
    animator.AddParameter("Show", engine::AnimatorParameterType::Trigger);
    animator.AddParameter("Hide", engine::AnimatorParameterType::Trigger);
    // Keeps the show and hide animations running while the time scale is zero, as in a pause.
    animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;

    engine::RectTransform* boxRect = nullptr;
    engine::GameObject& box = Child(root, "Panel", boxRect);
    boxRect->SetSizeDelta({kBoxWidth, 300.f});
    box.AddComponent<engine::Image>().color = kBox;
    auto& column = box.AddComponent<engine::VerticalLayoutGroup>();
    column.padding = engine::RectOffset{24.f, 24.f, 20.f, 20.f};
    column.spacing = 12.f;
    column.childForceExpandHeight = false;
    column.childAlignment = engine::TextAnchor::UpperCenter;
    box.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;

    engine::Text& title = Label(box, "Title", 34, 48.f);
    title.fontStyle = engine::FontStyle::Bold;
    title.gameObject().SetActive(false);
    engine::Text& message = Label(box, "Message", 28, 110.f);
    message.gameObject().SetActive(false);

    engine::Image& image = HiddenPicture(box, "Image", 140.f, kInk);

    engine::RectTransform* toggleRect = nullptr;
    engine::GameObject& toggleObject = Child(box, "Toggle", toggleRect);
    Preferred(toggleObject, 44.f);
    toggleObject.AddComponent<engine::Image>().color = {0.85f, 0.86f, 0.84f, 1.f};
    engine::RectTransform* markBoxRect = nullptr;
    engine::GameObject& markBox = Child(toggleObject, "Background", markBoxRect);
    // The mark box is pinned to the row's left middle: 8 from the edge and 32 wide, it ends at 40,
    // and the label starting at 52 leaves a gap of 12.
    markBoxRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    markBoxRect->SetPivot({0.f, 0.5f});
    markBoxRect->SetAnchoredPosition({8.f, 0.f});
    markBoxRect->SetSizeDelta({32.f, 32.f});
    markBox.AddComponent<engine::Image>().color = engine::Color::White();
    engine::RectTransform* markRect = nullptr;
    engine::GameObject& mark = Child(markBox, "Checkmark", markRect);
    markRect->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    markRect->SetSizeDelta({0.f, 0.f});
    auto& markImage = mark.AddComponent<engine::Image>();
    markImage.color = kAccept;
    markImage.raycastTarget = false;
    engine::RectTransform* toggleLabelRect = nullptr;
    engine::GameObject& toggleLabelObject = Child(toggleObject, "Label", toggleLabelRect);
    toggleLabelRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    toggleLabelRect->SetOffsetMin({52.f, 0.f});
    toggleLabelRect->SetOffsetMax({-8.f, 0.f});
    auto& toggleLabel = toggleLabelObject.AddComponent<engine::Text>();
    toggleLabel.color = kInk;
    toggleLabel.fontSize = 24;
    toggleLabel.alignment = engine::TextAnchor::MiddleLeft;
    toggleLabel.raycastTarget = false;
    auto& toggle = toggleObject.AddComponent<engine::Toggle>();
    toggle.graphic = &markImage;
    toggle.SetIsOnWithoutNotify(true);
    toggleObject.SetActive(false);

    engine::Image& progress = HiddenPicture(box, "Progress", 72.f, kAccept);
    progress.type = engine::Image::Type::Filled;
    progress.fillMethod = engine::FillMethod::Radial360;
    progress.raycastTarget = false;

    engine::RectTransform* rowRect = nullptr;
    // Two buttons of 200 and the gap of 24 take 424 of the 572 left inside the padding. Cancel is
    // created first and so stands on the left.
    engine::GameObject& row = Child(box, "Buttons", rowRect);
    Preferred(row, 56.f);
    auto& buttons = row.AddComponent<engine::HorizontalLayoutGroup>();
    buttons.spacing = 24.f;
    buttons.childForceExpandWidth = false;
    buttons.childAlignment = engine::TextAnchor::MiddleCenter;
    engine::Button& cancel = PanelButton(row, "Cancel", "Cancel", kCancel);
    engine::Button& accept = PanelButton(row, "Accept", "OK", kAccept);

    // Added last, when the widgets it points to exist. The panel's setters reach them through
    // these fields and skip one left null.
    auto& panel = root.AddComponent<WarningPanel>();
    panel.animator = &animator;
    panel.panel = &box;
    panel.tigle_text = &title;
    panel.warning_text = &message;
    panel.toggle = &toggle;
    panel.toggle_text = &toggleLabel;
    panel.image = &image;
    panel.process_indicator = &progress;
    panel.accept_button = &accept;
    panel.cancel_button = &cancel;
}

void UiServices::BuildServiceMessage(engine::GameObject& root) {
    auto& rect = engine::RectTransform::Ensure(root);
    rect.SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    rect.SetPivot({0.5f, 0.f});
    rect.SetAnchoredPosition({0.f, kStripMargin});
    rect.SetSizeDelta({kStripWidth, 56.f});
    auto& strip = root.AddComponent<engine::Image>();
    strip.color = kStrip;
    strip.raycastTarget = false;
    engine::RectTransform* textRect = nullptr;
    engine::GameObject& textObject = Child(root, "Text", textRect);
    textRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // The insets leave the text 728 by 48 in the 760 wide strip, or 328 by 48 in the narrower
    // notice.
    textRect->SetOffsetMin({16.f, 4.f});
    textRect->SetOffsetMax({-16.f, -4.f});
    auto& text = textObject.AddComponent<engine::Text>();
    text.color = engine::Color::White();
    text.fontSize = 26;
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 12;
    text.resizeTextMaxSize = 26;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    auto& message = root.AddComponent<ServiceMessage>();
    message.message = &text;
}

// Draws into a transparent 128 by 128 RGBA buffer, first the sign and then the red stroke over it.
// Shapes are distances in pixels, and the last pixel of distance becomes partial coverage, which
// smooths the edges.
void UiServices::AddNoConnectionSprite() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSpriteSize) * kSpriteSize * 4, 0);
    const float cx = 64.f, cy = 104.f;  // the sign's foot, rows counted from the top
    auto put = [&rgba](int x, int y, float coverage, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        if (coverage <= 0.f) return;
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSpriteSize + x) * 4];
        const float a = std::min(coverage, 1.f);
        const float keep = 1.f - a;
        // Colours mix by coverage while alpha adds up. Two layers can take alpha past 255, and the
        // cast to a byte needs a value in range, hence the cap.
        p[0] = static_cast<std::uint8_t>(p[0] * keep + r * a);
        p[1] = static_cast<std::uint8_t>(p[1] * keep + g * a);
        p[2] = static_cast<std::uint8_t>(p[2] * keep + b * a);
        p[3] = static_cast<std::uint8_t>(std::min(255.f, p[3] + 255.f * a));
    };
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            const float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);
            const float d = std::sqrt(dx * dx + dy * dy);
            float sign = 0.f;
            if (d < 10.f) sign = std::clamp(10.f - d, 0.f, 1.f);
            if (dy > 0.f && std::fabs(dx) < dy) {  // within 45 degrees of straight up
                // Three arcs, solid within 5 of their radius and gone at 6: for radius 32, a
                // distance of 37.5 gives 0.5. The outermost reaches 86 from the foot, up to y = 18
                // and about 61 to either side of x = 64, so it stays inside the picture.
                for (const float radius : {32.f, 56.f, 80.f})
                    sign = std::max(sign, std::clamp(6.f - std::fabs(d - radius), 0.f, 1.f));
            }
            put(x, y, sign, 40, 40, 46);
            // The stroke from the upper-left to the lower-right corner.
            const float along = (x + 0.5f - 16.f + y + 0.5f - 16.f) / 2.f;
            // Distance from the diagonal, while `along` runs from 0 at (16, 16) to 96 at (112,
            // 112) and cuts the ends. Pixel (60, 69) lies 9 / 1.41 = 6.36 off, so its coverage is
            // 0.64; within 6 the stroke is solid.
            const float off = std::fabs((x + 0.5f) - (y + 0.5f)) / std::sqrt(2.f);
            if (along > 0.f && along < 96.f) put(x, y, std::clamp(7.f - off, 0.f, 1.f), 210, 40, 40);
        }
    }
    g_sprite->added = true;
    engine::SpriteLibrary::Current().Add(engine::Sprite::FromPixels(
        std::string(WarningPanel::kNoConnectionSprite), kSpriteSize, kSpriteSize, std::move(rgba)));
}

// The flag is kept per world, so the first call in a world where RegisterResources has not run
// draws the picture itself. WarningPanel::ShowNoConnection comes this way.
std::shared_ptr<const engine::Sprite> UiServices::NoConnectionSprite() {
    if (!g_sprite->added) AddNoConnectionSprite();
    return engine::SpriteLibrary::Current().Load(WarningPanel::kNoConnectionSprite);
}

void UiServices::RegisterResources() {
    // A factory the application registered under the same path beforehand is kept.
    if (!engine::Templates::Exists(WarningPanel::kTemplatePath))
        engine::Templates::Register(std::string(WarningPanel::kTemplatePath), &BuildWarningPanel);
    if (!engine::Templates::Exists(ServiceMessage::kTemplatePath))
        engine::Templates::Register(std::string(ServiceMessage::kTemplatePath), &BuildServiceMessage);
    AddNoConnectionSprite();
}

void UiServices::Install() {
    Install(Options{});
}

void UiServices::Install(Options options) {
    RegisterResources();
    // Referenced so that the pause start-up hook is linked in.
    static void (*const kHooks[])() = {&PauseManager::StaticAwake};
    (void)kHooks;
    SM::SceneServices::Handlers handlers;
    handlers.showServiceMessage =
        [](const SM::ServiceMessageRequest& request) -> std::shared_ptr<SM::IServiceMessage> {
        // The message must be shown before it can be placed, since PlaceStrip works on the
        // component that Show returns.
        ServiceMessage& shown = ServiceMessage::Show(request.text);
        PlaceStrip(shown, AnchorIndex(request.anchor), kStripMargin, kStripWidth);
        shown.SetAlligment(request.alignment);
        return std::make_shared<ServiceMessageHandle>();
    };
    handlers.showNoConnection = [] { WarningPanel::ShowNoConnection(); };
    handlers.checkEventSystem = [] { CanvasConstructor::CreateEventSystemIfNotExist(); };
    SM::SceneServices::Install(std::move(handlers));
    // Subscribed before the probe starts below, so that its first change is not missed. Index 1 is
    // the middle of the top row, which makes kNoticeTop a distance downwards.
    if (options.announceReachability)
        InternetProbe::OnReachabilityChanged() += [](bool reachable) {
            // Near the top centre, clear of the menus' panels and bottom rows and of the HUD's top
            // rows.
            PlaceStrip(ServiceMessage::Show(reachable ? kOnlineNotice : kOfflineNotice, kNoticeSeconds), 1,
                       kNoticeTop, kNoticeWidth);
        };
    // Comes last because the settings are moved out of `options` here.
    if (!options.probe.address.empty()) InternetProbe::Start(std::move(options.probe));
}

}  // namespace Korvi
