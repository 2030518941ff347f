// The chat and the player list on the HUD: the chat button with its two pictures, the large chat
// panel (history, text field) that slides in from the left, the send button, the short-lived line
// above the health, the "Players" button and the player-list panel; the line and row templates;
// and the chat and player-list managers on a map's match-manager object.
//
// The left column, bottom up: the stick, the health line, the short-lived line (kSmallChat*), the
// large chat panel (kBigChat*), then the chat and players buttons under the top row.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/social/ChatButton.h"
#include "game/social/ChatManager.h"
#include "game/social/ChatObject.h"
#include "game/social/ChatText.h"
#include "game/social/CreaterMessageObject.h"
#include "game/social/GameInputChat.h"
#include "game/social/MuteToggle.h"
#include "game/social/PlayerListPanel.h"
#include "game/social/PlayersPanelManager.h"
#include "game/social/StatisticPlayerPanel.h"
#include "game/ui/DefaultMovePanel.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

using engine::Vector2;

constexpr const char* kChatLine = "ChatLine";
constexpr const char* kBigChatLine = "BigChatLine";
constexpr const char* kPlayerListRow = "PlayerListRow";

// Scene view ids of the chat and the player-list managers on every map (see MapKit.h for the
// others).
constexpr std::int32_t kChatViewId = 4;
constexpr std::int32_t kPlayersPanelViewId = 5;

// Canvas units, from the bottom left of the HUD.
constexpr Vector2 kSmallChatCentre{200.f, 352.f};
constexpr Vector2 kSmallChatSize{360.f, 56.f};
constexpr Vector2 kBigChatCentre{200.f, 474.f};
constexpr Vector2 kBigChatSize{360.f, 180.f};
constexpr float kFieldHeight = 34.f;
constexpr float kInset = 6.f;
constexpr Vector2 kSendSize{90.f, kFieldHeight};

constexpr int kPictureSize = 64;

constexpr ui::TextStyle kHudText = ui::TextStyle{}.Outlined();
constexpr ui::ButtonStyle kButton{ui::palette::kHudButton, kHudText};

// The chat button's pictures, white on clear: a speech bubble (open the chat) and a cross (close
// it). Coverage is computed per pixel with a one-pixel soft edge.
std::shared_ptr<const engine::Sprite> Picture(bool cross) {
    const int n = kPictureSize;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4), 0);
    auto coverage = [cross](float x, float y) {
        if (cross) {
            // Two bars along the diagonals, 7 px wide, inside a 40 px square.
            const float u = x - 32.f;
            const float v = y - 32.f;
            if (std::fabs(u) > 20.f || std::fabs(v) > 20.f) return 0.f;
            const float d = std::min(std::fabs(u - v), std::fabs(u + v)) / std::sqrt(2.f);
            return std::clamp(4.5f - d, 0.f, 1.f);
        }
        // An ellipse with a tail at its lower left, and three dots cut out of it.
        const float ex = (x - 32.f) / 27.f;
        const float ey = (y - 28.f) / 19.f;
        float inside = std::clamp((1.f - std::sqrt(ex * ex + ey * ey)) * 20.f, 0.f, 1.f);
        // The tail: a triangle from (14, 40) and (28, 44) down to (10, 58).
        const bool tail =
            y >= 38.f && y <= 58.f && x >= 10.f + (58.f - y) * 0.2f && x <= 10.f + (58.f - y) * 0.9f;
        if (tail) inside = 1.f;
        for (float dot : {20.f, 32.f, 44.f}) {
            const float d = std::sqrt((x - dot) * (x - dot) + (y - 28.f) * (y - 28.f));
            if (d < 4.5f) inside = std::min(inside, std::clamp(d - 3.5f, 0.f, 1.f));
        }
        return inside;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float a = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    return engine::Sprite::FromPixels(cross ? "ChatClose" : "ChatOpen", n, n, std::move(rgba));
}

engine::Text& LineText(engine::GameObject& o, int size, engine::TextAnchor alignment) {
    // Lines arrive formatted and escaped: the only tags in them are the chat's own colours.
    engine::Text& text = ui::AddText(o, "", kHudText.Size(size).Align(alignment));
    text.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    return text;
}

// The short-lived line: fills its area, shrinks long lines to fit, removes itself after 5 s.
void BuildChatLine(engine::GameObject& root) {
    engine::RectTransform::Ensure(root).SetAnchors({0.f, 0.f}, {1.f, 1.f});
    engine::RectTransform::Ensure(root).SetSizeDelta({0.f, 0.f});
    engine::Text& text = LineText(root, 18, engine::TextAnchor::LowerLeft);
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 11;
    text.resizeTextMaxSize = 18;
    auto& line = root.AddComponent<ChatObject>();
    line._chatText = &text;
    line._isAutoDestroy = true;
}

// A large-panel entry: as high as its wrapped text, kept for the match.
void BuildBigChatLine(engine::GameObject& root) {
    engine::RectTransform::Ensure(root);
    auto& line = root.AddComponent<ChatObject>();
    line._chatText = &LineText(root, 15, engine::TextAnchor::UpperLeft);
}

// One player-list row: nickname, kills, deaths and the voice's mute switch.
void BuildPlayerListRow(engine::GameObject& root) {
    constexpr float kRowHeight = 34.f;
    engine::RectTransform::Ensure(root).SetSizeDelta({430.f, kRowHeight});
    ui::AddImage(root, ui::palette::kScoreRow, false);
    root.AddComponent<engine::LayoutElement>().preferredHeight = kRowHeight;
    auto& row = root.AddComponent<StatisticPlayerPanel>();
    // Nicknames are shown as typed.
    const auto cell = [&root](const char* name, float left, float right, engine::TextAnchor alignment) {
        return &ui::AddText(ui::Span(root, name, {left, 0.f}, {right, 1.f}), "",
                            ui::TextStyle{.alignment = alignment, .richText = false}.Outlined());
    };
    row._nameText = cell("Name", 0.02f, 0.5f, engine::TextAnchor::MiddleLeft);
    row._killText = cell("Kills", 0.5f, 0.64f, engine::TextAnchor::MiddleCenter);
    row._deadText = cell("Deaths", 0.64f, 0.78f, engine::TextAnchor::MiddleCenter);

    engine::GameObject& mute = ui::Span(root, "Mute", {0.8f, 0.12f}, {0.98f, 0.88f});
    ui::AddImage(mute, ui::palette::kHudButton);
    auto& toggle = mute.AddComponent<engine::Toggle>();
    // The box reads as a switch whether it is on or off; the mark fills it while muted.
    engine::GameObject& box = ui::Place(mute, "Box", {0.f, 0.5f}, {14.f, 0.f}, {16.f, 16.f});
    ui::AddImage(box, ui::palette::kTextEdge, false);
    engine::GameObject& check = ui::Place(box, "Checkmark", {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    toggle.graphic = &ui::AddImage(check, ui::palette::kMark, false);
    engine::GameObject& caption = ui::Span(mute, "Caption", {0.f, 0.f}, {1.f, 1.f});
    engine::RectTransform::Ensure(caption).SetOffsetMin({24.f, 0.f});
    ui::AddText(caption, "Mute", kHudText.Size(15));
    auto& muteToggle = mute.AddComponent<MuteToggle>();
    muteToggle._myToogle = &toggle;
    row._toggle = &muteToggle;
}

void RegisterSocialTemplates() {
    if (!engine::Templates::Exists(kChatLine)) engine::Templates::Register(kChatLine, BuildChatLine);
    if (!engine::Templates::Exists(kBigChatLine)) engine::Templates::Register(kBigChatLine, BuildBigChatLine);
    if (!engine::Templates::Exists(kPlayerListRow))
        engine::Templates::Register(kPlayerListRow, BuildPlayerListRow);
}

}  // namespace

void BuildChatHud(engine::GameObject& root, GuiManager& gui) {
    RegisterSocialTemplates();

    engine::GameObject& small = ui::Place(root, "SmallChat", {0.f, 0.f}, kSmallChatCentre, kSmallChatSize);

    engine::GameObject& parent =
        ui::Place(root, "BigChatPanelParent", {0.f, 0.f}, kBigChatCentre, kBigChatSize);
    engine::GameObject& big = ui::Cover(parent, "BigChatPanel", ui::palette::kDim);
    // Slides in from beyond the left edge.
    DefaultMovePanel& slide = ui::Slide(big, {0.f, 0.f}, {-kBigChatSize.x - 40.f, 0.f}, 0.35f, 0.2f);
    engine::GameObject& history = ui::Stretch(big, "History");
    engine::RectTransform::Ensure(history).SetOffsetMin({kInset, kFieldHeight + 2.f * kInset});
    engine::RectTransform::Ensure(history).SetOffsetMax({-kInset, -kInset});
    ui::AddImage(history, ui::palette::kClear, false);
    history.AddComponent<engine::Mask>().showMaskGraphic = false;
    // The newest entry at the bottom; older ones move up and out of sight.
    engine::GameObject& content = ui::Column(history, "Content", {0.f, 0.f}, {0.f, 0.f}, 2.f);
    content.GetComponent<engine::VerticalLayoutGroup>()->childAlignment = engine::TextAnchor::LowerLeft;

    const float fieldWidth = kBigChatSize.x - kSendSize.x - 3.f * kInset;
    engine::InputField& field = ui::PlaceInputField(
        big, "ChatInput", "Type a message", {0.f, 0.f},
        {kInset + fieldWidth * 0.5f, kInset + kFieldHeight * 0.5f}, {fieldWidth, kFieldHeight},
        {ui::palette::kMenuField,
         kHudText.Size(16).Align(engine::TextAnchor::MiddleLeft),
         ui::palette::kMenuMuted,
         static_cast<int>(chat::kMaxLineChars),
         {fieldWidth - 12.f, kFieldHeight}});
    big.SetActive(false);

    // Over the panel's lower right corner, shown while the chat is open.
    const Vector2 sendAt{kBigChatCentre.x + kBigChatSize.x * 0.5f - kInset - kSendSize.x * 0.5f,
                         kBigChatCentre.y - kBigChatSize.y * 0.5f + kInset + kFieldHeight * 0.5f};
    engine::Button& send =
        ui::PlaceButton(root, "SendMessageButton", "Send", {0.f, 0.f}, sendAt, kSendSize, kButton);
    send.gameObject().SetActive(false);

    engine::GameObject& chatButtonObject =
        ui::Panel(root, "ChatButton", {0.f, 1.f}, {70, -120}, {100, 60}, ui::palette::kHudButton);
    auto& button = chatButtonObject.AddComponent<engine::Button>();
    auto& chatButton = chatButtonObject.AddComponent<ChatButton>();
    chatButton._chatButton = &button;
    engine::GameObject& icon = ui::Place(chatButtonObject, "Icon", {0.5f, 0.5f}, {0, 0}, {44, 44});
    engine::Image& picture = ui::AddImage(icon, ui::palette::kWhite, false);
    picture.preserveAspect = true;
    gui._showChatSpriteButton = Picture(false);
    gui._hideChatSprite = Picture(true);
    picture.sprite = gui._showChatSpriteButton;

    auto& lines = root.AddComponent<CreaterMessageObject>();
    lines._parentChat = &small;
    lines._parentBigChat = &content;
    lines._chatObject = kChatLine;
    lines._bigChatObject = kBigChatLine;

    auto& input = root.AddComponent<GameInputChat>();
    input._inputChat = &field;
    input._sendButton = &send;
    input._chatButton = &chatButton;

    gui._bigChatPanelParent = &parent;
    gui._bigChatPanel = &big;
    gui._bigChatSlide = &slide;
    gui._chatButton = &chatButton;
    gui._chatButtonImage = &picture;
    gui._smallChat = &small;
    gui._sendMessageButton = &send.gameObject();
    gui._createrMessageObject = &lines;
}

void BuildPlayerList(engine::GameObject& root, GuiManager& gui, Vector2 centre) {
    RegisterSocialTemplates();
    constexpr ui::TextStyle kTitle = kHudText.Size(24);
    engine::GameObject& panel =
        ui::Panel(root, "PlayerListPanel", {0.5f, 0.5f}, centre, {470, 420}, ui::palette::kDim);
    ui::Title(panel, "Players", {360.f, 40.f}, kTitle);
    engine::GameObject& header = ui::Place(panel, "Header", {0.5f, 1.f}, {0, -64}, {430, 28});
    struct Heading {
        const char* text;
        float left;
        float right;
    };
    // The same fractions of the width as the rows' cells.
    const Heading headings[] = {
        {"Player", 0.02f, 0.5f}, {"Kills", 0.5f, 0.64f}, {"Deaths", 0.64f, 0.78f}, {"Voice", 0.8f, 0.98f}};
    for (const Heading& h : headings)
        ui::AddText(ui::Span(header, h.text, {h.left, 0.f}, {h.right, 1.f}), h.text,
                    kHudText.Align(h.left == 0.02f ? engine::TextAnchor::MiddleLeft
                                                   : engine::TextAnchor::MiddleCenter));
    engine::GameObject& rows = ui::Column(panel, "Content", {20.f, 64.f}, {-20.f, -82.f}, 4.f);

    auto& list = root.AddComponent<PlayerListPanel>();
    list._obj = &panel;
    list._parentPanel = &rows;
    list._panelPrefab = kPlayerListRow;
    list._chatInput = root.GetComponent<GameInputChat>();

    ui::PlaceButton(panel, "Close", "Close", {0.5f, 0.f}, {0, 34}, {160, 44}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&PlayerListPanel::HidePanel>(&list));
    panel.SetActive(false);

    engine::Button& opener =
        ui::PlaceButton(root, "PlayersButton", "Players", {0.f, 1.f}, {180, -120}, {100, 60}, kButton);
    opener.onClick.Add([list = engine::Ref<PlayerListPanel>(list)] {
        if (!list) return;
        if (list->IsShown()) {
            list->HidePanel();
        } else {
            list->ShowPanel();
        }
    });

    gui._statisticPlayerPanel = &list;
    gui._panels.push_back(&panel);
}

void AttachSocialServices(engine::GameObject& managerObject) {
    ChatManager::RegisterRemoteCalls();
    PlayersPanelManager::RegisterRemoteCalls();

    engine::GameObject* chat = engine::GameObject::Create("ChatManager");
    chat->transform().SetParent(&managerObject.transform(), false);
    chat->AddComponent<net::NetworkView>(kChatViewId);
    chat->AddComponent<ChatManager>();

    engine::GameObject* panels = engine::GameObject::Create("PlayersPanelManager");
    panels->transform().SetParent(&managerObject.transform(), false);
    panels->AddComponent<net::NetworkView>(kPlayersPanelViewId);
    panels->AddComponent<PlayersPanelManager>();
}

}  // namespace game::content
