#include <limits>

#include "platform/engine/physics/FixedJoint.h"
#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// A kinematic anchor with a 1 kg box hanging off to its side, joined where they are.
class Joints : public PhysicsScene {
protected:
    Joints() {
        anchor = Box("anchor", {0, 10, 0});
        Body(anchor).SetIsKinematic(true);
        load = Box("load", {1.5f, 9.5f, 0.5f});
        loadBody = &Body(load, 1.f);
        load->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        joint = &anchor->AddComponent<FixedJoint>();
        joint->jointBreak.Add([this](float force) { breaks.push_back(force); });
    }
    // Where the load is in the anchor's frame.
    Vector3 Offset() const { return anchor->transform().InverseTransformPoint(load->transform().Position()); }

    GameObject* anchor;
    GameObject* load;
    Rigidbody* loadBody;
    FixedJoint* joint;
    std::vector<float> breaks;
};

TEST_F(Joints, AttachingKeepsThePlacementAndHolds) {
    joint->SetConnectedBody(loadBody);
    const Vector3 offset = Offset();
    const Quaternion turn = load->transform().Rotation();
    Step();
    ExpectNear(Offset(), offset, 0.01f);  // no jump towards the anchor
    Step(100);
    ExpectNear(Offset(), offset, 0.02f);
    EXPECT_LT(Quaternion::Angle(load->transform().Rotation(), turn), 1.f);
    EXPECT_FALSE(joint->IsBroken());
    // It carries the weight: about 9.81 N.
    EXPECT_NEAR(joint->CurrentForce().Magnitude(), 9.81f, 0.5f);

    // The anchor moves and the load comes along.
    for (int i = 0; i < 50; ++i) {
        anchor->GetComponent<Rigidbody>()->MovePosition(anchor->transform().Position() +
                                                        Vector3{0.02f, 0, 0});
        Step();
    }
    ExpectNear(Offset(), offset, 0.03f);
    EXPECT_NEAR(load->transform().Position().x, 2.5f, 0.05f);
}

TEST_F(Joints, BreaksWhenTheLoadExceedsTheLimitAndCanBeMended) {
    joint->SetBreakForce(5.f);  // less than the load's weight
    joint->SetConnectedBody(loadBody);
    Step(3);
    EXPECT_TRUE(joint->IsBroken());
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_GT(breaks[0], 5.f);
    Step(50);
    EXPECT_LT(load->transform().Position().y, 6.f);  // falling freely
    EXPECT_EQ(breaks.size(), 1u);

    joint->SetBreakForce(std::numeric_limits<float>::infinity());
    loadBody->SetVelocity({0, 0, 0});
    const float y = load->transform().Position().y;
    joint->SetConnectedBody(loadBody);
    EXPECT_FALSE(joint->IsBroken());
    Step(50);
    EXPECT_NEAR(load->transform().Position().y, y, 0.03f);
}

TEST_F(Joints, ReleasingOrLosingABodyLetsGo) {
    joint->SetConnectedBody(loadBody);
    Step(10);
    joint->SetConnectedBody(nullptr);
    Step(25);
    EXPECT_LT(load->transform().Position().y, 8.5f);

    // Joined again, then the anchor's body goes away: the load falls, nothing dangles.
    loadBody->SetVelocity({0, 0, 0});
    load->transform().SetPosition({1.5f, 9.5f, 0.5f});
    joint->SetConnectedBody(loadBody);
    Step(10);
    EXPECT_NEAR(load->transform().Position().y, 9.5f, 0.03f);
    Destroy(anchor->GetComponent<Rigidbody>());
    Step(25);
    EXPECT_LT(load->transform().Position().y, 8.5f);
    EXPECT_EQ(joint->ConnectedBody(), loadBody);
}

TEST_F(Joints, RefusesItsOwnBody) {
    joint->SetConnectedBody(anchor->GetComponent<Rigidbody>());
    EXPECT_EQ(joint->ConnectedBody(), nullptr);
}

}  // namespace
}  // namespace physics_test
