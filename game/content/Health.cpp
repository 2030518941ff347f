// The floating health bar and name label of a character, the "Bonus" and "HPBox" templates, the
// bonus manager and its points on a map's match-manager object.

#include <memory>
#include <string>

#include "game/combat/Bonus.h"
#include "game/combat/BonusManager.h"
#include "game/combat/HPBox.h"
#include "game/combat/HPCanvas.h"
#include "game/combat/HealthVocabulary.h"
#include "game/combat/NameLabel.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/ProgressBarVisibility.h"
#include "game/combat/WeaponManager.h"
#include "game/content/ContentParts.h"
#include "game/match/MatchVocabulary.h"
#include "game/ui/LookAtCamera.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

// ----- template values -----
constexpr float kBarWidth = 0.9f;    // metres
constexpr float kBarHeight = 0.1f;   // metres
constexpr float kNameHeight = 0.2f;  // metres, text height
// Equal to the hover height, so the sphere spans from 0.8 - 0.8 = 0 to 1.6 metres above the point
// and reaches down to a character's feet.
constexpr float kBonusTriggerRadius = 0.8f;
constexpr float kBonusHover = 0.8f;  // metres above the point
// Both colours go to the images as well as to the billboard, which keeps the two in agreement.
const Color kBarFill{0.85f, 0.12f, 0.1f, 1.f};
const Color kBarBack{0.f, 0.f, 0.f, 0.55f};

// Reuses a direct child that already has this name and creates one otherwise. The overload with a
// position, further down, makes a new child without looking.
engine::GameObject& Child(engine::GameObject& parent, const char* name) {
    if (engine::Transform* t = parent.transform().Find(name)) return t->gameObject();
    return engine::Templates::CreateChild(parent, name);
}

engine::Image& BarImage(engine::GameObject& bar, const char* name, Color color) {
    engine::GameObject& o = engine::Templates::CreateChild(bar, name);
    // The tag is how LookAtCamera's side can tell a bar image from other images, so both the
    // background and the fill carry it.
    o.SetTag(LookAtCamera::kProgressBarTag);
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::FillMethod::Horizontal;
    return image;
}

// A red cross for health; the weapons as a body, a barrel and a stock or tube.
void BuildVisuals(engine::GameObject& root, Bonus& bonus) {
    auto red = engine::Materials::Create("BonusCross", {0.9f, 0.1f, 0.1f, 1.f});
    auto dark = engine::Materials::Create("BonusGunMetal", {0.18f, 0.18f, 0.2f, 1.f});
    auto wood = engine::Materials::Create("BonusGunWood", {0.45f, 0.28f, 0.12f, 1.f});
    auto olive = engine::Materials::Create("BonusLauncher", {0.3f, 0.36f, 0.2f, 1.f});

    // Each visual is an unscaled holder with its parts placed around the holder's origin, so one
    // switch or one move affects the whole model. The guns lie along Z, with the muzzle towards +Z
    // and the stock towards -Z.
    engine::GameObject& hp = engine::Templates::CreateChild(root, "Hp");
    ModelPart(hp, PrimitiveType::Cube, "Vertical", {}, {0.18f, 0.6f, 0.18f}, red);
    ModelPart(hp, PrimitiveType::Cube, "Horizontal", {}, {0.6f, 0.18f, 0.18f}, red);

    engine::GameObject& m4 = engine::Templates::CreateChild(root, "M4A1");
    ModelPart(m4, PrimitiveType::Cube, "Body", {}, {0.1f, 0.14f, 0.5f}, dark);
    // A cylinder's axis is its local Y; the quarter turn about X lays it along the gun. The scale
    // is applied before the turn, so the 0.15 in Y is what sets the barrel's length.
    ModelPart(m4, PrimitiveType::Cylinder, "Barrel", {0.f, 0.02f, 0.4f}, {0.04f, 0.15f, 0.04f}, dark)
        .transform()
        .SetLocalEulerAngles({90.f, 0.f, 0.f});
    ModelPart(m4, PrimitiveType::Cube, "Magazine", {0.f, -0.14f, 0.05f}, {0.06f, 0.18f, 0.08f}, dark);

    engine::GameObject& ak = engine::Templates::CreateChild(root, "AK47");
    ModelPart(ak, PrimitiveType::Cube, "Body", {}, {0.1f, 0.13f, 0.45f}, dark);
    ModelPart(ak, PrimitiveType::Cube, "Stock", {0.f, -0.02f, -0.33f}, {0.08f, 0.12f, 0.22f}, wood);
    ModelPart(ak, PrimitiveType::Cube, "Magazine", {0.f, -0.15f, 0.08f}, {0.06f, 0.2f, 0.08f}, dark)
        .transform()
        .SetLocalEulerAngles({-20.f, 0.f, 0.f});

    engine::GameObject& shotgun = engine::Templates::CreateChild(root, "Shotgun");
    ModelPart(shotgun, PrimitiveType::Cylinder, "Barrel", {0.f, 0.03f, 0.15f}, {0.06f, 0.35f, 0.06f}, dark)
        .transform()
        .SetLocalEulerAngles({90.f, 0.f, 0.f});
    ModelPart(shotgun, PrimitiveType::Cube, "Stock", {0.f, -0.02f, -0.3f}, {0.08f, 0.14f, 0.3f}, wood);

    engine::GameObject& rpg = engine::Templates::CreateChild(root, "RPG");
    ModelPart(rpg, PrimitiveType::Cylinder, "Tube", {}, {0.14f, 0.45f, 0.14f}, olive)
        .transform()
        .SetLocalEulerAngles({90.f, 0.f, 0.f});
    ModelPart(rpg, PrimitiveType::Cone, "Warhead", {0.f, 0.f, 0.55f}, {0.16f, 0.2f, 0.16f}, red)
        .transform()
        .SetLocalEulerAngles({90.f, 0.f, 0.f});

    // This order becomes the order of visual_objects: Hp 0, M4A1 1, AK47 2, Shotgun 3, RPG 4. Code
    // that picks a visual by index depends on it, so add new ones at the end. All start hidden,
    // and a fresh bonus shows nothing until one is switched on.
    for (engine::GameObject* visual : {&hp, &m4, &ak, &shotgun, &rpg}) {
        visual->transform().SetLocalPosition({0.f, kBonusHover, 0.f});
        visual->SetActive(false);
        bonus.visual_objects.emplace_back(visual);
    }
}

void BuildBonus(engine::GameObject& root) {
    root.AddComponent<net::NetworkView>();
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetRadius(kBonusTriggerRadius);
    // The centre is raised instead of the root, so the root itself stays on the spawn point and
    // the trigger surrounds the hovering visual.
    trigger.SetCenter({0.f, kBonusHover, 0.f});
    auto& bonus = root.AddComponent<Bonus>();
    // Comes after the Bonus component is added, because the visuals are entered into its list as
    // they are built.
    BuildVisuals(root, bonus);
}

void BuildHPBox(engine::GameObject& root) {
    auto white = engine::Materials::Create("HPBoxCase", {0.92f, 0.92f, 0.9f, 1.f});
    auto red = engine::Materials::Create("HPBoxCross", {0.85f, 0.08f, 0.08f, 1.f});
    ModelPart(root, PrimitiveType::Cube, "Case", {0.f, 0.25f, 0.f}, {0.6f, 0.5f, 0.4f}, white);
    // The cross bars are 0.42 deep against the case's 0.4, so they stand out 0.01 at the front and
    // the back. With equal depths the faces would coincide and flicker.
    ModelPart(root, PrimitiveType::Cube, "CrossV", {0.f, 0.25f, 0.f}, {0.12f, 0.36f, 0.42f}, red);
    ModelPart(root, PrimitiveType::Cube, "CrossH", {0.f, 0.25f, 0.f}, {0.36f, 0.12f, 0.42f}, red);
    auto& trigger = root.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    // Centre 0.4 and height 0.8 make the trigger start at the root's own height, like the case. It
    // reaches 0.2 past the case on each side in X and 0.3 in Z, so a character sets it off by
    // stepping close. ModelPart strips the parts' colliders, which leaves nothing solid to bump
    // into.
    trigger.SetCenter({0.f, 0.4f, 0.f});
    trigger.SetSize({1.f, 0.8f, 1.f});
    root.AddComponent<HPBox>();
}

}  // namespace

engine::GameObject& ModelPart(engine::GameObject& parent, PrimitiveType type, const char* name,
                              Vector3 position, Vector3 scale,
                              const std::shared_ptr<engine::Material>& material) {
    engine::GameObject* o = engine::CreatePrimitive(type, name);
    // Parented without keeping the world pose, since the position and scale set next are meant in
    // the parent's space.
    o->transform().SetParent(&parent.transform(), false);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    // The material is shared, not copied: a later change to it shows on all parts that use it. The
    // renderer is used unchecked, so `type` must be a primitive that comes with one.
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    if (auto* collider = o->GetComponent<engine::Collider>()) engine::Destroy(collider);
    return *o;
}

std::shared_ptr<engine::Material> Paint(const char* name, engine::Color color) {
    // The first caller's colour wins. A later call with the same name and another colour gets the
    // existing material back unchanged, so parts that must differ in colour need different names.
    std::shared_ptr<engine::Material> m = engine::Materials::Find(name);
    return m ? m : engine::Materials::Create(name, color);
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, Vector3 position) {
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    o.transform().SetLocalPosition(position);
    return o;
}

engine::BoxCollider& Box(engine::GameObject& o, Vector3 centre, Vector3 size, bool trigger) {
    // Adds a new collider on each call, so one object can be given a shape of several boxes, as
    // the helicopter's root is with its cabin, boom and skids.
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetCenter(centre);
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
}

void AttachHealth(engine::GameObject& character) {
    // PlayerManager has to be on the character already; without it nothing is attached. The view,
    // the animator, the camera rig and the WeaponManager are optional, but they are looked up just
    // once here, so add them before this call or their links stay unset.
    auto* life = character.GetComponent<PlayerManager>();
    if (!life) return;
    auto* view = character.GetComponent<net::NetworkView>();
    if (auto* animator = character.GetComponent<engine::Animator>()) {
        // Parameters are found by their exact spelling, capitals included, so code that sets them
        // must use "Damaged" and "death" as written.
        animator->AddParameter("Damaged", engine::AnimatorParameterType::Trigger);
        animator->AddParameter("death", engine::AnimatorParameterType::Bool);
    }

    // The health bar: the images carry the bar's state, the billboard draws it.
    engine::GameObject& bar = Child(character, "HPCanvas");
    auto& canvas = bar.AddComponent<HPCanvas>();
    canvas._playerManager = life;
    engine::Image& back = BarImage(bar, "Background", kBarBack);
    engine::Image& fill = BarImage(bar, "Fill", kBarFill);
    canvas._fill = &fill;
    auto& billboard = bar.AddComponent<engine::BillboardRenderer>();
    billboard.size = {kBarWidth, kBarHeight};
    billboard.color = kBarFill;
    billboard.backgroundColor = kBarBack;
    canvas._billboard = &billboard;
    auto& visibility = bar.AddComponent<ProgressBarVisibility>();
    // May be null for a character that has no network view; the bar is still built then, but no
    // view observes it.
    visibility._networkView = view;
    visibility._progressBarImage = {&back, &fill};
    visibility._billboards = {&billboard};
    if (view) view->Observe(canvas);

    // The name label: shown on the other peers' copies, with the owner's nickname.
    engine::GameObject& label = Child(character, "NameLabel");
    auto& name = label.AddComponent<NameLabel>();
    // The text component sits on a child of its own, while the billboard goes on the label object;
    // NameLabel is handed both, and so links the name to what is drawn.
    engine::GameObject& textObject = engine::Templates::CreateChild(label, "Text");
    auto& text = textObject.AddComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleCenter;
    name._text = &text;
    auto& nameBoard = label.AddComponent<engine::BillboardRenderer>();
    // Twice the bar's width, 1.8 metres, to leave room for longer names; the plate is exactly as
    // high as its one line of text.
    nameBoard.size = {kBarWidth * 2.f, kNameHeight};
    nameBoard.textHeight = kNameHeight;
    // Only the text, on a faint plate: a bar colour here would hide white text.
    nameBoard.color = {0.f, 0.f, 0.f, 0.f};
    nameBoard.backgroundColor = {0.f, 0.f, 0.f, 0.35f};
    name._billboard = &nameBoard;
    // Starts hidden, after its parts are wired. The nick_name link below gives PlayerManager the
    // object to switch on.
    label.SetActive(false);

    life->nick_name = &label;
    // The rig must be a direct child of the character, whereas the camera may sit at any depth
    // inside it. Without a rig both camera fields keep their previous values.
    if (engine::Transform* rig = character.transform().Find("Free Look Camera Rig")) {
        life->camera = &rig->gameObject();
        if (engine::Transform* cam = rig->FindDescendant("Main Camera")) life->look_camera = cam;
    }
    if (auto* weapons = character.GetComponent<WeaponManager>()) life->weapon_manager = weapons;
}

void RegisterHealthTemplates() {
    RegisterHealthVocabulary();
    // The bonus carries a NetworkView and is therefore also registered as networked; the health
    // box is built without one and is placed through PlaceHPBox.
    engine::Templates::Register(BonusManager::kBonusTemplate, BuildBonus);
    RegisterNetworkedTemplate(BonusManager::kBonusTemplate);
    engine::Templates::Register("HPBox", BuildHPBox);
}

void AddBonusPoints(engine::GameObject& managerObject, const std::vector<engine::Vector3>& points,
                    int maxCount) {
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        engine::GameObject* point = engine::GameObject::Create("BonusPoint" + std::to_string(i));
        point->transform().SetParent(&managerObject.transform(), false);
        // Set as a world position after parenting, so the points land where the map lists them
        // even if the manager object is moved or turned away from the origin.
        point->transform().SetPosition(points[i]);
        spawnPoints.emplace_back(&point->transform());
    }
    // Each call adds another BonusManager, so call this once per manager object with the full list
    // of points.
    auto& manager = managerObject.AddComponent<BonusManager>();
    manager.spawn_points = std::move(spawnPoints);
    // One flag per spawn point, at the same index and all false at first: six points give six
    // flags. The size is read from the manager's list because the local one has just been moved
    // from. Keep the two lists equally long.
    manager.spawn_points_bool.assign(manager.spawn_points.size(), false);
    manager.max_bonus_count = maxCount;
    // Every map places its bonus points: the one component that turns the floating bars.
    if (!managerObject.GetComponent<LookAtCamera>()) managerObject.AddComponent<LookAtCamera>();
}

void PlaceHPBox(engine::Vector3 position) {
    // Finds the template by name, so RegisterHealthTemplates must have run in this world first.
    // `position` is the spot on the floor: the case is 0.5 high and centred at 0.25, so it rises
    // from there.
    engine::Templates::Instantiate("HPBox", position, engine::Quaternion::Identity());
}

}  // namespace game::content
