#pragma once
// LobbyMessages: the one place the way in (main menu and lobby) tells the player what went wrong:
// a server that cannot be reached or dropped the connection, a refused join or creation, a wrong
// password, a settings file that could not be used. Callers only say Show(text).

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/net/client/ClientEvents.h"

namespace Korvi {
class WarningPanel;
}

namespace game {

// The message box is the framework's warning panel (on the service canvas, so a text said
// between scenes stays until it is read); each screen holds a LobbyMessages that says where on
// that screen the box goes and how it looks, clear of what the player needs while it shows.
class LobbyMessages : public engine::Component {
public:
    // ----- scene fields: the box's place (canvas units from `_anchor`; `_position` is the
    // middle of its top strip) and colours -----
    engine::Vector2 _anchor{0.5f, 1.f};
    engine::Vector2 _position{0.f, -40.f};
    float _width = 760.f;
    float _textHeight = 60.f;
    int _fontSize = 22;
    engine::Color _color{0.8f, 0.2f, 0.2f, 1.f};
    engine::Color _textColor{1.f, 1.f, 1.f, 1.f};
    engine::Color _buttonColor{0.2f, 0.2f, 0.25f, 1.f};

    // Shows `text` in the message box (replacing what it showed) and logs it.
    static void Show(const std::string& text);
    // Closes the message box.
    static void Hide();
    // The text on screen, empty while no message box is open.
    static std::string Shown();
    // The open message box, or null.
    static Korvi::WarningPanel* Panel();

    // Closes the message box (bound to buttons of the screen).
    void HidePanel();

    void Awake() override;
    void OnDestroy() override;

private:
    void Place(Korvi::WarningPanel& panel) const;
};

// ----- the failures in plain words -----

// Why the connection to the room server ended or never came up.
std::string DisconnectText(net::DisconnectReason reason);
// A join or a creation the server refused.
std::string JoinFailedText(const net::event::JoinFailed& failed, bool creating);

}  // namespace game
