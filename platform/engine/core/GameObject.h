#pragma once
// GameObject: a named node of the scene graph with a tag, a layer, an active flag, a Transform
// and components. Created with GameObject::Create in the world's active scene.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/scene/Scene.h"

namespace engine {

class Transform;
class World;

class GameObject final : public Object {
public:
    // Creates an active object at the origin, as a root of the current world's active scene.
    // The world owns it; keep a Ref<GameObject> beyond the current call.
    static GameObject* Create(std::string name = "GameObject");

    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    World& GetWorld() const { return *world_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // 0..31; anything else is refused with an error line.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake / OnEnable / OnDisable of the components whose state changes, in hierarchy order.
    void SetActive(bool active);

    Scene GetScene() const;

    // Adds a component; when the object is active its Awake and OnEnable run before this returns.
    template <class T, class... A>
    T& AddComponent(A&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const;

    // Components in the order they were added (Transform first); dead ones are skipped by the
    // typed getters but stay here until the end of the frame.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // First active object with that exact name in the loaded scenes (hierarchy order), or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend void Destroy(GameObject*, float);
    friend void Destroy(Component*, float);
    friend void DontDestroyOnLoad(GameObject*);

    GameObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
    // Recomputes activeInHierarchy for this subtree and runs the resulting callbacks.
    void RefreshActive();

    World* world_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool finalized_ = false;
    int sceneHandle_ = 0;
    std::size_t poolIndex_ = 0;
};

// Destroys an object or component: dead at once (its Refs read null, it gets no more calls),
// its OnDisable and OnDestroy run at the end of the frame. With a delay (scaled seconds), the
// destruction is requested once that much game time has passed.
void Destroy(GameObject* object, float delaySeconds = 0.f);
void Destroy(Component* component, float delaySeconds = 0.f);

// Keeps a root object (and its hierarchy) alive across single scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

#include "platform/engine/core/GameObject.inl"
