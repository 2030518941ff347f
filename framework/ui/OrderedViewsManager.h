#pragma once
// OrderedViewsManager: one stack of views (dialogs, the warning panel, links, the banner ad)
// ordered by an integer; only the views of the highest order present are visible, the rest are
// hidden until the views above them go away. While a full-screen ad is on screen every view is
// hidden (the manager follows AdsInterop's visibility event from its first use).
//
// Views are held weakly: a shared view (std::shared_ptr) or a component. A view that is gone
// without RemoveView is "lost": it is dropped with a warning when met. Among equal orders the
// view added later is nearer the top. A view is told only when its state changes.
//
// Views told "visible"/"hidden" may add and remove views: the walk works on a snapshot of the
// stack, and walks again from the top when the stack changed under it (a handler that keeps
// changing it is stopped after kMaxWalks walks with an error line).
//
// Static per world; main thread only.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/ui/IOrderedView.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace Korvi {

class OrderedViewsManagerAccess;

class OrderedViewsManager {
public:
    static constexpr int kMaxWalks = 64;

    class ViewNode {
    public:
        int order = 0;
        // The visibility last told to the view.
        bool visible = false;

        // The view, or null when it is lost.
        IOrderedView* value() const;
        bool IsLost() const { return value() == nullptr; }
        // It holds that very view (a lost node holds none).
        bool Equals(const IOrderedView* view) const { return view && value() == view; }
        // Neighbours: up is the next higher node (none at the top), down the next lower one.
        std::shared_ptr<ViewNode> up() const { return up_.lock(); }
        std::shared_ptr<ViewNode> down() const { return down_.lock(); }
        std::shared_ptr<ViewNode> Next() const { return up(); }
        std::shared_ptr<ViewNode> Previous() const { return down(); }

    private:
        friend class OrderedViewsManager;
        friend class OrderedViewsManagerAccess;
        // The view's address: its identity, also once it is gone (never dereferenced then).
        const IOrderedView* identity_ = nullptr;
        std::weak_ptr<IOrderedView> shared_;
        engine::Ref<engine::Component> component_;
        bool isComponent_ = false;
        bool registered_ = true;
        std::weak_ptr<ViewNode> up_;
        std::weak_ptr<ViewNode> down_;
    };

    // Registers or re-orders a view. 0 means directly above the current top (its order + 1, or 1
    // when the stack is empty); negative orders are allowed. A null view is refused with an error.
    static void AddView(const std::shared_ptr<IOrderedView>& view, int order = 0);
    // The same for a component that is an IOrderedView (held through an engine Ref).
    template <class C>
    static void AddView(C* component, int order = 0) {
        static_assert(std::is_base_of_v<engine::Component, C> && std::is_base_of_v<IOrderedView, C>,
                      "a component view must be a Component and an IOrderedView");
        AddComponentView(component, component, order);
    }
    // Unregisters the view; it is not told anything. Accepts a view that is being destroyed.
    static void RemoveView(const IOrderedView* view);
    static void RemoveView(const std::shared_ptr<IOrderedView>& view) { RemoveView(view.get()); }

    // Re-evaluates visibility from the top down. With `simple` (while visible at all) only the top
    // group and the group directly beneath it are updated.
    static void Refresh(bool simple = false);
    // Sets the global visibility; refreshes when it changed.
    static void SetVisibility(bool visible);
    static bool global_visible();
    // Visible at all and at least one view registered.
    static bool IsVisibilityAny();
    // The top order + 1, or 1 when empty.
    static int GetNextOrder();

    // The node of highest order / lowest order, or null when empty.
    static std::shared_ptr<ViewNode> topNode();
    static std::shared_ptr<ViewNode> last() { return topNode(); }
    static std::shared_ptr<ViewNode> lowestNode();
    static std::shared_ptr<ViewNode> first() { return lowestNode(); }
    // The nodes from the top down (a copy).
    static std::vector<std::shared_ptr<ViewNode>> Nodes();
    static int Count();

private:
    static void AddComponentView(engine::Component* component, IOrderedView* view, int order);
    static void AddNode(std::shared_ptr<ViewNode> node, int order);
};

}  // namespace Korvi
