/*
 * Checks when a view component keeps its place in the ordered stack and when it gives it up. Make
 * creates a named view whose show and hide events go into one shared string, so a test can compare
 * their order with the number of registered views. Being covered by a later view deactivates the
 * object but keeps the registration, while destroying the object or disabling the component ends
 * it.
 */
#include "framework/ui/OrderedObject.h"

#include "framework/ui/OrderedViewsManager.h"
#include "platform/engine/core/GameObject.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace {

using Korvi::OrderedObject;
using Korvi::OrderedViewsManager;

class OrderedObjectTest : public fwtest::WorldFixture {
protected:
    OrderedObject& Make(const char* name) {
        auto& view = engine::GameObject::Create(name)->AddComponent<OrderedObject>();
        view.OnShown += [this, name] { events += std::string(name) + "+ "; };
        view.OnHide += [this, name] { events += std::string(name) + "- "; };
        return view;
    }
    std::string events;
};

TEST_F(OrderedObjectTest, HiddenByTheManagerItStaysRegisteredAndComesBack) {
    OrderedObject& panel = Make("panel");
    engine::GameObject& panelObject = panel.gameObject();
    OrderedObject& dialog = Make("dialog");
    EXPECT_FALSE(panelObject.ActiveSelf()) << "covered by the dialog enabled later";
    EXPECT_EQ(OrderedViewsManager::Count(), 2) << "its own deactivation did not unregister it";

    // The Tick after this lets the destruction take effect before the count is read.
    engine::Destroy(&dialog.gameObject());
    Tick();
    EXPECT_EQ(OrderedViewsManager::Count(), 1);
    EXPECT_TRUE(panelObject.ActiveSelf());
    // (each view was shown at once by its own enabling, before these subscriptions)
    EXPECT_EQ(events, "panel- panel+ ");
    EXPECT_EQ(log.Count("was removed from memory before"), 0) << "a destroyed object unregisters itself";
}

TEST_F(OrderedObjectTest, DisabledByOthersItUnregisters) {
    OrderedObject& panel = Make("panel");
    // Disables the component alone, whereas the manager's hiding deactivates the whole object.
    panel.SetEnabled(false);
    EXPECT_EQ(OrderedViewsManager::Count(), 0);
    panel.SetEnabled(true);
    EXPECT_EQ(OrderedViewsManager::Count(), 1);
    EXPECT_TRUE(OrderedViewsManager::topNode()->visible);
}

}  // namespace
