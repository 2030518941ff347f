/*
 * Keeps the build list of scenes and carries out scene loads and unloads for the current world.
 * The load and unload calls check their arguments and queue a Request; a load also creates its
 * scene record at once, so the returned Scene can be used before the scene is built. ProcessStage
 * works through the queue at the SceneManagement stage: synchronous loads, then unloads, then
 * asynchronous loads, which take several frames and need permission to activate. ActivateLoad and
 * ActivateUnload then destroy objects, switch the active scene, raise events and finish operations
 * in a fixed order. The shared data lives in g_state.
 */
#include "platform/engine/scene/SceneManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/StaticRegistry.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace detail {
// The scene manager's side of AsyncOperation.
struct AsyncOperationDriver {
    // AsyncOperation names this struct as a friend, so progress and completion can be set from
    // here while holders of the operation can only read them.
    static void SetProgress(AsyncOperation& op, float progress) { op.SetProgress(progress); }
    static void Finish(AsyncOperation& op) { op.Finish(); }
};
}  // namespace detail

namespace {

using Driver = detail::AsyncOperationDriver;

// Frames an asynchronous load spends loading before it can be activated, and the progress at
// which it waits for activation.
constexpr int kAsyncLoadSteps = 3;
constexpr float kActivationHold = 0.9f;

struct BuildEntry {
    int index = -1;
    std::string name;
    SceneBuilder builder;
};

StaticRegistry<BuildEntry>& StaticScenes() {
    // Registrars can run during static initialisation, whose order across source files is not
    // fixed. A function-local static exists from its first use, whichever registrar comes first.
    static StaticRegistry<BuildEntry> registry;
    return registry;
}

struct Request {
    std::uint64_t seq = 0;
    AsyncOperation::Kind kind = AsyncOperation::Kind::Load;
    int scene = 0;  // handle of the scene record
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    // Unloads leave this false, so code that looks for synchronous loads has to test the kind as
    // well.
    bool async = false;
    long long frame = 0;  // the manager's frame number when requested
    int step = 0;         // loading steps done (async loads)
    // A copy taken when the load is requested; a later ReplaceScene does not change loads that are
    // already queued.
    SceneBuilder builder;
    std::shared_ptr<AsyncOperation> op;  // null for synchronous loads
};

struct SceneManagerState {
    SceneManagerState();
    ~SceneManagerState();
    SceneManagerState(const SceneManagerState&) = delete;
    SceneManagerState& operator=(const SceneManagerState&) = delete;

    // Stays null when this state does not belong to a current world; StateFor then refuses the
    // calls that need one.
    World* world = nullptr;
    int hookId = 0;
    // Counts frames from their very start, so that a request made in any stage of a frame
    // (including the input stage, before the frame counter moves) waits for the next frame.
    std::shared_ptr<long long> frame = std::make_shared<long long>(0);
    std::vector<BuildEntry> build;  // sorted by index
    std::vector<Request> requests;  // in request order
    std::vector<int> unloading;     // scenes whose removal is under way
    // Requests are referred to by sequence number because callbacks can grow or shrink the queue,
    // which would invalidate pointers and positions.
    std::uint64_t nextSeq = 1;
    bool processing = false;

    GuardedEvent<Scene, Scene> activeSceneChanged{"activeSceneChanged"};
    GuardedEvent<Scene, LoadSceneMode> sceneLoaded{"sceneLoaded"};
    GuardedEvent<Scene> sceneUnloaded{"sceneUnloaded"};
};

WorldLocal<SceneManagerState> g_state;

void ProcessStage(bool synchronousOnly);

SceneManagerState::SceneManagerState() {
    std::vector<BuildEntry> entries = StaticScenes().Freeze();
    // Sorting by index and then name makes the outcome of a clash independent of registration
    // order: of "B" and "A", both with index 1, "A" is kept and "B" is left out.
    std::sort(entries.begin(), entries.end(), [](const BuildEntry& a, const BuildEntry& b) {
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    for (BuildEntry& e : entries) {
        const bool clash = std::any_of(build.begin(), build.end(), [&](const BuildEntry& b) {
            return b.index == e.index || b.name == e.name;
        });
        if (clash) {
            Log::Error("SceneManager: build-list scene '" + e.name + "' (index " + std::to_string(e.index) +
                       ") clashes with an earlier one in name or index; it is left out");
            continue;
        }
        // Appending in sorted order keeps the list ordered by index, which RegisterScene relies
        // on.
        build.push_back(std::move(e));
    }
    // Only hook into a world whose locals these are (a bare storage scope has no frame).
    World* current = World::Current();
    if (current && &current->Locals() == WorldLocalStorage::Current()) {
        world = current;
        hookId = world->AddStageHook(FrameStage::SceneManagement, [] { ProcessStage(false); });
        // The destructor removes only the stage hook. The begin-frame callback therefore holds the
        // counter weakly and does nothing once this state is gone.
        std::weak_ptr<long long> counter = frame;
        world->AddBeginFrame([counter](float) {
            if (auto f = counter.lock()) ++*f;
        });
    }
}

SceneManagerState::~SceneManagerState() {
    if (world && hookId) world->RemoveStageHook(hookId);
}

// The state of the current world, or null (with an error line naming `what`) outside a world.
SceneManagerState* StateFor(const char* what) {
    // The world is tested first, so the state is not fetched when no world is current.
    SceneManagerState* s = World::Current() ? &g_state.Get() : nullptr;
    if (!s || !s->world) {
        Log::Error(std::string("SceneManager: ") + what + " needs a current world");
        return nullptr;
    }
    return s;
}

bool IsUnloading(const SceneManagerState& s, int handle) {
    return std::find(s.unloading.begin(), s.unloading.end(), handle) != s.unloading.end();
}

// A scene that counts as loaded for queries: loaded, not persistent, not on its way out.
bool IsListedLoaded(const SceneManagerState& s, const SceneData& d) {
    return d.loaded && !d.persistent && !IsUnloading(s, d.handle);
}

const BuildEntry* FindEntry(const SceneManagerState& s, std::string_view name) {
    // The returned pointer refers into the build list, so it must not be kept across a
    // RegisterScene call, which may move the elements.
    for (const BuildEntry& e : s.build)
        if (e.name == name) return &e;
    return nullptr;
}

const BuildEntry* FindEntry(const SceneManagerState& s, int index) {
    for (const BuildEntry& e : s.build)
        if (e.index == index) return &e;
    return nullptr;
}

void RestartLevelTime() {
    // Called when another scene becomes active, so that time since the level load counts from that
    // moment.
    Time::State().levelLoadTime = Time::State().time;
}

void RunBuilder(const Request& r) {
    if (!r.builder) return;
    // An exception from a builder stops here. The scene stays loaded with whatever was built
    // before the failure, and the caller still raises its events and finishes the operation.
    try {
        r.builder();
    } catch (const std::exception& e) {
        Log::Error("SceneManager: building scene '" + r.name + "' failed: " + e.what());
    } catch (...) {
        Log::Error("SceneManager: building scene '" + r.name + "' failed");
    }
}

void DestroyObjectsOf(World& world, int handle) {
    SceneData* d = world.FindScene(handle);
    if (!d) return;
    // Works on a copy, so the loop does not depend on whether destroying a root edits the record's
    // own list. Both callers flush the destroyed objects afterwards.
    const std::vector<GameObject*> roots = d->roots;
    for (GameObject* root : roots)
        Destroy(root);
}

// Takes the unload requests of a scene that is gone out of the queue; their operations are
// finished by the caller once its events are raised.
void CollectUnloadsOf(SceneManagerState& s, int handle, std::vector<std::shared_ptr<AsyncOperation>>& done) {
    std::erase_if(s.requests, [&](Request& r) {
        if (r.kind != AsyncOperation::Kind::Unload || r.scene != handle) return false;
        if (r.op) done.push_back(std::move(r.op));
        return true;
    });
}

// Marks a scene whose objects are gone as unloaded, raises sceneUnloaded while its name is
// still readable, then removes it from the world.
void RemoveScene(SceneManagerState& s, int handle, std::vector<std::shared_ptr<AsyncOperation>>& done) {
    World& world = *s.world;
    SceneData* d = world.FindScene(handle);
    if (!d) return;
    d->loaded = false;
    // With loaded already false, the record would look like a scene still being loaded to
    // GetSceneByName and CreateScene. This mark hides it from them while the listeners below run.
    s.unloading.push_back(handle);
    s.sceneUnloaded.Invoke(Scene(handle));
    world.DestroySceneNow(handle);
    std::erase(s.unloading, handle);
    CollectUnloadsOf(s, handle, done);
}

// The first scene that can take over as active, other than `except`; 0 if none.
int FirstLoadedScene(const SceneManagerState& s, int except) {
    for (const auto& d : s.world->Scenes())
        if (d->handle != except && IsListedLoaded(s, *d)) return d->handle;
    return 0;
}

void ActivateLoad(SceneManagerState& s, Request r) {
    World& world = *s.world;
    // Operations collected here finish after the scene events, so completion callbacks see the
    // final state. This load's operation comes first, followed by those of queued unloads that the
    // load made redundant.
    std::vector<std::shared_ptr<AsyncOperation>> done;
    if (r.op) done.push_back(r.op);
    // If the record has disappeared there is nothing to activate, but the operation still
    // finishes, so a routine waiting for it does not wait forever.
    if (!world.FindScene(r.scene)) {
        for (const auto& op : done)
            Driver::Finish(*op);
        return;
    }
    const int previous = world.ActiveSceneHandle();
    if (r.mode == LoadSceneMode::Single) {
        // Handles are collected before anything is destroyed, since removal changes the world's
        // scene list. The persistent scene and scenes still loading do not qualify, so they
        // survive a Single load.
        std::vector<int> old;
        for (const auto& d : world.Scenes())
            if (d->handle != r.scene && IsListedLoaded(s, *d)) old.push_back(d->handle);
        for (int h : old)
            DestroyObjectsOf(world, h);
        // Flushing before the switch lets the old objects go while their scenes still count as
        // loaded and the previous scene is still active.
        world.FlushDestroyed();
        // The new scene becomes active before the old ones are removed, so sceneUnloaded listeners
        // do not find a vanishing scene as the active one.
        world.SetActiveSceneHandle(r.scene);
        RestartLevelTime();
        for (int h : old)
            RemoveScene(s, h, done);
        // The record is looked up again because unload listeners have run since. It is marked
        // loaded before the builder runs, as SetActiveScene refuses scenes that are not loaded.
        if (SceneData* d = world.FindScene(r.scene)) d->loaded = true;
        world.SetActiveSceneHandle(r.scene);  // in case an unload listener changed it
        RunBuilder(r);
        // The active handle is read from the world instead of the request, since the builder may
        // have chosen another scene.
        if (world.ActiveSceneHandle() != previous)
            s.activeSceneChanged.Invoke(Scene(previous), Scene(world.ActiveSceneHandle()));
        s.sceneLoaded.Invoke(Scene(r.scene), LoadSceneMode::Single);
    } else {
        if (SceneData* d = world.FindScene(r.scene)) d->loaded = true;
        // In additive mode the new scene is active while its builder runs, and no event reports
        // this temporary switch.
        world.SetActiveSceneHandle(r.scene);
        RunBuilder(r);
        // Give the active scene back unless a builder chose one itself.
        if (world.ActiveSceneHandle() == r.scene) {
            SceneData* p = world.FindScene(previous);
            // The previous scene may be missing, for example handle 0 when nothing was active.
            // Then the new scene stays active, and only in that case are the level time and the
            // change event due.
            if (p && IsListedLoaded(s, *p)) {
                world.SetActiveSceneHandle(previous);
            } else {
                RestartLevelTime();
                s.activeSceneChanged.Invoke(Scene(previous), Scene(r.scene));
            }
        }
        s.sceneLoaded.Invoke(Scene(r.scene), LoadSceneMode::Additive);
    }
    for (const auto& op : done)
        Driver::Finish(*op);
}

void ActivateUnload(SceneManagerState& s, Request r) {
    World& world = *s.world;
    std::vector<std::shared_ptr<AsyncOperation>> done;
    if (r.op) done.push_back(r.op);
    // An earlier request in the same pass may already have removed the scene; then only the
    // operation is left to finish.
    if (world.FindScene(r.scene)) {
        const int previous = world.ActiveSceneHandle();
        DestroyObjectsOf(world, r.scene);
        world.FlushDestroyed();
        const bool wasActive = previous == r.scene;
        if (wasActive) {
            // The leaving scene still counts as loaded here, so it has to be excluded by handle.
            // With scenes 1 and 2 loaded and 1 active, unloading 1 activates 2; with no other
            // scene the active handle becomes 0 and the level time is left alone.
            const int next = FirstLoadedScene(s, r.scene);
            world.SetActiveSceneHandle(next);
            if (next) RestartLevelTime();
        }
        RemoveScene(s, r.scene, done);
        // Raised after removal, so the previous Scene that listeners receive is only good for
        // comparing: its record is gone.
        if (wasActive) s.activeSceneChanged.Invoke(Scene(previous), Scene(world.ActiveSceneHandle()));
    }
    for (const auto& op : done)
        Driver::Finish(*op);
}

// Moves the request with that sequence number out of the queue.
bool TakeRequest(SceneManagerState& s, std::uint64_t seq, Request& out) {
    auto it =
        std::find_if(s.requests.begin(), s.requests.end(), [seq](const Request& r) { return r.seq == seq; });
    // A missing number is normal: an earlier activation may have taken the request out through
    // CollectUnloadsOf.
    if (it == s.requests.end()) return false;
    out = std::move(*it);
    s.requests.erase(it);
    return true;
}

void ProcessStage(bool synchronousOnly) {
    SceneManagerState& s = g_state.Get();
    // Builders and listeners run inside this function, and the flag keeps them from starting a
    // second pass over the same queue.
    if (!s.world || s.processing) return;
    s.processing = true;
    // The flag is cleared by a destructor, so it is reset even if an exception leaves the
    // function; otherwise no later stage would do any work.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{s.processing};
    const long long now = *s.frame;

    // Requests made while this runs (from callbacks) wait for the next stage.
    std::vector<std::uint64_t> sync;
    std::vector<std::uint64_t> unloads;
    std::vector<const Request*> loads;
    for (const Request& r : s.requests) {
        // Synchronous loads skip the frame test and run at the next pass, even in the frame of the
        // request. Others wait for a later frame: one requested in frame 5 is first handled in
        // frame 6.
        if (r.kind == AsyncOperation::Kind::Load && !r.async) {
            sync.push_back(r.seq);
        } else if (!synchronousOnly && r.frame < now) {
            if (r.kind == AsyncOperation::Kind::Unload)
                unloads.push_back(r.seq);
            else
                loads.push_back(&r);
        }
    }
    // A stable sort keeps request order among equal priorities. Only asynchronous loads are in
    // this list, and NewLoad gives each of them an operation, so op is not null.
    std::stable_sort(loads.begin(), loads.end(), [](const Request* a, const Request* b) {
        return a->op->Priority() > b->op->Priority();
    });
    // The pointers are turned into sequence numbers before anything is activated, because
    // activation erases from the queue and may append to it.
    std::vector<std::uint64_t> asyncLoads;
    for (const Request* r : loads)
        asyncLoads.push_back(r->seq);

    Request r;
    for (std::uint64_t seq : sync)
        if (TakeRequest(s, seq, r)) ActivateLoad(s, std::move(r));
    for (std::uint64_t seq : unloads)
        if (TakeRequest(s, seq, r)) ActivateUnload(s, std::move(r));
    for (std::uint64_t seq : asyncLoads) {
        // Searched afresh on each turn, since activating the previous load may have moved the
        // elements or removed this one.
        auto it = std::find_if(s.requests.begin(), s.requests.end(),
                               [seq](const Request& q) { return q.seq == seq; });
        if (it == s.requests.end()) continue;
        // Three passes report 0.3, 0.6 and 0.9, the last taken straight from the constant so that
        // it is exact. Each ends in continue, so a load requested in frame 5 steps in frames 6 to
        // 8 and activates in frame 9 at the earliest.
        if (it->step < kAsyncLoadSteps) {
            ++it->step;
            const float progress = it->step == kAsyncLoadSteps
                                       ? kActivationHold
                                       : kActivationHold * static_cast<float>(it->step) / kAsyncLoadSteps;
            Driver::SetProgress(*it->op, progress);
            continue;
        }
        // A held load stays queued at 0.9 and is asked again on each pass; it does not block the
        // loads behind it.
        if (!it->op->AllowSceneActivation()) continue;
        if (TakeRequest(s, seq, r)) ActivateLoad(s, std::move(r));
    }
}

Request NewLoad(SceneManagerState& s, const BuildEntry& e, LoadSceneMode mode, bool async) {
    Request r;
    r.seq = s.nextSeq++;
    r.kind = AsyncOperation::Kind::Load;
    r.scene = s.world->CreateSceneData(e.name, e.index);
    r.name = e.name;
    r.mode = mode;
    r.async = async;
    r.frame = *s.frame;
    r.builder = e.builder;
    // Synchronous loads have no operation, which is why the activation code tests op before using
    // it.
    if (async) r.op = std::make_shared<AsyncOperation>(AsyncOperation::Kind::Load, Scene(r.scene));
    return r;
}

std::shared_ptr<AsyncOperation> RequestAsync(SceneManagerState& s, const BuildEntry* e, LoadSceneMode mode) {
    // The entry must not be null; the callers have already reported an unknown scene.
    s.requests.push_back(NewLoad(s, *e, mode, true));
    return s.requests.back().op;
}

void NoSuchScene(std::string_view name) {
    Log::Error("SceneManager: scene '" + std::string(name) + "' is not in the build list");
}
void NoSuchScene(int index) {
    Log::Error("SceneManager: no scene has build index " + std::to_string(index));
}

}  // namespace

// ----- build list -----

int SceneManager::ReplaceScene(std::string name, SceneBuilder builder, int buildIndex) {
    SceneManagerState* s = StateFor("ReplaceScene");
    if (!s) return -1;
    if (!builder) {
        Log::Error("SceneManager: ReplaceScene needs a builder");
        return -1;
    }
    // A known name keeps its place and index, and the buildIndex argument is ignored; an unknown
    // name is registered as a new scene.
    for (BuildEntry& e : s->build) {
        if (e.name == name) {
            e.builder = std::move(builder);
            return e.index;
        }
    }
    return RegisterScene(std::move(name), std::move(builder), buildIndex);
}

int SceneManager::RegisterScene(std::string name, SceneBuilder builder, int buildIndex) {
    SceneManagerState* s = StateFor("RegisterScene");
    if (!s) return -1;
    if (name.empty() || !builder || buildIndex < -1) {
        Log::Error("SceneManager: RegisterScene needs a name, a builder and a build index >= -1");
        return -1;
    }
    if (FindEntry(*s, name)) {
        Log::Error("SceneManager: scene '" + name + "' is already in the build list");
        return -1;
    }
    // The last entry has the highest index, so -1 means one past it: a list with 0, 1 and 5 gives
    // 6, and gaps are not filled.
    if (buildIndex == -1) buildIndex = s->build.empty() ? 0 : s->build.back().index + 1;
    if (FindEntry(*s, buildIndex)) {
        Log::Error("SceneManager: build index " + std::to_string(buildIndex) + " is taken; '" + name +
                   "' is not added");
        return -1;
    }
    // Inserting in front of the first larger index keeps the list sorted.
    auto at = std::upper_bound(s->build.begin(), s->build.end(), buildIndex,
                               [](int index, const BuildEntry& e) { return index < e.index; });
    s->build.insert(at, BuildEntry{buildIndex, std::move(name), std::move(builder)});
    return buildIndex;
}

int SceneManager::SceneCountInBuildSettings() {
    SceneManagerState* s = StateFor("SceneCountInBuildSettings");
    return s ? static_cast<int>(s->build.size()) : 0;
}

int SceneManager::BuildIndexOf(std::string_view name) {
    SceneManagerState* s = StateFor("BuildIndexOf");
    const BuildEntry* e = s ? FindEntry(*s, name) : nullptr;
    return e ? e->index : -1;
}

std::string SceneManager::BuildSceneName(int buildIndex) {
    SceneManagerState* s = StateFor("BuildSceneName");
    const BuildEntry* e = s ? FindEntry(*s, buildIndex) : nullptr;
    return e ? e->name : std::string();
}

// ----- loading -----

Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneManagerState* s = StateFor("LoadScene");
    if (!s) return {};
    const BuildEntry* e = FindEntry(*s, name);
    if (!e) {
        NoSuchScene(name);
        return {};
    }
    // Nothing is built inside this call. The returned scene has a record but does not count as
    // loaded until the next stage or RunPendingLoads activates it.
    s->requests.push_back(NewLoad(*s, *e, mode, false));
    return Scene(s->requests.back().scene);
}

Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneManagerState* s = StateFor("LoadScene");
    if (!s) return {};
    const BuildEntry* e = FindEntry(*s, buildIndex);
    if (!e) {
        NoSuchScene(buildIndex);
        return {};
    }
    s->requests.push_back(NewLoad(*s, *e, mode, false));
    return Scene(s->requests.back().scene);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneManagerState* s = StateFor("LoadSceneAsync");
    if (!s) return nullptr;
    const BuildEntry* e = FindEntry(*s, name);
    if (!e) {
        NoSuchScene(name);
        return nullptr;
    }
    return RequestAsync(*s, e, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneManagerState* s = StateFor("LoadSceneAsync");
    if (!s) return nullptr;
    const BuildEntry* e = FindEntry(*s, buildIndex);
    if (!e) {
        NoSuchScene(buildIndex);
        return nullptr;
    }
    return RequestAsync(*s, e, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    SceneManagerState* s = StateFor("UnloadSceneAsync");
    if (!s) return nullptr;
    // Asking again for an unload that is still queued returns the same operation, so both callers
    // wait for one completion.
    for (const Request& r : s->requests)
        if (r.kind == AsyncOperation::Kind::Unload && r.scene == scene.Handle()) return r.op;
    const SceneData* d = scene.Handle() ? s->world->FindScene(scene.Handle()) : nullptr;
    // A scene that is still loading is refused too, because its record is not marked loaded yet.
    if (!d || !IsListedLoaded(*s, *d)) {
        Log::Error(std::string("SceneManager: cannot unload ") +
                   (d && d->persistent
                        ? "the persistent scene"
                        : "scene '" + (d ? d->name : std::string("<invalid>")) + "' (not loaded)"));
        return nullptr;
    }
    Request r;
    r.seq = s->nextSeq++;
    r.kind = AsyncOperation::Kind::Unload;
    r.scene = d->handle;
    r.name = d->name;
    r.frame = *s->frame;
    r.op = std::make_shared<AsyncOperation>(AsyncOperation::Kind::Unload, scene);
    s->requests.push_back(std::move(r));
    return s->requests.back().op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    // The lookup can also return a scene that is still loading; the overload called below then
    // rejects it with its own message.
    Scene scene = GetSceneByName(name);
    if (!scene.IsValid()) {
        Log::Error("SceneManager: cannot unload scene '" + std::string(name) +
                   "': no loaded scene has that name");
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

void SceneManager::RunPendingLoads() {
    SceneManagerState* s = StateFor("RunPendingLoads");
    if (!s) return;
    // ProcessStage would return silently in this case, so the test is repeated here to leave a
    // warning.
    if (s->processing) {
        Log::Warning("SceneManager: RunPendingLoads ignored while the scene manager is at work");
        return;
    }
    // Only synchronous loads run now; unloads and asynchronous loads keep waiting for their stage.
    ProcessStage(true);
}

Scene SceneManager::CreateScene(std::string name) {
    SceneManagerState* s = StateFor("CreateScene");
    if (!s) return {};
    if (name.empty()) {
        Log::Error("SceneManager: CreateScene needs a name");
        return {};
    }
    for (const auto& d : s->world->Scenes()) {
        // There is no test for loaded, so the name of a scene still being loaded is taken as well.
        if (!d->persistent && !IsUnloading(*s, d->handle) && d->name == name) {
            Log::Error("SceneManager: a scene named '" + name + "' exists already");
            return {};
        }
    }
    const int handle = s->world->CreateSceneData(std::move(name), -1);
    // There is nothing to build, so the scene counts as loaded at once, without a request or a
    // sceneLoaded event.
    s->world->FindScene(handle)->loaded = true;
    // An existing active scene is kept. The new one takes over only when the active handle has no
    // record, as after the last scene was unloaded.
    if (!s->world->FindScene(s->world->ActiveSceneHandle())) {
        const Scene previous(s->world->ActiveSceneHandle());
        s->world->SetActiveSceneHandle(handle);
        RestartLevelTime();
        s->activeSceneChanged.Invoke(previous, Scene(handle));
    }
    return Scene(handle);
}

// ----- queries -----

Scene SceneManager::GetActiveScene() {
    World* w = World::Current();
    return w ? Scene(w->ActiveSceneHandle()) : Scene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    SceneManagerState* s = StateFor("SetActiveScene");
    if (!s) return false;
    const SceneData* d = scene.Handle() ? s->world->FindScene(scene.Handle()) : nullptr;
    if (!d || !IsListedLoaded(*s, *d)) {
        Log::Error("SceneManager: SetActiveScene needs a loaded scene that is not the persistent one");
        return false;
    }
    const Scene previous(s->world->ActiveSceneHandle());
    // Choosing the scene that is already active succeeds without restarting the level time or
    // raising the event.
    if (previous == scene) return true;
    s->world->SetActiveSceneHandle(scene.Handle());
    RestartLevelTime();
    s->activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    SceneManagerState* s = StateFor("GetSceneByName");
    if (!s) return {};
    // A loaded scene wins over one still loading, whatever their order: with 3 loading and 5
    // loaded under one name the result is 5. Without a loaded one the first loading scene is
    // returned, and without either the handle is 0, which is invalid.
    int loading = 0;
    for (const auto& d : s->world->Scenes()) {
        if (d->persistent || IsUnloading(*s, d->handle) || d->name != name) continue;
        if (d->loaded) return Scene(d->handle);
        if (!loading) loading = d->handle;
    }
    return Scene(loading);
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    SceneManagerState* s = StateFor("GetSceneByBuildIndex");
    // Scenes made at run time carry index -1, so a negative argument would match them if it were
    // let through.
    if (!s || buildIndex < 0) return {};
    for (const auto& d : s->world->Scenes())
        if (d->buildIndex == buildIndex && IsListedLoaded(*s, *d)) return Scene(d->handle);
    return {};
}

Scene SceneManager::GetSceneAt(int index) {
    SceneManagerState* s = StateFor("GetSceneAt");
    if (!s) return {};
    // Counts only the scenes that SceneCount counts, so valid positions run from 0 to SceneCount()
    // - 1 and the persistent scene takes up none.
    int i = 0;
    for (const auto& d : s->world->Scenes()) {
        if (!IsListedLoaded(*s, *d)) continue;
        if (i++ == index) return Scene(d->handle);
    }
    Log::Error("SceneManager: GetSceneAt(" + std::to_string(index) + ") is outside 0.." +
               std::to_string(i - 1));
    return {};
}

int SceneManager::SceneCount() {
    SceneManagerState* s = StateFor("SceneCount");
    if (!s) return 0;
    int n = 0;
    for (const auto& d : s->world->Scenes())
        n += IsListedLoaded(*s, *d);
    return n;
}

bool SceneManager::MoveGameObjectToScene(GameObject* object, Scene scene) {
    SceneManagerState* s = StateFor("MoveGameObjectToScene");
    if (!s) return false;
    // The null test comes first because the other two call into the object.
    if (!object || !object->IsAlive() || &object->GetWorld() != s->world) {
        Log::Error("SceneManager: MoveGameObjectToScene needs a live object of this world");
        return false;
    }
    if (object->transform().Parent()) {
        Log::Error("SceneManager: '" + object->Name() + "' is not a root object and cannot change scene");
        return false;
    }
    const SceneData* d = scene.Handle() ? s->world->FindScene(scene.Handle()) : nullptr;
    if (!d || !IsListedLoaded(*s, *d)) {
        Log::Error("SceneManager: MoveGameObjectToScene needs a loaded scene that is not the persistent one");
        return false;
    }
    s->world->MoveToScene(object, scene.Handle());
    return true;
}

GuardedEvent<Scene, Scene>& SceneManager::ActiveSceneChanged() {
    // The reference points into the current world's state, so a subscription covers that world
    // alone.
    return g_state.Get().activeSceneChanged;
}
GuardedEvent<Scene, LoadSceneMode>& SceneManager::SceneLoaded() {
    return g_state.Get().sceneLoaded;
}
GuardedEvent<Scene>& SceneManager::SceneUnloaded() {
    return g_state.Get().sceneUnloaded;
}

SceneRegistrar::SceneRegistrar(int buildIndex, std::string name, SceneBuilder builder) {
    // Unlike RegisterScene, a static scene cannot ask for the next index with -1; it has to name
    // its own.
    if (buildIndex < 0 || name.empty() || !builder) {
        Log::Error("SceneRegistrar: a static scene needs a build index >= 0, a name and a builder");
        return;
    }
    // The name is moved into the entry below, so a copy is kept for the error message.
    const std::string label = name;
    if (!StaticScenes().Add({buildIndex, std::move(name), std::move(builder)}))
        Log::Error("SceneRegistrar: '" + label +
                   "' registered after start-up; use SceneManager::RegisterScene");
}

}  // namespace engine
