/*
 * Turns each formatted message into up to two objects made from templates: the short-lived line,
 * which takes the place of the previous one, and an entry in the large panel. Make builds both and
 * returns null when a parent, path or template is missing, so one can fail without stopping the
 * other. After an entry is added, the panel is trimmed to its limit.
 */
#include "game/social/CreaterMessageObject.h"

#include "game/social/ChatObject.h"
#include "game/social/ChatText.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"

namespace game {

ChatObject* CreaterMessageObject::Make(const std::string& path, engine::GameObject* parent,
                                       const std::string& message) {
    if (!parent || path.empty()) return nullptr;
    engine::GameObject* line = engine::Templates::Instantiate(path, &parent->transform());
    if (!line) {
        engine::Log::Error("CreaterMessageObject: no chat line template '" + path + "'");
        return nullptr;
    }
    ChatObject* chat = line->GetComponent<ChatObject>();
    if (chat) chat->SetText(message);
    return chat;
}

void CreaterMessageObject::CreateObject(const std::string& message) {
    // The handle reads null once the line removed itself: only a live line is destroyed.
    if (ChatObject* shown = _smallChat.Get()) engine::Destroy(&shown->gameObject());
    // A failed Make stores null here, so the next message finds nothing to destroy.
    _smallChat = Make(_chatObject, _parentChat.Get(), message);

    engine::GameObject* big = _parentBigChat.Get();
    if (!Make(_bigChatObject, big, message) || !big) return;
    // Entries marked for destruction this frame still count as children until the frame ends.
    engine::Transform& content = big->transform();
    int alive = 0;
    for (int i = 0; i < content.ChildCount(); ++i)
        if (engine::Transform* child = content.GetChild(i); child && child->gameObject().IsAlive()) ++alive;
    // Goes from the first child on and destroys until 100 live entries remain. The index moves on
    // after a destroy because the child keeps its place until the frame ends. Two messages in one
    // frame on a full panel: the first destroys child 0; the second finds 102 children, 101 of
    // them alive, skips child 0 and destroys child 1.
    for (int i = 0; i < content.ChildCount() && alive > static_cast<int>(chat::kMaxHistory); ++i) {
        engine::GameObject& entry = content.GetChild(i)->gameObject();
        if (!entry.IsAlive()) continue;
        engine::Destroy(&entry);
        --alive;
    }
}

}  // namespace game
