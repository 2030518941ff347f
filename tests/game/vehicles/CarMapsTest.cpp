// The car of every map, played alone in its room: it stands upright on its four wheels where the
// map put it, both its doors are clear, and a player who gets in can drive it away.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/content/CarContent.h"
#include "game/match/GameManager.h"
#include "game/vehicles/CarControlCS.h"
#include "game/vehicles/ExitPlayerPoints.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/WheelCollider.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using engine::Vector3;
using support::LoopbackMatch;

// Plays one single-player match per map and takes that map's car from rest to driving. The steps
// depend on each other: connect, wait for the local character, let the car settle, walk into the
// entry zone, take the seat, then give throttle. Car state is read inside LoopbackMatch::In, which
// runs the code for the peer's world, while RunUntil moves the match forward between those reads.
constexpr std::uint16_t kPort = 7982;

struct MapCase {
    const char* name;
};
// GoogleTest finds this by argument-dependent lookup and prints the map's name for a parameter,
// not its raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

// Searches by the template's name and gives null when there is no such object or it has no car
// component.
CarControlCS* Car() {
    engine::GameObject* o = engine::GameObject::Find(content::kCarTemplate);
    return o ? o->GetComponent<CarControlCS>() : nullptr;
}

class CarOnMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(CarOnMap, StandsClearAndDrivesAway) {
    LoopbackMatch match(kPort);
    bool connected = false;
    engine::World& w = match.AddPeer(
        "Ann", true, {.room = std::string(GetParam().name) + " cars", .map = GetParam().name}, connected);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(w); }));
    // Falls back to the origin when there is no car, so a missing car is reported by the assertion
    // further down and does not crash here.
    const Vector3 placed =
        LoopbackMatch::In(w, [] { return Car() ? Car()->transform().Position() : Vector3{}; });
    // The condition is never true, so all 150 steps run: three seconds for the suspension to
    // settle.
    match.RunUntil([] { return false; }, 150);

    LoopbackMatch::In(w, [&] {
        CarControlCS* car = Car();
        ASSERT_NE(car, nullptr) << "the map has a car";
        EXPECT_LT((car->transform().Position() - placed).Magnitude(), 0.5f) << "it settles where it was put";
        // The height of the up vector is the cosine of the tilt, so 0.98 allows about 11 degrees.
        EXPECT_GT(car->transform().Up().y, 0.98f) << "upright";
        for (engine::WheelCollider* wheel : {car->wheels.wheelFL.Get(), car->wheels.wheelFR.Get(),
                                             car->wheels.wheelRL.Get(), car->wheels.wheelRR.Get()})
            EXPECT_TRUE(wheel && wheel->IsGrounded()) << "on its four wheels";
        ASSERT_EQ(car->_exitPlayerPoints.size(), 2u);
        for (const engine::Ref<ExitPlayerPoints>& door : car->_exitPlayerPoints)
            EXPECT_TRUE(door->IsFree()) << door->gameObject().Name() << " is clear of the map";
    });

    // Ann walks to the door, gets in and drives off.
    LoopbackMatch::In(w, [] {
        const engine::Transform& t = Car()->transform();
        // The offset runs along the car's own left side, so it reaches the door whichever way the
        // map turned the car.
        GameManager::Instance()->player->transform().SetPosition(t.Position() - t.Right() * 2.3f);
    });
    ASSERT_TRUE(match.RunUntil(
        [&] { return LoopbackMatch::In(w, [] { return static_cast<bool>(Car()->curPlayer); }); }, 100));
    LoopbackMatch::In(w, [] {
        Car()->GetInCar();
        engine::Input::Axis("Vertical").Update(1.f);
    });
    // Asked without a step after getting in: alone in the room, Ann has the seat at once.
    ASSERT_TRUE(LoopbackMatch::In(w, [] { return Car()->canDrive; }));
    const Vector3 start = LoopbackMatch::In(w, [] { return Car()->transform().Position(); });
    match.RunUntil([] { return false; }, 100);
    LoopbackMatch::In(w, [] { engine::Input::Axis("Vertical").Update(0.f); });
    const Vector3 end = LoopbackMatch::In(w, [] { return Car()->transform().Position(); });
    EXPECT_GT((end - start).Magnitude(), 4.f) << "two seconds of throttle take it away from where it stood";
}

INSTANTIATE_TEST_SUITE_P(Maps, CarOnMap,
                         ::testing::Values(MapCase{"Desert"}, MapCase{"Squid_Game"}, MapCase{"Land"},
                                           MapCase{"Dust"}, MapCase{"Mansion"}),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix, so a map with a space in its name would need converting
                             // here.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game
