/*
 * Searches a hierarchy by name through direct recursion over child transforms. Walk does the
 * search, and Find and FindHud choose its root.
 */
#include "game/common/FindObject.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"

namespace game {
namespace {

engine::GameObject* Walk(engine::Transform& t, std::string_view name) {
    if (t.gameObject().Name() == name) return &t.gameObject();
    // A child's whole subtree is searched before its next sibling, so a deep match can win over a
    // shallower one.
    for (int i = 0; i < t.ChildCount(); ++i)
        if (engine::GameObject* found = Walk(*t.GetChild(i), name)) return found;
    return nullptr;
}

}  // namespace

engine::GameObject* FindObject::Find(engine::GameObject* parent, std::string_view name) {
    return parent ? Walk(parent->transform(), name) : nullptr;
}

engine::GameObject* FindObject::FindHud(std::string_view name) {
    return Find(engine::GameObject::FindWithTag("PlayerCanvas"), name);
}

}  // namespace game
