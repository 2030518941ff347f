#pragma once
// CreaterMessageObject: makes the chat's lines on the HUD. Each line replaces the short-lived line
// over the game view and is added to the large chat panel, which keeps the last kMaxHistory of
// the match (the oldest go first).

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class ChatObject;

class CreaterMessageObject : public engine::Component {
public:
    engine::Ref<engine::GameObject> _parentChat;     // holds the short-lived line
    engine::Ref<engine::GameObject> _parentBigChat;  // the large panel's content
    std::string _chatObject;                         // template of the short-lived line
    std::string _bigChatObject;                      // template of a large-panel entry
    engine::Ref<ChatObject> _smallChat;              // the short-lived line now shown, if any

    // Shows a formatted line (see ChatText.h): destroys the short-lived line still shown, makes a
    // new one and a large-panel entry. A missing parent or template leaves that part out.
    void CreateObject(const std::string& message);

private:
    ChatObject* Make(const std::string& path, engine::GameObject* parent, const std::string& message);
};

}  // namespace game
