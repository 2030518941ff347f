/*
 * Shows lobby messages in one reusable warning panel and words the network failures for the
 * player. Show opens a panel or reuses the open one, then lets the registered screen place and
 * colour it. The panel and the screen are held separately per world, because a message can outlive
 * the screen it appeared on; a new screen takes over an open box when it wakes. The two text
 * functions at the end only build strings, which callers pass to Show.
 */
#include "game/menus/LobbyMessages.h"

#include "framework/ui/WarningPanel.h"
#include "game/common/VisibleText.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

// The screen behind a message shows through, a little dimmed: a shaking password panel stays in
// sight.
constexpr float kBackdropAlpha = 0.35f;

struct MessagesState {
    engine::Ref<LobbyMessages> screen;
    engine::Ref<Korvi::WarningPanel> panel;
};
engine::WorldLocal<MessagesState> g_messages;

}  // namespace

void LobbyMessages::Awake() {
    MessagesState& s = g_messages.Get();
    // The newest screen replaces the previous one, and a box still open from before is moved to
    // suit it.
    s.screen = engine::Ref<LobbyMessages>(this);
    if (Korvi::WarningPanel* open = Panel()) Place(*open);
}

void LobbyMessages::OnDestroy() {
    MessagesState& s = g_messages.Get();
    // The next screen may have registered already, so an old one clears the slot only if it still
    // holds it.
    if (s.screen.Get() == this) s.screen = {};
}

void LobbyMessages::Place(Korvi::WarningPanel& panel) const {
    if (panel.is_empty_template) return;
    if (auto* backdrop = panel.gameObject().GetComponent<engine::Image>()) backdrop->color.a = kBackdropAlpha;
    engine::GameObject* box = panel.panel.Get();
    if (!box) return;
    auto& rect = engine::RectTransform::Ensure(*box);
    // Both anchors are the same point, so the size delta set below is the box's actual size rather
    // than an offset from its parent's.
    rect.SetAnchors(_anchor, _anchor);
    // The pivot is the middle of the top edge, so the box grows downwards. With the default anchor
    // and position, its top lies 40 units below the parent's top edge, and the width of 760
    // reaches 380 to each side.
    rect.SetPivot({0.5f, 1.f});
    rect.SetAnchoredPosition(_position);
    // Only the width is imposed; the height keeps its current value.
    rect.SetSizeDelta({_width, rect.SizeDelta().y});
    if (auto* image = box->GetComponent<engine::Image>()) image->color = _color;
    if (engine::Text* text = panel.warning_text.Get()) {
        text->color = _textColor;
        // The best-fit maximum is set along with the font size, so automatic sizing cannot exceed
        // the chosen size.
        text->resizeTextMaxSize = _fontSize;
        text->fontSize = _fontSize;
        if (auto* element = text->gameObject().GetComponent<engine::LayoutElement>())
            element->preferredHeight = element->minHeight = _textHeight;
    }
    if (engine::Button* ok = panel.accept_button.Get())
        if (auto* image = ok->gameObject().GetComponent<engine::Image>()) image->color = _buttonColor;
}

Korvi::WarningPanel* LobbyMessages::Panel() {
    const MessagesState* s = g_messages.TryGet();
    Korvi::WarningPanel* panel = s ? s->panel.Get() : nullptr;
    // A panel can be marked disposed while its reference still resolves, so both are checked
    // before it counts as open.
    return panel && !panel->disposed ? panel : nullptr;
}

void LobbyMessages::HidePanel() {
    Hide();
}

void LobbyMessages::Show(const std::string& text) {
    engine::Log::Warning("lobby: " + text);
    MessagesState& s = g_messages.Get();
    Korvi::WarningPanel* panel = Panel();
    // An open box is reused, so successive messages replace each other instead of stacking up.
    if (!panel) {
        // Beneath the fade screen: a failure met during a scene change is read once it is over.
        panel = &Korvi::WarningPanel::Show(false, true).OnAccept({}, true);
        s.panel = panel;
    }
    panel->SetMessage(text);
    // With no screen registered, the box keeps the panel's own look until one wakes.
    if (const LobbyMessages* screen = s.screen.Get()) screen->Place(*panel);
}

void LobbyMessages::Hide() {
    if (Korvi::WarningPanel* panel = Panel()) panel->HideMessage();
    // Forgets the panel even when none was open, so the next Show starts with a fresh one.
    g_messages.Get().panel = {};
}

// LobbyStatus compares this text with its own outage message to decide whether the open box is its
// to close.
std::string LobbyMessages::Shown() {
    const Korvi::WarningPanel* panel = Panel();
    if (!panel || panel->is_empty_template) return {};
    const engine::Text* label = panel->warning_text.Get();
    return label ? label->GetText() : std::string();
}

std::string DisconnectText(net::DisconnectReason reason) {
    switch (reason) {
        case net::DisconnectReason::ConnectFailed:
            return Tr("Cannot reach the room server: it does not answer. Is it running?");
        case net::DisconnectReason::Refused:
            return Tr("The room server refused the connection: it is full or takes no players now.");
        case net::DisconnectReason::Timeout:
            return Tr("Connection lost: the room server stopped answering.");
        case net::DisconnectReason::Remote:
            return Tr("Connection lost: the room server closed the connection.");
        case net::DisconnectReason::Local:
            // A local disconnect has no failure to explain and falls through to the neutral
            // sentence below.
            break;
    }
    return Tr("Disconnected from the room server.");
}

std::string JoinFailedText(const net::event::JoinFailed& failed, bool creating) {
    using net::msg::ErrorCode;
    // Codes with a clear remedy get their own sentence; the others reach the general text after
    // the switch.
    switch (failed.code) {
        case ErrorCode::WrongPassword:
            return Tr("Wrong password: check it and try again.");
        case ErrorCode::RoomFull:
            return Tr("This room is full: choose another one.");
        case ErrorCode::RoomNotFound:
            return Tr("This room is gone: choose another one.");
        case ErrorCode::RoomClosed:
            return Tr("This room takes no players now.");
        case ErrorCode::NameTaken:
            return Tr("A room with this name exists already: choose another name.");
        case ErrorCode::NoRoomAvailable:
            return Tr("No open room to join: create one.");
        case ErrorCode::ServerFull:
            return Tr(creating ? "The server has no space for another room: try again later."
                               : "The server is full: try again later.");
        case ErrorCode::RateLimited:
            return Tr("Too many requests: wait a moment and try again.");
        default:
            break;
    }
    std::string text = Tr(creating ? "The room could not be created" : "The room could not be joined");
    // The server's own words are added in brackets when there are any: a failed creation with the
    // text "busy" gives "The room could not be created (busy)."
    if (!failed.text.empty()) text += " (" + failed.text + ")";
    return text + ".";
}

}  // namespace game
