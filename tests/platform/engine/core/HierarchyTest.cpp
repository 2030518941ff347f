/*
 * Builds small object trees in a throwaway world and checks what follows from parenting: world
 * placement, sibling order, lookups by name, tag and component, and two records kept alongside the
 * tree, the list of changed transforms and the mirror counts. The tests create their objects
 * through the fixture's Make, change the tree through Transform, and read the result back through
 * Transform, GameObject or World. Most effects are visible at once, but a destroyed object leaves
 * the tree at the next Tick, so tests about its removal tick the world first.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

using namespace engine;

namespace {

class Hierarchy : public testing::Test {
protected:
    // Runs after the member initializers below, so the world is already current and the sink being
    // silenced is reached through it.
    Hierarchy() { CurrentLogSink()->SetConsoleLevel(LogLevel::None); }
    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        // Passing false keeps the local placement, so a fresh child sits at its parent's origin
        // and takes on its rotation and scale.
        if (parent) o->transform().SetParent(&parent->transform(), false);
        return o;
    }
    World world{{.name = "hierarchy", .persistentSettings = false}};
    // Must stay declared after world: it is built on a live world, and it is destroyed first,
    // before the world goes.
    WorldScope scope{world};
};

// Compares component by component with a small tolerance, because rotations through Euler angles
// leave rounding errors that exact equality would reject.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Hierarchy, WorldPlacementThroughParents) {
    GameObject* p = Make("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* c = Make("c", p);
    c->transform().SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (z) into right (x); scale 2 doubles the offset.
    ExpectNear(c->transform().Position(), {12, 0, 0});
    ExpectNear(c->transform().Forward(), {1, 0, 0});
    // The inverse runs the steps backwards: (12,0,0) less the parent's position is (2,0,0), turned
    // back it is (0,0,2), and halved it is (0,0,1).
    ExpectNear(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated, while a vector is rotated and scaled; neither picks up the
    // parent's position of 10.
    ExpectNear(p->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(p->transform().TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(c->transform().LossyScale(), {2, 2, 2});
    ExpectNear(p->transform().LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 1}), {12, 0, 0});

    // Setting a world position on a child solves for the local one: the offset from the parent is
    // (0,5,0), yaw leaves y alone, and dividing by the scale of 2 gives 2.5.
    c->transform().SetPosition({10, 5, 0});
    ExpectNear(c->transform().LocalPosition(), {0, 2.5f, 0});
}

TEST_F(Hierarchy, ReparentingKeepsOrDropsWorldPlacement) {
    GameObject* p = Make("p");
    p->transform().SetPosition({0, 3, 0});
    GameObject* a = Make("a");
    a->transform().SetPosition({1, 0, 0});
    // With true the world position stays and the local one is recomputed, so y becomes 0 - 3 = -3.
    // With false, as for b below, the local (1,0,0) stays and the object moves to (1,3,0).
    a->transform().SetParent(&p->transform(), true);
    ExpectNear(a->transform().Position(), {1, 0, 0});
    ExpectNear(a->transform().LocalPosition(), {1, -3, 0});
    GameObject* b = Make("b");
    b->transform().SetPosition({1, 0, 0});
    b->transform().SetParent(&p->transform(), false);
    ExpectNear(b->transform().Position(), {1, 3, 0});
}

TEST_F(Hierarchy, CyclesAreRefused) {
    GameObject* p = Make("p");
    GameObject* c = Make("c", p);
    // Parenting p under its own child would close a loop. The call must leave both links as they
    // were: p still a root and c still below it.
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(p->transform().Parent(), nullptr);
    EXPECT_EQ(c->transform().Parent(), &p->transform());
}

TEST_F(Hierarchy, SiblingOrder) {
    GameObject* p = Make("p");
    GameObject* a = Make("a", p);
    GameObject* b = Make("b", p);
    GameObject* c = Make("c", p);
    // The order goes from a,b,c to c,a,b here, then to c,b,a once a is moved last, and to b,c,a
    // once b is given index 0. The other siblings keep their relative order.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    a->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(2), &a->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    b->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0), &b->transform());
    // An index past the last child gives null rather than failing.
    EXPECT_EQ(p->transform().GetChild(5), nullptr);
}

TEST_F(Hierarchy, FindingObjects) {
    GameObject* canvas = Make("PlayerCanvas");
    canvas->SetTag("PlayerCanvas");
    GameObject* panel = Make("Panel", canvas);
    GameObject* hidden = Make("Car Locked", panel);
    GameObject* slashed = Make("Leave/Car", panel);
    GameObject* sniper = Make("SniperPanel", canvas);
    // Shares its name with the canvas's direct child, so the searches below show which of the two
    // each one reaches first.
    GameObject* deeper = Make("SniperPanel", hidden);
    panel->SetActive(false);

    // Exact-name descendant search includes inactive objects and is depth first.
    EXPECT_EQ(canvas->transform().FindDescendant("Car Locked"), &hidden->transform());
    EXPECT_EQ(canvas->transform().FindDescendant("Leave/Car"), &slashed->transform());
    // The panel was added before the other SniperPanel, so depth-first order goes through its
    // whole subtree and meets the deeper one first.
    EXPECT_EQ(canvas->transform().FindDescendant("SniperPanel"), &deeper->transform());
    EXPECT_EQ(canvas->transform().FindDescendant("Nope"), nullptr);
    // Paths split on "/".
    EXPECT_EQ(canvas->transform().Find("Panel/Car Locked"), &hidden->transform());
    // A path of one part matches a direct child, so this finds the other object than
    // FindDescendant does.
    EXPECT_EQ(canvas->transform().Find("SniperPanel"), &sniper->transform());

    // Global lookups see active objects only.
    EXPECT_EQ(GameObject::Find("Car Locked"), nullptr);
    // The deeper one is inactive through its ancestor panel, which leaves a single candidate.
    EXPECT_EQ(GameObject::Find("SniperPanel"), sniper);
    EXPECT_EQ(GameObject::FindWithTag("PlayerCanvas"), canvas);
    hidden->SetTag("Prop");
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Prop").empty());
    // The hidden object's own active flag was never touched, so reactivating the ancestor is
    // enough to bring it back into tag searches.
    panel->SetActive(true);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Prop").size(), 1u);
}

struct Marker : Component {};
struct Other : Component {};

TEST_F(Hierarchy, ComponentLookups) {
    GameObject* root = Make("root");
    GameObject* mid = Make("mid", root);
    GameObject* leaf = Make("leaf", mid);
    auto& rootMarker = root->AddComponent<Marker>();
    auto& leafMarker = leaf->AddComponent<Marker>();
    leaf->AddComponent<Other>();
    // mid has no Marker itself, so the downward search must reach leaf and the upward one must
    // reach root.
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), &leafMarker);
    EXPECT_EQ(mid->GetComponentInParent<Marker>(), &rootMarker);
    std::vector<Marker*> all;
    root->GetComponentsInChildren(all);
    // The search includes the object it starts from: root's own marker and leaf's make two.
    EXPECT_EQ(all.size(), 2u);
    // Turns leaf off as well, so its marker now appears only where inactive objects are asked for.
    mid->SetActive(false);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(true), &leafMarker);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    // Asking a component looks among the components of the object that owns it.
    EXPECT_EQ(leaf->GetComponent<Other>()->GetComponent<Marker>(), &leafMarker);
}

TEST_F(Hierarchy, LayersAreChecked) {
    GameObject* o = Make("o");
    o->SetLayer(31);
    EXPECT_EQ(o->Layer(), 31);
    // Both 32 and -1 are refused, and a refused value leaves the layer at 31 instead of being
    // clamped or wrapped.
    o->SetLayer(32);
    o->SetLayer(-1);
    EXPECT_EQ(o->Layer(), 31);
}

TEST_F(Hierarchy, LookAt) {
    GameObject* o = Make("o");
    o->transform().SetPosition({0, 0, 0});
    o->transform().LookAt(Vector3{5, 0, 0});
    ExpectNear(o->transform().Forward(), {1, 0, 0});
    // Facing +X turns right from +X to -Z, the same yaw of 90 used in the placement test.
    ExpectNear(o->transform().Right(), {0, 0, -1});
}

}  // namespace

namespace {

// Taking the list also empties it, so two calls in a row return the changes and then nothing.
std::vector<Transform*> Changed(World& world) {
    std::vector<Transform*> out;
    world.TakeChangedTransforms(out);
    return out;
}

TEST_F(Hierarchy, ChangedTransformsAreListedOnceUntilTaken) {
    GameObject* p = Make("p");
    GameObject* c = Make("c", p);
    // Creating and parenting objects may already have listed them; draining first leaves only the
    // changes made below.
    Changed(world);
    EXPECT_TRUE(Changed(world).empty());

    c->transform().SetLocalPosition({1, 0, 0});
    c->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    p->SetLayer(5);
    p->SetLayer(5);
    // Two edits of c and the layer calls on p give one entry apiece, in the order of first change.
    // A layer change counts as well as a move.
    EXPECT_EQ(Changed(world), (std::vector<Transform*>{&c->transform(), &p->transform()}));
    EXPECT_FALSE(world.HasChangedTransforms());

    // Destroyed: listed at once, and off the list once gone.
    Destroy(c);
    EXPECT_EQ(Changed(world), std::vector<Transform*>{&c->transform()});
    p->transform().SetLocalPosition({2, 0, 0});
    GameObject* d = Make("d");
    Destroy(d);
    // The tick carries out the destruction and drops d from the list, so a taker is not handed a
    // pointer to an object that is gone. The earlier change of p stays listed.
    world.Tick(0.01f);
    EXPECT_EQ(Changed(world), std::vector<Transform*>{&p->transform()});
}

TEST_F(Hierarchy, MirrorCountsFollowTheHierarchy) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* mid = Make("mid", a);
    GameObject* leaf = Make("leaf", mid);
    leaf->transform().AddMirror(1);
    leaf->transform().AddMirror(1);
    mid->transform().AddMirror(1);
    // The count covers a transform's own mirrors and those of its descendants: 2 on leaf plus 1 on
    // mid make 3 at mid and at a.
    EXPECT_EQ(a->transform().MirrorsBelow(), 3u);
    EXPECT_EQ(mid->transform().MirrorsBelow(), 3u);

    // Moving a subtree carries its whole total, so a drops by 3 and b gains 3. Detaching leaf
    // afterwards takes away just its 2.
    mid->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().MirrorsBelow(), 0u);
    EXPECT_EQ(b->transform().MirrorsBelow(), 3u);
    leaf->transform().SetParent(nullptr);
    EXPECT_EQ(b->transform().MirrorsBelow(), 1u);
    EXPECT_EQ(leaf->transform().MirrorsBelow(), 2u);

    // A destroyed child takes its count with it, even when nobody took its mirrors back.
    leaf->transform().SetParent(&b->transform());
    EXPECT_EQ(b->transform().MirrorsBelow(), 3u);
    Destroy(leaf);
    world.Tick(0.01f);
    EXPECT_EQ(b->transform().MirrorsBelow(), 1u);
}

}  // namespace
