// The world's buttons, doors and checkpoint courses, and the HUD's interact panel.

#include "game/content/Interactables.h"

#include "game/content/MapKit.h"
#include "game/content/UiKit.h"
#include "game/sandbox/Checkpoint.h"
#include "game/sandbox/CheckpointController.h"
#include "game/sandbox/CourseArrow.h"
#include "game/sandbox/Door.h"
#include "game/sandbox/InteractableButton.h"
#include "game/sandbox/InteractableButtonManager.h"
#include "game/sandbox/LookAtTargetController.h"
#include "game/sandbox/MoveableObject.h"
#include "game/vehicles/IsInsideObject.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

using engine::Vector2;
using engine::Vector3;

// Template values.
constexpr float kDoorThickness = 0.12f;           // metres
constexpr float kDoorSwingSeconds = 0.5f;         // the Door's animDuration
// The 0.6 m runs along the button's own z, so a 0.4 m wall leaves (0.6 - 0.4) / 2 = 0.1 m standing
// out on each side. A thicker wall needs a deeper button.
constexpr Vector3 kButtonSize{0.4f, 0.5f, 0.6f};  // through a 0.4 m wall: a plate on each face
constexpr Vector3 kCheckpointSize{4.f, 3.f, 4.f};
constexpr int kPasswordLimit = 32;  // characters a password field takes

// Position and scale count in the parent's space, so a child of a scaled object is stretched with
// it. With a null parent they are world values.
engine::GameObject& Shape(engine::GameObject* parent, engine::PrimitiveType type, const std::string& name,
                          Vector3 localPosition, Vector3 scale, const kit::MaterialPtr& material) {
    engine::GameObject* o = engine::CreatePrimitive(type, name);
    if (parent) o->transform().SetParent(&parent->transform(), false);
    o->transform().SetLocalPosition(localPosition);
    o->transform().SetLocalScale(scale);
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return *o;
}

// Glows a little so that it reads at dusk and in shade.
kit::MaterialPtr Glowing(const std::string& name, engine::Color color, float glow) {
    auto material = engine::Materials::Create(name, color);
    // The emission is the base colour times `glow`, with alpha held at 1: the arrow's {1, 0.55,
    // 0.1} at 0.6 gives {0.6, 0.33, 0.06}.
    material->emission = engine::Color(color.r * glow, color.g * glow, color.b * glow, 1.f);
    return material;
}

// The arrow, pointing along its +z: a shaft and a head of two slanted bars.
engine::GameObject& Arrow(const std::string& name) {
    auto colour = Glowing("Course Arrow", {1.f, 0.55f, 0.1f, 1.f}, 0.6f);
    engine::GameObject& arrow = *engine::GameObject::Create(name);
    arrow.transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    Shape(&arrow, engine::PrimitiveType::Cube, "Shaft", {0.f, 0.f, -0.2f}, {0.14f, 0.14f, 0.9f}, colour);
    // The head in the horizontal and in the vertical plane: it reads from above and from the side.
    for (const float side : {-1.f, 1.f}) {
        engine::GameObject& bar =
            Shape(&arrow, engine::PrimitiveType::Cube, side < 0.f ? "Head Left" : "Head Right",
                  {side * 0.16f, 0.f, 0.1f}, {0.14f, 0.14f, 0.55f}, colour);
        // The turn's sign goes against the side, which brings the two front ends together on the
        // axis: the right bar sits at x = 0.16, and its front end moves back by 0.275 * sin 40 =
        // 0.177, to about x = -0.02.
        bar.transform().SetLocalEulerAngles({0.f, -side * 40.f, 0.f});
        engine::GameObject& fin =
            Shape(&arrow, engine::PrimitiveType::Cube, side < 0.f ? "Head Down" : "Head Up",
                  {0.f, side * 0.16f, 0.1f}, {0.14f, 0.14f, 0.55f}, colour);
        fin.transform().SetLocalEulerAngles({side * 40.f, 0.f, 0.f});
    }
    return arrow;
}

constexpr ui::TextStyle kHudText = ui::TextStyle{}.Outlined();

}  // namespace

// Makes two separate root objects, the hinge and the button. The button is no child of the hinge,
// so it stays on the wall while the door turns, and the caller gets the hinge alone.
engine::GameObject& PlaceDoor(const DoorPlan& plan) {
    auto wood = engine::Materials::Create("Door Wood", {0.42f, 0.27f, 0.16f, 1.f});
    auto brass = Glowing("Door Button", {0.95f, 0.72f, 0.2f, 1.f}, 0.5f);

    // The hinge turns; the leaf hangs off it, its collider with it.
    engine::GameObject& hinge = *engine::GameObject::Create(plan.name);
    hinge.transform().SetPosition(plan.hinge);
    hinge.transform().SetEulerAngles({0.f, plan.yaw, 0.f});
    // The leaf is centred half its size from the hinge, which puts its edge on the turning axis
    // and its foot on the floor: 3 by 3.2 m gives (1.5, 1.6, 0). The size goes on the leaf, so the
    // hinge stays unscaled.
    engine::GameObject& leaf =
        Shape(&hinge, engine::PrimitiveType::Cube, plan.name + " Leaf",
              {plan.width * 0.5f, plan.height * 0.5f, 0.f}, {plan.width, plan.height, kDoorThickness}, wood);
    leaf.AddComponent<engine::BoxCollider>();
    leaf.AddComponent<MoveableObject>();
    // Solid like the walls around it, for the probes that look for a free place.
    leaf.SetLayer(IsInsideObject::kBlockingLayer);
    // In the leaf's scaled space: on a 3 m wide door the handle is 0.42 * 3 = 1.26 m from the
    // middle, towards the free edge, and 2.2 * 0.12 = 0.264 m deep, so it shows on both faces.
    Shape(&leaf, engine::PrimitiveType::Cube, "Handle", {0.42f, -0.03f, 0.f}, {0.04f, 0.03f, 2.2f}, brass);

    engine::GameObject& switchObject =
        *engine::CreatePrimitive(engine::PrimitiveType::Cube, plan.name + " Button");
    switchObject.transform().SetPosition(plan.buttonAt);
    switchObject.transform().SetEulerAngles({0.f, plan.buttonYaw, 0.f});
    switchObject.transform().SetLocalScale(kButtonSize);
    switchObject.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(brass);
    switchObject.AddComponent<engine::BoxCollider>();
    switchObject.SetLayer(IsInsideObject::kBlockingLayer);
    auto& button = switchObject.AddComponent<InteractableButton>();
    button.buttonName = plan.buttonName;
    button.password = plan.password;

    // Each door of a map needs its own view id. The plan's default of 170 serves one door, so a
    // second one must set another.
    auto& view = hinge.AddComponent<net::NetworkView>(plan.viewId);
    auto& door = hinge.AddComponent<Door>();
    door.animDuration = kDoorSwingSeconds;
    door.doorTransform = &hinge.transform();
    // closeRot repeats the turn given to the hinge above, so the door starts out closed. The open
    // turn is added to it: a yaw of 90 with the default -95 opens to -5.
    door.closeRot = {0.f, plan.yaw, 0.f};
    door.openRot = {0.f, plan.yaw + plan.openYaw, 0.f};
    door.button = &button;
    view.Observe(door);
    return hinge;
}

// The order of `points` becomes the order of CheckpointsList. An empty vector still gives a course
// with its controller and arrow.
engine::GameObject& PlaceCheckpointCourse(const std::string& name, const std::vector<Vector3>& points) {
    auto ring = Glowing("Checkpoint", {1.f, 0.8f, 0.15f, 1.f}, 0.7f);
    auto beam = engine::Materials::Create("Checkpoint Beam", {1.f, 0.85f, 0.3f, 0.35f},
                                          engine::MaterialShader::Unlit, engine::BlendMode::Transparent);

    engine::GameObject& course = *engine::GameObject::Create(name);
    auto& controller = course.AddComponent<CheckpointController>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        engine::GameObject& point =
            *engine::GameObject::Create(name + " Checkpoint " + std::to_string(i + 1));
        point.transform().SetParent(&course.transform(), false);
        // Set in world space after the parenting, so the points hold wherever the course object
        // stands.
        point.transform().SetPosition(points[i]);
        auto& trigger = point.AddComponent<engine::BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetSize(kCheckpointSize);
        // Lifted by half its height, so the box stands on the ground point: 3 m high with its
        // centre at 1.5 covers 0 to 3 m. The ring takes its width from the same constant, so mark
        // and trigger change together.
        trigger.SetCenter({0.f, kCheckpointSize.y * 0.5f, 0.f});
        // A ring on the ground and a see-through beam that shows from afar.
        Shape(&point, engine::PrimitiveType::Cylinder, "Ring", {0.f, 0.03f, 0.f},
              {kCheckpointSize.x, 0.03f, kCheckpointSize.z}, ring);
        Shape(&point, engine::PrimitiveType::Cylinder, "Beam", {0.f, 6.f, 0.f}, {1.2f, 6.f, 1.2f}, beam);
        controller.CheckpointsList.emplace_back(&point.AddComponent<Checkpoint>());
    }

    engine::GameObject& arrow = Arrow(name + " Arrow");
    arrow.transform().SetParent(&course.transform(), false);
    arrow.AddComponent<CourseArrow>();
    controller.Arrow = &arrow.AddComponent<LookAtTargetController>();
    return course;
}

void BuildInteractPanel(engine::GameObject& hudRoot) {
    // Under the crosshair, in the middle column, clear of the vehicle message at the bottom.
    engine::GameObject& panel = ui::Place(hudRoot, "InteractablePanel", {0.5f, 0.5f}, {0, -130}, {300, 130});
    auto& group = panel.AddComponent<engine::CanvasGroup>();

    const ui::ButtonStyle style{ui::palette::kHudButton, kHudText.Size(22)};
    engine::Button& press =
        ui::PlaceButton(panel, "InteractButton", "", {0.5f, 1.f}, {0, -28}, {240, 56}, style);
    engine::Image& icon = ui::AddImage(ui::Place(press.gameObject(), "Icon", {0.f, 0.5f}, {28, 0}, {40, 40}),
                                       ui::palette::kWhite, false);
    icon.gameObject().SetActive(false);
    // The desktop key, on a key cap at the button's right end.
    engine::GameObject& key =
        ui::Panel(press.gameObject(), "Key", {1.f, 0.5f}, {-26, 0}, {34, 34}, ui::palette::kHudPlate);
    ui::Label(key, "X", kHudText.Size(20));

    engine::GameObject& passwordPanel = ui::Place(panel, "PasswordPanel", {0.5f, 0.f}, {0, 24}, {300, 44});
    const ui::FieldStyle field{ui::palette::kHudButton, kHudText.Size(20), ui::palette::kMenuMuted,
                               kPasswordLimit};
    // The row is 300 wide: the field covers 0 to 210 and the OK button, centred 40 from the right
    // edge, 222 to 298. Widening one means moving the other.
    engine::InputField& input = ui::PlaceInputField(
        passwordPanel, "PasswordInput", InteractableButtonManager::kPasswordHint, {0.f, 0.5f}, {105, 0},
        {210, 44}, field, engine::InputField::ContentType::Password);
    engine::Button& confirm =
        ui::PlaceButton(passwordPanel, "PasswordOk", "OK", {1.f, 0.5f}, {-40, 0}, {76, 44}, style);

    auto& manager = hudRoot.AddComponent<InteractableButtonManager>();
    manager.interactableButtonCanvasGroup = &group;
    manager.interactableButtonUI = &press;
    // Takes the first Text under the button, which must be its caption. The key cap's X is a Text
    // below the same button, so the key has to come after the caption.
    manager.interactableText = press.gameObject().GetComponentInChildren<engine::Text>(true);
    manager.interactableButtonIconImage = &icon;
    manager.passwordInput = &input;
    manager.passwordPanel = &passwordPanel;
    confirm.onClick.Add(engine::Delegate<>::Bind<&InteractableButtonManager::CheckPasswordOnClick>(&manager));
    // Hidden until a button is looked at (the manager starts it so too).
    group.alpha = 0.f;
    // Alpha alone would leave an unseen button that still takes clicks.
    group.interactable = false;
    group.blocksRaycasts = false;
    passwordPanel.SetActive(false);
}

void RegisterInteractables() {
    // A course gets no NetworkView above, so the doors alone register a remote call.
    RegisterDoorVocabulary();
}

}  // namespace game::content
