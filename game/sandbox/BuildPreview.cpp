/*
 * Moves a building preview onto sockets and decides whether it may be placed. Each physics step
 * runs Snap once the build system, the game manager and its player exist; a socket hit pauses the
 * build system's own positioning and fixes the pose. ChangeColor separately judges foundations by
 * overlap and ground. Both report through SetSnapped, which keeps state and material together, and
 * Place hands the resulting pose to the build system.
 */
#include "game/sandbox/BuildPreview.h"

#include "game/match/GameManager.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildSystem.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/MeshRenderer.h"

namespace game {

namespace {
// Type() returns a reference, so the case without a component needs a string that outlives the
// call.
const std::string kNoType;
}

const std::string& Preview::Type() const {
    const BuildPrefabType* type = GetComponent<BuildPrefabType>();
    return type ? type->Type : kNoType;
}

void Preview::SetSnapped(bool snapped) {
    // The state is stored before the material check, so a missing material affects only the
    // colour.
    isSnapped = snapped;
    const std::shared_ptr<engine::Material>& material = snapped ? goodMat : badMat;
    if (!material) return;
    for (const engine::Ref<engine::MeshRenderer>& renderer : myRend)
        if (renderer) renderer->SetSharedMaterial(material);
}

void Preview::Start() {
    ChangeColor();
}

void Preview::ChangeColor() {
    SetSnapped(isSnapped);
    if (!isFoundation) return;

    // Each test starts afresh: what overlapped last time may have gone.
    buildPrefabIntersectedWith = nullptr;
    const std::string& type = Type();
    if (box) {
        const engine::Bounds mine = box->GetBounds();
        for (const engine::Ref<BuildPrefabType>& piece : BuildPrefabType::Placed()) {
            if (!piece) continue;
            const engine::Collider* collider = piece->GetComponent<engine::Collider>();
            if (!collider || !mine.Intersects(collider->GetBounds())) continue;
            buildPrefabIntersectedWith = piece;
            // This is a substring test: a preview of type "Wall" is blocked by any overlapping
            // piece whose Type contains "Wall". Overlaps with other kinds are only remembered, and
            // the search goes on.
            if (!type.empty() && piece->Type.find(type) != std::string::npos) {
                SetSnapped(false);
                return;
            }
        }
    }

    engine::RaycastHit hit;
    const engine::Vector3 origin = transform().Position() + engine::Vector3::Up() * kGroundRayLift;
    const std::uint32_t mask = buildSystem ? buildSystem->layer : engine::Physics::DefaultRaycastLayers;
    // The preview layer is masked out so that the ray cannot stop on a preview, including this
    // one.
    if (!engine::Physics::Raycast(origin, engine::Vector3::Down(), hit, kGroundRayLength + kGroundRayLift,
                                  mask & ~build::Mask(build::kPreviewLayer),
                                  engine::QueryTriggerInteraction::Ignore)) {
        SetSnapped(false);
        return;
    }
    const int groundLayer = buildSystem ? buildSystem->groundLayer : 0;
    const bool ground = hit.collider && hit.collider->gameObject().Layer() == groundLayer;
    // The lift is subtracted to measure from the preview's base: a hit at 0.35 is a gap of 0.25
    // and passes, while 0.45 is a gap of 0.35 and fails. The limit applies only to the ground
    // layer; a hit on another layer passes at any distance.
    SetSnapped(!(ground && hit.distance - kGroundRayLift > kMaxGroundGap));
}

void Preview::FixedUpdate() {
    GameManager* manager = GameManager::Instance();
    if (!buildSystem || !manager || !manager->player) return;
    Snap();
}

void Preview::Snap() {
    engine::Transform* camera = buildSystem->Camera();
    // Without a camera the step ends here, leaving pose, snapped state and pause as they were.
    if (!camera) return;
    const engine::Vector3 forward = camera->Forward();
    engine::RaycastHit hit;
    // Unlike the ground ray, this one also accepts trigger colliders, so sockets may be triggers.
    if (engine::Physics::Raycast(camera->Position() + forward * buildSystem->rayOffset, forward, hit,
                                 BuildSystem::kRayLength, socketLayer,
                                 engine::QueryTriggerInteraction::Collide) &&
        hit.collider) {
        buildSystem->PauseBuild(true);
        const engine::Transform& socket = hit.collider->transform();
        transform().SetPositionAndRotation(socket.Position(), socket.Rotation());
        // A taken socket still holds the preview in place but turns it red.
        SetSnapped(!buildSystem->SocketTaken(Type(), socket.Position()));
        return;
    }
    // Off every socket the foundation ray takes over again.
    buildSystem->PauseBuild(false);
    // Other kinds can be placed only on a socket, whereas a foundation keeps its state here
    // because ChangeColor judges it on the ground.
    if (!isFoundation) SetSnapped(false);
}

void Preview::Place() {
    if (!buildSystem || buildPrefabString.empty()) return;
    buildSystem->ConfirmPlace(build::PiecePath(buildPrefabString), transform().Position(),
                              transform().Rotation(), Type());
}

}  // namespace game
