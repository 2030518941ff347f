#pragma once
// SceneManager: the current world's scenes. A scene in the build list is a name, a build index
// and a C++ builder that creates its objects (with GameObject::Create, Templates::Instantiate).
//
// Timing (all work happens at the SceneManagement stage of the frame, after late update):
//   - LoadScene (synchronous) completes at the next SceneManagement stage: called during a frame
//     before that stage, it completes later in the same frame; called after it (or from the
//     stage itself), in the next frame. RunPendingLoads completes it at once (start-up path).
//   - LoadSceneAsync never advances in the frame it was requested in. In each later frame its
//     progress goes 0.3, 0.6, 0.9; once at 0.9 with activation allowed, the next stage
//     activates the scene (progress 1, IsDone). Unloads complete one frame after the request.
//
// Activating a Single load:
//   1. every loaded scene except the persistent one has its objects destroyed now: their
//      OnDisable / OnDestroy run (the old active scene is still active meanwhile);
//   2. the new scene becomes active and Time::TimeSinceLevelLoad restarts at 0;
//   3. sceneUnloaded(old) for each old scene (its name still readable), then the old scenes are
//      removed (their Scene handles turn invalid);
//   4. the builder runs: the new objects' Awake / OnEnable see the new scene active;
//   5. activeSceneChanged(previous, new) (previous is already unloaded, so it is invalid), then
//      sceneLoaded(new, Single), then the operation's completion callbacks.
// An Additive load builds the scene beside the others: while its builder runs, new objects go
// to the scene being loaded (it is reported as the active scene for that time only, without an
// event); then sceneLoaded(scene, Additive). Builders create objects one at a time, so an
// object's Awake sees the objects created before it (templates wake with their whole copy).
//
// Objects made persistent with DontDestroyOnLoad live in the persistent scene, which no load
// touches and which is not counted among the loaded scenes below.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/scene/AsyncOperation.h"
#include "platform/engine/scene/GuardedEvent.h"
#include "platform/engine/scene/Scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode : std::uint8_t { Single, Additive };

// Creates the objects of a scene; runs with that scene as the target of new objects. May throw:
// the error is logged and the scene stays loaded with what was built.
using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    // ----- build list -----

    // Adds a scene to the current world's build list; `buildIndex` -1 takes the index after the
    // highest one in use. Returns the index, or -1 with an error line when the name is empty or
    // already listed, the builder is empty, or the index is taken or below -1.
    static int RegisterScene(std::string name, SceneBuilder builder, int buildIndex = -1);
    // Gives a listed scene a new builder, keeping its build index (a placeholder replaced by the
    // real scene); adds it like RegisterScene when it is not listed. Returns the index or -1.
    static int ReplaceScene(std::string name, SceneBuilder builder, int buildIndex = -1);
    // Number of scenes in the build list (indices may have gaps).
    static int SceneCountInBuildSettings();
    // Build index of a listed scene, or -1.
    static int BuildIndexOf(std::string_view name);
    // Name of the scene at a build index, or "".
    static std::string BuildSceneName(int buildIndex);

    // ----- loading -----

    // Requests a synchronous load (see the timing above). Returns the scene being loaded (valid
    // but not loaded until it completes), or an invalid scene with an error line when the name
    // or index is not in the build list.
    static Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Requests an asynchronous load. Null with an error line when the scene is not in the build
    // list. The operation is shared: the manager keeps it until it completes.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Requests the unloading of a loaded scene: its objects are destroyed (callbacks run), then
    // sceneUnloaded; when it was active, the first remaining loaded scene becomes active (with
    // activeSceneChanged). Null with an error line for an invalid, not yet loaded or persistent
    // scene. Asking again for a scene already being unloaded returns the same operation.
    // Unloading the last loaded scene leaves no active scene until one is loaded or created.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    // Completes the pending synchronous loads now, in request order, as the stage would. For
    // start-up and tools, outside any frame: the objects being replaced are freed at once, so it
    // must never run from a component callback (ignored with a warning inside the stage).
    static void RunPendingLoads();

    // Creates an empty loaded scene at once (not in the build list, build index -1). Invalid
    // with an error line when the name is empty or a loaded or loading scene has it. Becomes
    // active only when no scene is active.
    static Scene CreateScene(std::string name);

    // ----- queries -----

    static Scene GetActiveScene();
    // Makes a loaded, non-persistent scene active (restarting the time since level load) and
    // raises activeSceneChanged; false with an error line otherwise.
    static bool SetActiveScene(Scene scene);
    // First loaded scene with that exact name, else the first one being loaded; invalid if none.
    static Scene GetSceneByName(std::string_view name);
    // First loaded scene made from that build index; invalid if none.
    static Scene GetSceneByBuildIndex(int buildIndex);
    // Loaded scenes (the persistent one excluded), in creation order: 0 <= index < SceneCount().
    static Scene GetSceneAt(int index);
    static int SceneCount();

    // Moves a root object (with its hierarchy) to another loaded scene; false with an error line
    // for a destroyed or non-root object or an invalid, unloaded or persistent scene.
    static bool MoveGameObjectToScene(GameObject* object, Scene scene);

    // ----- events (main thread; a failing subscriber is logged and the others still run) -----

    // (previous active scene, new active scene).
    static GuardedEvent<Scene, Scene>& ActiveSceneChanged();
    static GuardedEvent<Scene, LoadSceneMode>& SceneLoaded();
    static GuardedEvent<Scene>& SceneUnloaded();
};

// Registers a build-list scene for every world at static-initialisation time. The index is
// explicit so that the build order does not depend on the order of static initialisation:
//   static engine::SceneRegistrar init(0, "InitScene", [] { ... });
// Refused with an error line after the first world used its build list; a duplicate index or
// name is reported by each world and the first one copied is kept.
class SceneRegistrar {
public:
    SceneRegistrar(int buildIndex, std::string name, SceneBuilder builder);
};

}  // namespace engine
