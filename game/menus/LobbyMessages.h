#pragma once
// LobbyMessages: the one place the way in (main menu and lobby) tells the player what went wrong:
// a server that cannot be reached or dropped the connection, a refused join or creation, a wrong
// password, a settings file that could not be used. Every screen that can meet a failure holds
// one panel; callers only say Show(text), so the panel behind it can change without them.

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/client/ClientEvents.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class LobbyMessages : public engine::Component {
public:
    // ----- scene fields -----
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _text;

    // Shows `text` on the current screen's panel (replacing what it showed) and logs it. With no
    // panel on screen the text waits for the next one, so that a failure met between scenes (a
    // match dropped by the server) is still read.
    static void Show(const std::string& text);
    // Hides the current panel and drops a waiting text.
    static void Hide();
    // The text on screen, empty while the panel is hidden.
    static std::string Shown();

    // Bound to the panel's close button.
    void HidePanel();

    void Awake() override;
    void OnDestroy() override;

private:
    void Display(const std::string& text);
};

// ----- the failures in plain words -----

// Why the connection to the room server ended or never came up.
std::string DisconnectText(net::DisconnectReason reason);
// A join or a creation the server refused.
std::string JoinFailedText(const net::event::JoinFailed& failed, bool creating);

}  // namespace game
