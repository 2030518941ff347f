/*
 * Keeps a stack of views sorted by descending order and shows those that share the top order,
 * hiding the rest. Adding or removing edits the stack first; Refresh then walks it and tells each
 * view whose state differs. Views may change the stack from inside that call, so walks use a
 * snapshot and a version number, and a nested Refresh only asks the running one to go round again.
 * A full-screen ad switches all views off through the global flag without unregistering them.
 * Nodes whose view has gone are dropped when an add, a removal or a walk meets them.
 */
#include "framework/ui/OrderedViewsManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "framework/core/AdsInterop.h"
#include "framework/core/CatchedException.h"
#include "framework/core/KorviDebug.h"
#include "platform/engine/core/CallGuard.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

using Node = OrderedViewsManager::ViewNode;
using NodePtr = std::shared_ptr<Node>;

// The whole state behind the static interface. The nodes stay sorted by descending order, so the
// front is the top, and a change of their number must bump version and relink the neighbours.
struct State {
    bool started = false;
    bool global_visible = true;
    // From the top down.
    std::vector<NodePtr> nodes;
    // Bumped by every change of the stack, so a walk knows the stack changed under it.
    std::uint64_t version = 0;
    // Set while Refresh is walking; a nested call then sets refreshAgain instead of starting a
    // second walk.
    bool refreshing = false;
    bool refreshAgain = false;
};

engine::WorldLocal<State> g_state;

void OnFullscreenAdVisibilityChanged(bool adVisible) {
    OrderedViewsManager::SetVisibility(!adVisible);
}

State& Use() {
    State& state = g_state.Get();
    if (!state.started) {
        // Set before the ad calls, so that a call back into Use would not initialise and subscribe
        // a second time.
        state.started = true;
        // First used while an ad is on screen, the views start hidden.
        state.global_visible = !ADS::Core::AdsInterop::isFullscreenAdVisible();
        ADS::Core::AdsInterop::OnFullscreenAdVisibilityChanged() +=
            Callback<bool>::Static<&OnFullscreenAdVisibilityChanged>();
    }
    return state;
}

}  // namespace

// The walk's helpers, in a class so that they may reach the nodes' internals.
class OrderedViewsManagerAccess {
public:
    static void Relink(State& state) {
        // Rebuilds every neighbour link from the positions in the vector, so it must follow each
        // insertion or erasure.
        for (std::size_t i = 0; i < state.nodes.size(); ++i) {
            state.nodes[i]->up_ = i > 0 ? state.nodes[i - 1] : NodePtr();
            state.nodes[i]->down_ = i + 1 < state.nodes.size() ? state.nodes[i + 1] : NodePtr();
        }
    }

    static bool IsTop(const State& state, const NodePtr& node) {
        return !state.nodes.empty() && state.nodes.front() == node;
    }

    static void Remove(State& state, const NodePtr& node) {
        auto it = std::find(state.nodes.begin(), state.nodes.end(), node);
        if (it == state.nodes.end()) return;
        // Marks the node for code that still holds it through a snapshot or a local pointer. The
        // view itself is not told anything. The node argument must not refer into state.nodes,
        // because it is used again after the erase.
        node->registered_ = false;
        state.nodes.erase(it);
        state.version += 1;
        Relink(state);
        node->up_.reset();
        node->down_.reset();
    }

    static void RemoveLost(State& state, const NodePtr& node) {
        KorviDebugExtensions::Warning(KorviDebug::Game,
                                      "Ordered Views: The view with order " + std::to_string(node->order) +
                                          " was removed from memory before `this.RemoveView()` was "
                                          "called.\nPlease check if you forgot to "
                                          "call `this.RemoveView()` in the view's life cycle.");
        Remove(state, node);
    }

    // The view, kept alive for the call when it is a shared one.
    static IOrderedView* Resolve(const Node& node, std::shared_ptr<IOrderedView>& hold) {
        // A component view is reached through its raw pointer, but only while the component
        // reference still tests as alive; hold stays empty in that case.
        if (node.isComponent_) return node.component_ ? const_cast<IOrderedView*>(node.identity_) : nullptr;
        hold = node.shared_.lock();
        return hold.get();
    }

    // False when the view is gone or its handler threw.
    static bool Tell(const Node& node, bool visible) {
        std::shared_ptr<IOrderedView> hold;
        IOrderedView* view = Resolve(node, hold);
        if (!view) return false;
        try {
            view->OnVisibilityChanged(visible);
            return true;
        } catch (const std::exception& e) {
            CatchedException::Log("Ordered View", e);
        } catch (...) {
            CatchedException::LogCurrent("Ordered View");
        }
        return false;
    }

    // One walk from the top down; true when the stack changed under it (walk again).
    static bool Walk(State& state, bool simple) {
        const std::uint64_t version = state.version;
        // The copy keeps the nodes alive and the iteration valid when a view adds or removes views
        // while being told.
        const std::vector<NodePtr> snapshot = state.nodes;
        if (snapshot.empty()) return false;
        const NodePtr& top = snapshot.front();
        if (top->IsLost()) {
            RemoveLost(state, top);
            return true;
        }
        const int topOrder = top->order;
        bool hidGroup = false;
        int hiddenOrder = 0;
        for (const NodePtr& node : snapshot) {
            if (node->IsLost()) {
                RemoveLost(state, node);
                return true;
            }
            // Views that share the top order are shown together: with orders 5, 5, 3, 1 both fives
            // are visible. With the global flag off, none is.
            const bool target = state.global_visible && node->order == topOrder;
            // A simple walk handles only the top group and the first group below it. With orders
            // 5, 3, 3, 1 it hides both threes and stops at 1. When everything must be hidden the
            // shortcut does not apply.
            if (simple && state.global_visible && !target) {
                if (!hidGroup) {
                    hidGroup = true;
                    hiddenOrder = node->order;
                } else if (node->order != hiddenOrder) {
                    break;
                }
            }
            if (node->visible == target) continue;
            // Recorded before the call, so a repeated walk does not tell the view the same thing
            // again.
            node->visible = target;
            if (!Tell(*node, target)) {
                Remove(state, node);
                return true;
            }
            // The snapshot is out of date once the view changed the stack, so the rest is left to
            // a new walk.
            if (state.version != version) return true;
        }
        return false;
    }
};

using Access = OrderedViewsManagerAccess;

// The result does not keep a shared view alive: the lock taken here ends on return.
IOrderedView* OrderedViewsManager::ViewNode::value() const {
    if (isComponent_) return component_ ? const_cast<IOrderedView*>(identity_) : nullptr;
    std::shared_ptr<IOrderedView> view = shared_.lock();
    return view.get();
}

void OrderedViewsManager::AddView(const std::shared_ptr<IOrderedView>& view, int order) {
    if (!view) {
        KorviDebugExtensions::Error(KorviDebug::Game, "Ordered Views: You trying add is NULL");
        return;
    }
    auto node = std::make_shared<ViewNode>();
    node->identity_ = view.get();
    node->shared_ = view;
    AddNode(std::move(node), order);
}

void OrderedViewsManager::AddComponentView(engine::Component* component, IOrderedView* view, int order) {
    if (!component || !view) {
        KorviDebugExtensions::Error(KorviDebug::Game, "Ordered Views: You trying add is NULL");
        return;
    }
    auto node = std::make_shared<ViewNode>();
    // The interface pointer identifies the view in comparisons, while the component reference is
    // what shows whether it still exists.
    node->identity_ = view;
    node->component_ = component;
    node->isComponent_ = true;
    AddNode(std::move(node), order);
}

// Order 0 asks for a place directly above the current top; other values are used as given.
// Registering a known view again either leaves it in place or removes its node and inserts the new
// one.
void OrderedViewsManager::AddNode(std::shared_ptr<ViewNode> node, int order) {
    State& state = Use();
    const bool automatic = order == 0;

    // Drop lost nodes on the way down and find the view if it is registered already.
    bool removedTop = false;
    NodePtr found;
    const std::vector<NodePtr> snapshot = state.nodes;
    for (const NodePtr& existing : snapshot) {
        if (existing->IsLost()) {
            // Checked before the removal, since afterwards the next node is the front.
            removedTop = removedTop || Access::IsTop(state, existing);
            Access::RemoveLost(state, existing);
            continue;
        }
        if (existing->identity_ == node->identity_) {
            found = existing;
            break;
        }
    }

    if (state.nodes.empty()) {
        node->order = automatic ? 1 : order;
        state.nodes.push_back(node);
        state.version += 1;
        Access::Relink(state);
        Refresh();
        return;
    }

    // Computed after lost nodes above the view were dropped, so a dead top does not push the
    // number up.
    const int requested = automatic ? state.nodes.front()->order + 1 : order;
    if (found) {
        // An automatic request changes nothing for a view already sharing the top order: with top
        // order 4, requested is 5 and a view at 4 stays.
        if (found->order == requested || (automatic && found->order == requested - 1)) {
            if (removedTop) Refresh();
            return;
        }
        const bool wasTop = Access::IsTop(state, found);
        Access::Remove(state, found);
        if (wasTop || removedTop) Refresh();
        // Starts over with the original order, so an automatic one is worked out against the stack
        // as it is now. With A at 5 and B at 3, adding B again automatically removes it and
        // inserts it at 6.
        AddNode(std::move(node), order);
        return;
    }

    node->order = requested;
    // Finds the first node not above the requested order, so the newcomer goes ahead of its
    // equals. Adding 3 to 5, 3, 1 puts it at index 1; adding 5 puts it at the front, where it
    // shares the top with the older 5.
    auto at = std::find_if(state.nodes.begin(), state.nodes.end(),
                           [requested](const NodePtr& n) { return n->order <= requested; });
    const bool becameTop = at == state.nodes.begin();
    state.nodes.insert(at, node);
    state.version += 1;
    Access::Relink(state);
    if (becameTop) {
        Refresh();
        return;
    }
    if (removedTop) Refresh();
    // The refresh above can run view code that removes this node again.
    if (!node->registered_) return;
    const NodePtr top = topNode();
    std::shared_ptr<IOrderedView> hold;
    IOrderedView* topView = top ? Access::Resolve(*top, hold) : nullptr;
    KorviDebugExtensions::Log(
        KorviDebug::Game, "Ordered Views: You added new View with low order and call hide.\nYour order: " +
                              std::to_string(requested) +
                              " < top order: " + std::to_string(top ? top->order : 0) + " of " +
                              (topView ? engine::TypeName(typeid(*topView)) : std::string("(none)")));
    // The top did not change through this insertion, so the new view is told directly that it is
    // hidden. One that is gone or throws is taken out again.
    if (!Access::Tell(*node, false)) Access::Remove(state, node);
}

void OrderedViewsManager::RemoveView(const IOrderedView* view) {
    if (!view) {
        KorviDebugExtensions::Error(KorviDebug::Game, "Ordered Views: You trying remove is NULL view");
        return;
    }
    State& state = Use();
    bool removedTop = false;
    const std::vector<NodePtr> snapshot = state.nodes;
    // Goes through the whole stack even after a match, clearing lost nodes on the way.
    for (const NodePtr& node : snapshot) {
        if (!node->registered_) continue;
        const bool top = Access::IsTop(state, node);
        if (node->identity_ == view) {
            removedTop = removedTop || top;
            Access::Remove(state, node);
        } else if (node->IsLost()) {
            removedTop = removedTop || top;
            Access::RemoveLost(state, node);
        }
    }
    // Removing a node below the front leaves the top order as it was, so nothing needs telling.
    // With A at 5 and B at 3, removing A makes this refresh show B. The removed view gets no hide
    // call.
    if (removedTop) Refresh();
}

// Repeats walks until one finishes without the stack changing and without a nested request. A
// nested call's simple argument is dropped; the running refresh keeps its own.
void OrderedViewsManager::Refresh(bool simple) {
    State& state = Use();
    if (state.refreshing) {
        // A view changed the stack while it was told: the running refresh walks again.
        state.refreshAgain = true;
        return;
    }
    state.refreshing = true;
    int walks = 0;
    do {
        state.refreshAgain = false;
        // Bounds views that keep triggering changes, which would otherwise loop forever. The flag
        // is still cleared below, so later refreshes work.
        if (++walks > kMaxWalks) {
            KorviDebugExtensions::Error(
                KorviDebug::Game,
                "Ordered Views: the views kept changing the stack while it was refreshed; "
                "stopped after " +
                    std::to_string(kMaxWalks) + " walks");
            break;
        }
        if (Access::Walk(state, simple)) state.refreshAgain = true;
    } while (state.refreshAgain);
    state.refreshing = false;
}

void OrderedViewsManager::SetVisibility(bool visible) {
    State& state = Use();
    if (state.global_visible == visible) return;
    state.global_visible = visible;
    Refresh();
}

bool OrderedViewsManager::global_visible() {
    return Use().global_visible;
}

bool OrderedViewsManager::IsVisibilityAny() {
    const State& state = Use();
    // Looks at the flag and the stack only, not at what each view was last told.
    return state.global_visible && !state.nodes.empty();
}

int OrderedViewsManager::GetNextOrder() {
    const State& state = Use();
    // Gives the number an automatic registration would get on this stack: 1 when empty, 5 above a
    // top of 4. It reserves nothing.
    return state.nodes.empty() ? 1 : state.nodes.front()->order + 1;
}

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::topNode() {
    const State& state = Use();
    return state.nodes.empty() ? nullptr : state.nodes.front();
}

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::lowestNode() {
    const State& state = Use();
    return state.nodes.empty() ? nullptr : state.nodes.back();
}

std::vector<std::shared_ptr<OrderedViewsManager::ViewNode>> OrderedViewsManager::Nodes() {
    // Returns a copy of the list, so later additions and removals do not show in it, but the nodes
    // are shared with the stack.
    return Use().nodes;
}

int OrderedViewsManager::Count() {
    // Lost views count until a later operation drops them.
    return static_cast<int>(Use().nodes.size());
}

}  // namespace Korvi
