#pragma once
// World: one running application (scenes, time, input, physics, UI, audio, settings, network
// client and every piece of per-world state). A thread runs one world at a time: make it
// current with WorldScope. World::Tick runs one frame in the fixed order below.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

class GameObject;
class Component;
class Transform;
struct SceneData;

// Points in the frame where subsystems (physics, network, renderer, routines, tweens, scene
// manager) plug in. In frame order.
enum class FrameStage : std::uint8_t {
    Input,             // 1. after platform events and input: network receive and dispatch
    PhysicsStepBegin,  // 4. per physics step, after FixedUpdate: routines waiting for a step
    PhysicsSimulate,   // 4. the simulation itself
    PhysicsCallbacks,  // 4. trigger and contact callbacks
    Routines,          // 6. routines resumed (next frame, delays)
    Tweens,            // 6. tweens
    SceneManagement,   // 8. async loads, activation, unloads
    NetworkSend,       // 9. streams at the send rate
    Render,            // 10. world, canvases, debug overlay
    EndOfFrame,        // 11. end-of-frame routines
    Count
};

struct WorldConfig {
    std::string name = "world";
    // Where the settings store and other persistent files live; empty = the platform default.
    std::filesystem::path persistentDataPath;
    // Root of data resources; empty = the resources folder of the build.
    std::filesystem::path resourcesPath;
    // Open the key-value store under persistentDataPath (tests may keep it in memory).
    bool persistentSettings = true;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world current on this thread, or null.
    static World* Current();

    const WorldConfig& Config() const { return config_; }
    WorldLocalStorage& Locals() { return locals_; }

    // Runs one frame with the given unscaled delta in seconds. Makes this world current for
    // the duration of the call.
    void Tick(float unscaledDeltaSeconds);

    // Registers a callback at a frame stage; lower `order` runs first, equal orders in
    // registration order. Returns an id for RemoveStageHook.
    int AddStageHook(FrameStage stage, std::function<void()> fn, int order = 0);
    void RemoveStageHook(int id);

    // Called at stage 1 with the frame's unscaled delta, before the Input stage hooks (the
    // input system latches the frame's state here).
    void AddBeginFrame(std::function<void(float)> fn);

    // Queues a call for stage 3 of the next frame. Thread-safe: the one lock of the frame.
    void PostNextFrame(std::function<void()> fn);

    // Platform events, delivered to every active and enabled component at stage 1 of the next
    // frame (and to the listeners below). Thread-safe.
    void PostApplicationPause(bool paused);
    void PostApplicationFocus(bool focused);
    void PostApplicationQuit();
    bool QuitRequested() const { return quitRequested_; }
    bool Paused() const { return paused_; }
    bool Focused() const { return focused_; }
    Event<bool> applicationPause;
    Event<bool> applicationFocus;
    Event<> applicationQuit;

    // Every object of the world (loaded scenes and the persistent scene), in creation order of
    // their pool slots; for lookups by the scene manager and tools.
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : objects_)
            f(*o);
    }
    std::size_t ObjectCount() const { return objects_.size(); }

    // Scenes (the scene manager builds on these).
    int CreateSceneData(std::string name, int buildIndex);
    SceneData* FindScene(int handle);
    const std::vector<std::unique_ptr<SceneData>>& Scenes() const { return scenes_; }
    int ActiveSceneHandle() const { return activeScene_; }
    void SetActiveSceneHandle(int handle) { activeScene_ = handle; }
    int PersistentSceneHandle() const { return persistentScene_; }
    // Destroys every root of the scene now (callbacks run), then removes the scene.
    void DestroySceneNow(int handle);

    // Moves a root object (and its hierarchy) to another scene, as the last root there.
    void MoveToScene(GameObject* root, int sceneHandle);
    // Game time in seconds (for delayed destruction).
    double CurrentGameTime() const;

    // Runs the end-of-frame destruction at once (used by scene activation so that the old
    // scene's objects are gone before the new scene's are created).
    void FlushDestroyed();

    // The transforms that changed since the last call (placement, parent, layer of the object, or
    // destroyed), each once; a change concerns the transform's whole subtree. For the physics
    // layer, which then looks only below these instead of at every collider.
    void TakeChangedTransforms(std::vector<Transform*>& out);
    bool HasChangedTransforms() const { return !changedTransforms_.empty(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(GameObject*, float);
    friend void Destroy(Component*, float);
    friend void DontDestroyOnLoad(GameObject*);

    struct CallList {
        std::vector<Component*> items;
        std::size_t holes = 0;
        int walking = 0;
    };
    enum ListId { kStartList = 0, kUpdateList = 1, kLateList = 2, kFixedList = 3 };

    GameObject* NewObject(std::string name);
    void DetachRoot(GameObject* o);
    void AttachRoot(GameObject* o, int sceneHandle);
    void SetSceneRecursive(GameObject* o, int sceneHandle);
    void ListAdd(ListId list, Component* c);
    void ListRemove(ListId list, Component* c);
    void Compact(ListId list);
    template <class F>
    void Walk(ListId list, F&& call);
    void EnterLists(Component* c);
    void LeaveLists(Component* c);
    void MarkStarted(Component* c);

    void QueueDestroy(GameObject* o);
    void QueueDestroy(Component* c);
    void ProcessDelayedDestroys();
    void FinalizeObject(GameObject* root, std::vector<std::unique_ptr<GameObject>>& graveyard);
    void RunStage(FrameStage stage);
    void DeliverPlatformEvents();
    void DestroyEverything();

    void NoteTransform(Transform* t);
    void UnnoteTransform(Transform* t);

    WorldConfig config_;
    WorldLocalStorage locals_;
    std::vector<Transform*> changedTransforms_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<SceneData>> scenes_;
    int nextSceneHandle_ = 1;
    int activeScene_ = 0;
    int persistentScene_ = 0;

    CallList lists_[4];

    struct DestroyEntry {
        GameObject* object = nullptr;
        Component* component = nullptr;
    };
    std::vector<DestroyEntry> destroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayed_;

    struct Hook {
        int id;
        int order;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_[static_cast<int>(FrameStage::Count)];
    int nextHookId_ = 1;

    std::vector<std::function<void(float)>> beginFrame_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> nextFrame_;
    struct PlatformEvent {
        int kind;  // 0 pause, 1 focus, 2 quit
        bool value;
    };
    std::vector<PlatformEvent> platformEvents_;

    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool destroying_ = false;
};

// Makes a world current on this thread for the scope's lifetime; restores the previous one.
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
    WorldLocalStorage::Scope locals_;
};

// The world current on this thread; aborts with a message when there is none.
World& CurrentWorld();

// Internal scene record (the public face is engine::Scene).
struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    bool persistent = false;
    std::vector<GameObject*> roots;
};

}  // namespace engine
