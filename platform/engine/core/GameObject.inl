#pragma once
// Template members of GameObject and Component (included at the end of GameObject.h).

#include "platform/engine/core/Transform.h"

namespace engine {

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T& result = *component;
    Attach(std::move(component), detail::HooksOf<T>());
    return result;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_->ChildCount(); ++i) {
        if (T* t = transform_->GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (int i = 0; i < transform_->ChildCount(); ++i) {
        transform_->GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy_) continue;
        if (T* found = o.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInParent(std::vector<T*>& out, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy_) continue;
        o.GetComponents<T>(out);
    }
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "platform/engine/core/World.h"

namespace engine {

// Every live component of type T on objects of the loaded scenes (and the persistent scene);
// only those on active objects unless includeInactive.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    CurrentWorld().ForEachObject([&](const GameObject& o) {
        if (!o.IsAlive() || (!includeInactive && !o.ActiveInHierarchy())) return;
        o.GetComponents<T>(found);
    });
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    CurrentWorld().ForEachObject([&](const GameObject& o) {
        if (found || !o.IsAlive() || (!includeInactive && !o.ActiveInHierarchy())) return;
        found = o.GetComponent<T>();
    });
    return found;
}

}  // namespace engine
