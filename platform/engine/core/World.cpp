/*
 * Runs one application's frames and owns its scenes, objects and per-frame call lists. Tick drives
 * everything: it delivers queued platform events, advances time, then calls components through
 * Walk and subsystem hooks through RunStage in a fixed order. Components wait on the start list
 * until MarkStarted moves them to the lists for the hooks they have. Destruction has two steps:
 * QueueDestroy marks objects dead at once, and FlushDestroyed later runs their callbacks and frees
 * the memory. Per-world services are looked up through the world current on the thread, so entry
 * points open a WorldScope before touching them. Callbacks may create, destroy or register things
 * at nearly any point, which is why most loops work on copies, swapped-out queues or fixed counts.
 */
#include "platform/engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"

namespace engine {

namespace {
// One pointer per thread, so different threads can each have their own current world.
thread_local World* t_world = nullptr;

// Runs f and turns an exception into an error line, so one failing hook does not stop the hooks
// and stages after it.
template <class F>
void GuardedHook(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in ") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in ") + what);
    }
}
}  // namespace

World* World::Current() {
    return t_world;
}

World& CurrentWorld() {
    if (!t_world) {
        std::fprintf(stderr, "fatal: no world is current on this thread (use engine::WorldScope)\n");
        std::abort();
    }
    return *t_world;
}

// Scopes nest: each keeps the pointer it replaced, so they must end in reverse order of creation,
// as local variables do.
WorldScope::WorldScope(World& world) : previous_(t_world), locals_(&world.Locals()) {
    t_world = &world;
}
WorldScope::~WorldScope() {
    t_world = previous_;
}

// The scope comes first because the services set up below work on the current world. The data path
// is set before Settings::Open, which builds its file path from it. Handles start at 1, so the
// persistent scene gets 1 and "Untitled" gets 2; 0 stays free to mean no scene.
World::World(WorldConfig config) : config_(std::move(config)) {
    WorldScope scope(*this);
    if (LogSink* sink = CurrentLogSink()) sink->SetMainThread(std::this_thread::get_id());
    PlatformFacts& facts = Platform::Facts();
    if (!config_.persistentDataPath.empty())
        facts.folders.SetPersistentDataPath(config_.persistentDataPath.string());
    if (!config_.resourcesPath.empty()) {
        Resources::SetRoot(config_.resourcesPath);
        facts.folders.SetStreamingAssetsPath(config_.resourcesPath.string());
    }
    AddBeginFrame([](float dt) { Input::BeginFrame(dt); });
    if (config_.persistentSettings) {
        Settings::Open(std::filesystem::path(facts.folders.PersistentDataPath()) / "settings.db");
    }
    persistentScene_ = CreateSceneData("DontDestroyOnLoad", -1);
    FindScene(persistentScene_)->persistent = true;
    FindScene(persistentScene_)->loaded = true;
    activeScene_ = CreateSceneData("Untitled", -1);
    FindScene(activeScene_)->loaded = true;
}

// The world stays current until the body ends, so destroy callbacks and the clearing of the locals
// both run inside it.
World::~World() {
    WorldScope scope(*this);
    DestroyEverything();
    locals_.Clear();
}

// Callbacks may create new objects while the old ones die, so the roots are gathered again on each
// pass. The limit of 8 stops callbacks that keep creating objects from looping forever.
void World::DestroyEverything() {
    // Objects first (their callbacks may still use per-world services), then the locals.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        for (const auto& scene : scenes_) {
            std::vector<GameObject*> roots = scene->roots;
            for (GameObject* root : roots)
                QueueDestroy(root);
        }
        FlushDestroyed();
    }
    scenes_.clear();
}

// Adds a scene that is not yet marked loaded; the caller sets that flag. Scenes are held by
// pointer, so a SceneData* stays valid when the vector grows, until that scene is removed.
int World::CreateSceneData(std::string name, int buildIndex) {
    auto scene = std::make_unique<SceneData>();
    scene->handle = nextSceneHandle_++;
    scene->name = std::move(name);
    scene->buildIndex = buildIndex;
    int handle = scene->handle;
    scenes_.push_back(std::move(scene));
    return handle;
}

SceneData* World::FindScene(int handle) {
    for (const auto& s : scenes_)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// Does nothing for an unknown handle or the persistent scene.
void World::DestroySceneNow(int handle) {
    SceneData* scene = FindScene(handle);
    if (!scene || scene->persistent) return;
    std::vector<GameObject*> roots = scene->roots;
    for (GameObject* root : roots)
        QueueDestroy(root);
    FlushDestroyed();
    // Objects created inside the destroy callbacks of that scene die with it.
    for (int pass = 0; pass < 4; ++pass) {
        // Looked up again on each pass, because a callback may have removed the scene and left the
        // old pointer dangling.
        scene = FindScene(handle);
        if (!scene || scene->roots.empty()) break;
        roots = scene->roots;
        for (GameObject* root : roots)
            QueueDestroy(root);
        FlushDestroyed();
    }
    std::erase_if(scenes_, [handle](const auto& s) { return s->handle == handle; });
    // With 0 as the active handle, NewObject picks or makes a scene when the next object is
    // created.
    if (activeScene_ == handle) activeScene_ = 0;
}

// Time::State reads the current world's state, so this world is made current for the read; the
// cast is needed because WorldScope takes a non-const reference.
double World::CurrentGameTime() const {
    WorldScope scope(const_cast<World&>(*this));
    return Time::State().time;
}

// Puts the object in the pool, makes it a root of a scene and gives it its Transform. poolIndex_
// must always equal the object's place in objects_, since FinalizeObject removes by that index.
GameObject* World::NewObject(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = object.get();
    o->poolIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    int scene = activeScene_;
    if (!FindScene(scene)) {
        // No active scene (between an unload and the next load): fall back to the first
        // loaded, non-persistent one, or make one.
        scene = 0;
        // A loaded scene found here takes the object but does not become the active scene; only a
        // newly made one does.
        for (const auto& s : scenes_)
            if (!s->persistent && s->loaded) {
                scene = s->handle;
                break;
            }
        if (!scene) {
            scene = CreateSceneData("Untitled", -1);
            FindScene(scene)->loaded = true;
            activeScene_ = scene;
        }
    }
    o->sceneHandle_ = scene;
    FindScene(scene)->roots.push_back(o);
    o->transform_ = static_cast<Transform*>(&o->Attach(std::make_unique<Transform>(), 0));
    return o;
}

void World::DetachRoot(GameObject* o) {
    if (SceneData* scene = FindScene(o->sceneHandle_)) {
        auto it = std::find(scene->roots.begin(), scene->roots.end(), o);
        if (it != scene->roots.end()) scene->roots.erase(it);
    }
}

// An unknown handle falls back to the active scene. If that is missing too, the object is left
// unattached.
void World::AttachRoot(GameObject* o, int sceneHandle) {
    SceneData* scene = FindScene(sceneHandle);
    if (!scene) scene = FindScene(activeScene_);
    if (!scene) return;
    SetSceneRecursive(o, scene->handle);
    scene->roots.push_back(o);
}

// Every object stores its own scene handle, so the whole hierarchy is updated, while only the top
// object is listed in the scene's roots.
void World::SetSceneRecursive(GameObject* o, int sceneHandle) {
    o->sceneHandle_ = sceneHandle;
    for (Transform* child : o->transform().children_)
        SetSceneRecursive(&child->gameObject(), sceneHandle);
}

// Ignores null, objects with a parent, unknown scenes and a move to the scene the object is
// already in. The last check also keeps its place among the roots.
void World::MoveToScene(GameObject* root, int sceneHandle) {
    if (!root || root->transform().Parent() || !FindScene(sceneHandle)) return;
    if (root->sceneHandle_ == sceneHandle) return;
    DetachRoot(root);
    AttachRoot(root, sceneHandle);
}

// ----- call lists -----

void World::ListAdd(ListId list, Component* c) {
    // slots_[list] is the component's index in that list, or negative when it is not in it. That
    // makes a second add harmless and lets ListRemove work without a search.
    CallList& l = lists_[list];
    if (c->slots_[list] >= 0) return;
    c->slots_[list] = static_cast<int>(l.items.size());
    l.items.push_back(c);
}

void World::ListRemove(ListId list, Component* c) {
    int& slot = c->slots_[list];
    if (slot < 0) return;
    // Leaves a null instead of erasing, so the indexes of a running walk and the slots of the
    // other components stay right.
    lists_[list].items[static_cast<std::size_t>(slot)] = nullptr;
    ++lists_[list].holes;
    slot = -1;
}

// Closes the holes in place and keeps the call order. For example, A, null, C becomes A, C, and
// C's slot changes from 2 to 1. It waits while any walk of the list is running, since moving items
// would make that walk skip some.
void World::Compact(ListId list) {
    CallList& l = lists_[list];
    if (l.walking > 0 || l.holes == 0) return;
    std::size_t out = 0;
    for (Component* c : l.items) {
        if (!c) continue;
        c->slots_[list] = static_cast<int>(out);
        l.items[out++] = c;
    }
    l.items.resize(out);
    l.holes = 0;
}

// Calls each component that was in the list when the walk began. The count is fixed first, so
// components added by a callback wait for the next walk; one removed and added again also lands
// past the count. Items are read by index because an add may move the vector. walking is a
// counter, not a flag, so nested walks hold off Compact until the outermost ends.
template <class F>
void World::Walk(ListId list, F&& call) {
    CallList& l = lists_[list];
    Compact(list);
    ++l.walking;
    const std::size_t count = l.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = l.items[i]) call(c);
    }
    --l.walking;
    Compact(list);
}

// A component that has not started goes only on the start list, so it gets no update calls before
// Start.
void World::EnterLists(Component* c) {
    if (!c->started_) {
        ListAdd(kStartList, c);
        return;
    }
    if (c->hooks_ & Component::kUpdate) ListAdd(kUpdateList, c);
    if (c->hooks_ & Component::kLateUpdate) ListAdd(kLateList, c);
    if (c->hooks_ & Component::kFixedUpdate) ListAdd(kFixedList, c);
}

void World::LeaveLists(Component* c) {
    for (int list = 0; list < 4; ++list)
        ListRemove(static_cast<ListId>(list), c);
}

// Joins the update lists before Start is called. As the start passes run ahead of the update walk
// in Tick, a component gets Start and its first Update in the same frame.
void World::MarkStarted(Component* c) {
    ListRemove(kStartList, c);
    c->started_ = true;
    EnterLists(c);
}

// ----- destruction -----

void World::QueueDestroy(GameObject* o) {
    if (!o->IsAlive()) return;
    // Dead at once, with the whole hierarchy: Refs read null and no more per-frame calls.
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Children are visited even below an object that is already dead, since a live one may
        // have been attached there since. Only the top object is queued; FinalizeObject collects
        // the rest from it.
        if (g->IsAlive()) {
            g->MarkDead();
            for (const auto& c : g->components_)
                c->MarkDestroyed();
        }
        for (Transform* child : g->transform().children_)
            stack.push_back(&child->gameObject());
    }
    o->destroyQueued_ = true;
    destroyQueue_.push_back({o, nullptr});
    o->transform().Note();
}

void World::QueueDestroy(Component* c) {
    if (!c->IsAlive()) return;
    c->MarkDestroyed();
    c->destroyQueued_ = true;
    destroyQueue_.push_back({nullptr, c});
    c->gameObject().transform().Note();
}

// Expects a transform that is not yet noted, which Transform::Note checks. notedIndex_ lets
// UnnoteTransform remove it without a search.
void World::NoteTransform(Transform* t) {
    t->noted_ = true;
    t->notedIndex_ = changedTransforms_.size();
    changedTransforms_.push_back(t);
}

// Fills the gap with the last entry, so the list's order is not kept. When t is itself the last
// entry, it is written over itself and then popped.
void World::UnnoteTransform(Transform* t) {
    if (!t->noted_) return;
    Transform* last = changedTransforms_.back();
    changedTransforms_[t->notedIndex_] = last;
    last->notedIndex_ = t->notedIndex_;
    changedTransforms_.pop_back();
    t->noted_ = false;
}

// What the caller left in out is dropped, but its storage is kept for the next changes. Clearing
// noted_ lets the same transforms be listed again.
void World::TakeChangedTransforms(std::vector<Transform*>& out) {
    out.swap(changedTransforms_);
    changedTransforms_.clear();
    for (Transform* t : out)
        t->noted_ = false;
}

// An entry whose due time equals the current game time counts as due. Due entries are taken off
// the list before any is queued.
void World::ProcessDelayedDestroys() {
    if (delayed_.empty()) return;
    const double now = Time::State().time;
    std::vector<DelayedDestroy> due;
    std::erase_if(delayed_, [&](DelayedDestroy& d) {
        if (!d.object && !d.component) return true;  // already gone
        if (d.due > now) return false;
        due.push_back(std::move(d));
        return true;
    });
    for (DelayedDestroy& d : due) {
        // Asked again here because queueing an earlier entry kills its whole hierarchy, which may
        // contain this one; its Ref then reads null.
        if (GameObject* o = d.object.Get()) QueueDestroy(o);
        if (Component* c = d.component.Get()) QueueDestroy(c);
    }
}

// Runs the callbacks for a whole hierarchy, unlinks it and moves its objects to the graveyard. The
// caller frees them later, so raw pointers to them stay valid for the rest of the flush.
void World::FinalizeObject(GameObject* root, std::vector<std::unique_ptr<GameObject>>& graveyard) {
    std::vector<GameObject*> done;
    // Lists the hierarchy with parents before children and siblings in order. Children are pushed
    // in reverse because the stack hands back the last one first.
    auto collect = [](GameObject* top) {
        std::vector<GameObject*> all;
        std::vector<GameObject*> stack{top};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            all.push_back(g);
            const auto& children = g->transform().children_;
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(&(*it)->gameObject());
        }
        return all;
    };
    // Callbacks may create children under the dying objects; those die with them.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<GameObject*> batch;
        for (GameObject* g : collect(root))
            if (!g->finalized_) batch.push_back(g);
        if (batch.empty()) break;
        for (GameObject* g : batch) {
            g->finalized_ = true;
            // True only for objects that were created after the hierarchy was marked dead, such as
            // children made by a callback of the previous pass.
            if (g->IsAlive()) {
                g->MarkDead();
                for (const auto& c : g->components_)
                    c->MarkDestroyed();
            }
        }
        // Every OnDisable of the batch runs before the first OnDestroy. Component pointers are
        // copied first, since a callback may change the object's component list.
        for (GameObject* g : batch) {
            std::vector<Component*> components;
            for (const auto& c : g->components_)
                components.push_back(c.get());
            for (Component* c : components) {
                if (!c->finalized_ && c->activeEnabled_) {
                    c->activeEnabled_ = false;
                    CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
                }
            }
        }
        for (GameObject* g : batch) {
            std::vector<Component*> components;
            for (const auto& c : g->components_)
                components.push_back(c.get());
            for (Component* c : components) {
                if (c->finalized_) continue;
                c->finalized_ = true;
                // A component that never awoke gets no OnDestroy.
                if (c->awoken_) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
        done.insert(done.end(), batch.begin(), batch.end());
    }
    if (Transform* parent = root->transform().Parent()) {
        // Takes the subtree's mirrors out of the ancestors' counts. The count is unsigned, so it
        // is widened to a signed type before it is negated.
        Transform::ShiftMirrors(parent, -static_cast<std::int64_t>(root->transform().mirrorsBelow_));
        parent->RemoveChild(&root->transform());
        root->transform().parent_ = nullptr;
    } else {
        DetachRoot(root);
    }
    for (GameObject* g : done) {
        // Takes the transform off the changed list, which would otherwise keep a pointer to a
        // freed object.
        UnnoteTransform(&g->transform());
        std::size_t index = g->poolIndex_;
        graveyard.push_back(std::move(objects_[index]));
        // The last object fills the gap. With five objects and index 1, the one at 4 moves to 1
        // and its poolIndex_ becomes 1. Indexes are read inside the loop because earlier removals
        // may have changed them.
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->poolIndex_ = index;
        }
        objects_.pop_back();
    }
}

// A call made from a destroy callback returns at once; the outer loop picks up whatever that
// callback queued.
void World::FlushDestroyed() {
    if (destroying_) return;
    destroying_ = true;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> components;
    while (!destroyQueue_.empty()) {
        std::vector<DestroyEntry> batch;
        // Callbacks may append to destroyQueue_, so the loop walks a swapped-out batch and takes
        // the additions in the next round.
        batch.swap(destroyQueue_);
        for (const DestroyEntry& e : batch) {
            if (e.object) {
                if (!e.object->finalized_) FinalizeObject(e.object, graveyard);
                continue;
            }
            Component* c = e.component;
            // A component whose object was finalized earlier has had its callbacks and goes with
            // that object. Reading c is still valid because nothing is freed before the loop ends.
            if (c->finalized_ || c->gameObject_->finalized_) continue;
            c->finalized_ = true;
            if (c->activeEnabled_) {
                c->activeEnabled_ = false;
                CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->awoken_) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            auto& list = c->gameObject_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                components.push_back(std::move(*it));
                list.erase(it);
            }
        }
    }
    // Single components are freed before the objects they belonged to.
    components.clear();
    graveyard.clear();
    destroying_ = false;
}

// ----- frame -----

int World::AddStageHook(FrameStage stage, std::function<void()> fn, int order) {
    auto& hooks = hooks_[static_cast<int>(stage)];
    int id = nextHookId_++;
    Hook hook{id, order, std::move(fn)};
    auto at =
        std::upper_bound(hooks.begin(), hooks.end(), order, [](int o, const Hook& h) { return o < h.order; });
    hooks.insert(at, std::move(hook));
    return id;
}

void World::RemoveStageHook(int id) {
    for (auto& hooks : hooks_) {
        for (Hook& h : hooks) {
            if (h.id == id) h.id = 0;  // skipped now, erased after the stage
        }
    }
}

// Works from a copy of the ids, so hooks added during the stage first run the next time. Each id
// is looked up again before its call, which skips hooks that an earlier one removed.
void World::RunStage(FrameStage stage) {
    auto& hooks = hooks_[static_cast<int>(stage)];
    std::vector<int> ids;
    ids.reserve(hooks.size());
    for (const Hook& h : hooks)
        ids.push_back(h.id);
    for (int id : ids) {
        if (id == 0) continue;
        auto it = std::find_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; });
        if (it == hooks.end()) continue;
        // A copy: the hook may add hooks to this stage, which can move the vector.
        std::function<void()> fn = it->fn;
        GuardedHook("a frame stage hook", fn);
    }
    std::erase_if(hooks, [](const Hook& h) { return h.id == 0; });
}

void World::PostNextFrame(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    nextFrame_.push_back(std::move(fn));
}

void World::PostApplicationPause(bool paused) {
    std::lock_guard lock(postMutex_);
    platformEvents_.push_back({0, paused});
}
void World::PostApplicationFocus(bool focused) {
    std::lock_guard lock(postMutex_);
    platformEvents_.push_back({1, focused});
}
void World::PostApplicationQuit() {
    std::lock_guard lock(postMutex_);
    platformEvents_.push_back({2, true});
}

// The queue is swapped out under the lock and handled without it, so callbacks can post new
// events; those wait for the next tick.
void World::DeliverPlatformEvents() {
    std::vector<PlatformEvent> events;
    {
        std::lock_guard lock(postMutex_);
        events.swap(platformEvents_);
    }
    for (const PlatformEvent& e : events) {
        // quitRequested_ is set by the first quit handled, so OnApplicationQuit is sent only once
        // per world.
        if (e.kind == 2 && quitRequested_) continue;
        // Receivers are gathered before the first call because callbacks may change the object
        // pool. Refs are used so that a component destroyed by an earlier receiver reads null and
        // is skipped.
        std::vector<Ref<Component>> receivers;
        for (const auto& o : objects_) {
            for (const auto& c : o->components_)
                if (c->IsActiveAndEnabled()) receivers.emplace_back(c.get());
        }
        for (const Ref<Component>& r : receivers) {
            Component* c = r.Get();
            if (!c) continue;
            switch (e.kind) {
                case 0:
                    CallGuarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(e.value); });
                    break;
                case 1:
                    CallGuarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(e.value); });
                    break;
                default:
                    CallGuarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
                    break;
            }
        }
        // The world's own state changes after the components were told, so during
        // OnApplicationPause, Paused() still gives the old value. It also means that settings
        // written in those callbacks are included in the save. Event listeners come last and see
        // the new state.
        switch (e.kind) {
            case 0:
                paused_ = e.value;
                Platform::Facts().application.isPaused = e.value;
                // Phones may kill a paused application without a quit: flush the settings now.
                if (e.value) Settings::Store().Save();
                GuardedHook("applicationPause", [&] { applicationPause.Invoke(e.value); });
                break;
            case 1:
                focused_ = e.value;
                Platform::Facts().application.isFocused = e.value;
                // Keys released while another window had the focus never reach us.
                if (!e.value) Input::Reset();
                GuardedHook("applicationFocus", [&] { applicationFocus.Invoke(e.value); });
                break;
            default:
                quitRequested_ = true;
                Settings::Store().Save();
                GuardedHook("applicationQuit", [&] { applicationQuit.Invoke(); });
                break;
        }
    }
}

void World::Tick(float unscaledDeltaSeconds) {
    WorldScope scope(*this);
    const auto wallStart = std::chrono::steady_clock::now();
    TimeState& time = Time::State();
    // Written as a negated comparison so that NaN is caught along with negative values; infinity
    // needs the second test. All of them become a frame of zero length.
    if (!(unscaledDeltaSeconds >= 0.f) || !std::isfinite(unscaledDeltaSeconds)) unscaledDeltaSeconds = 0.f;

    // 1. platform events, input, network receive
    if (LogSink* sink = CurrentLogSink()) sink->Drain();
    DeliverPlatformEvents();
    for (auto& fn : beginFrame_)
        GuardedHook("input", [&] { fn(unscaledDeltaSeconds); });
    RunStage(FrameStage::Input);

    // 2. time
    ++time.frameCount;
    time.unscaledDeltaTime = unscaledDeltaSeconds;
    time.unscaledTime += unscaledDeltaSeconds;
    // Only game time is capped and scaled; the unscaled values keep the full delta. With a delta
    // of 0.5, a maximum of 0.1 and a scale of 2, game time moves on by 0.2.
    time.deltaTime = std::min(unscaledDeltaSeconds, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;

    // 3. next-frame calls
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(postMutex_);
        // Swapped out so the calls run without the lock; a call that posts another one would
        // otherwise lock the same mutex twice. The new one runs in the next tick.
        calls.swap(nextFrame_);
    }
    for (auto& call : calls)
        GuardedHook("a next-frame call", call);

    // 4. physics steps
    while (time.fixedTime + time.fixedDeltaTime <= time.time + 1e-9) {
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        Walk(kFixedList, [](Component* c) { CallGuarded(c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
        RunStage(FrameStage::PhysicsStepBegin);
        RunStage(FrameStage::PhysicsSimulate);
        RunStage(FrameStage::PhysicsCallbacks);
        time.inFixedStep = false;
    }

    // 5. start, then update
    for (int pass = 0; pass < 8 && !lists_[kStartList].items.empty(); ++pass) {
        Walk(kStartList, [this](Component* c) {
            MarkStarted(c);
            CallGuarded(c, "Start", [c] { c->Start(); });
        });
    }
    Walk(kUpdateList, [](Component* c) { CallGuarded(c, "Update", [c] { c->Update(); }); });

    // 6. routines, tweens
    RunStage(FrameStage::Routines);
    RunStage(FrameStage::Tweens);

    // 7. late update
    Walk(kLateList, [](Component* c) { CallGuarded(c, "LateUpdate", [c] { c->LateUpdate(); }); });

    // 8. - 11.
    RunStage(FrameStage::SceneManagement);
    RunStage(FrameStage::NetworkSend);
    RunStage(FrameStage::Render);
    RunStage(FrameStage::EndOfFrame);

    // 12. destruction
    ProcessDelayedDestroys();
    FlushDestroyed();

    // Real time spent in this tick, taken from a clock that never goes back and is not affected by
    // timeScale.
    time.lastFrameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

void World::AddBeginFrame(std::function<void(float)> fn) {
    beginFrame_.push_back(std::move(fn));
}

}  // namespace engine
