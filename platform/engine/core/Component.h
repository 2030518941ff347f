#pragma once
// Component: behaviour attached to a scene object. The world calls the lifecycle hooks below;
// override the ones you need (overrides must be public: the world learns at AddComponent time
// which per-frame hooks a type has, so that objects without them cost nothing per frame).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Routine;
class IEnumerator;
struct RoutineHandle;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // Disabled components get no per-frame calls; Transform is always enabled.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return activeEnabled_; }
    bool HasStarted() const { return started_; }

    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Timed routines owned by this component: they end when it is destroyed or its object is
    // deactivated (disabling the component alone does not stop them).
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::shared_ptr<IEnumerator> routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle hooks, in the order they first run: Awake when the object is first active,
    // OnEnable each time it becomes active and enabled, Start once before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics callbacks (delivered after each physics step).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Which per-frame hooks the concrete type overrides (set by AddComponent).
    enum Hook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kStart = 8 };
    std::uint8_t Hooks() const { return hooks_; }

private:
    friend class GameObject;
    friend class World;

    // Brings the enabled/active state in line with the object's (Awake, OnEnable, OnDisable).
    void Refresh();
    void MarkDestroyed();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeEnabled_ = false;
    bool destroyQueued_ = false;
    bool finalized_ = false;
    std::uint8_t hooks_ = 0;
    int slots_[4] = {-1, -1, -1, -1};  // positions in the world's call lists
};

namespace detail {
// True unless T's hook is the base class's no-op. A hook that cannot be named unambiguously
// (overloaded, static or not public) counts as present: the only cost is a call that does nothing.
#define SANDBOX_ENGINE_HOOK_TEST(Hook)                                         \
    template <class T>                                                         \
    constexpr bool Has##Hook() {                                               \
        if constexpr (requires { &T::Hook; })                                  \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)()>; \
        else                                                                   \
            return true;                                                       \
    }
SANDBOX_ENGINE_HOOK_TEST(Start)
SANDBOX_ENGINE_HOOK_TEST(Update)
SANDBOX_ENGINE_HOOK_TEST(LateUpdate)
SANDBOX_ENGINE_HOOK_TEST(FixedUpdate)
#undef SANDBOX_ENGINE_HOOK_TEST

template <class T>
constexpr std::uint8_t HooksOf() {
    return (HasUpdate<T>() ? Component::kUpdate : 0) | (HasLateUpdate<T>() ? Component::kLateUpdate : 0) |
           (HasFixedUpdate<T>() ? Component::kFixedUpdate : 0) | (HasStart<T>() ? Component::kStart : 0);
}
}  // namespace detail

}  // namespace engine
