/*
 * Fills the current world with a fixed demonstration scene and returns handles to the parts a
 * caller may want to inspect. Build sets the fog first, then creates the camera, sun, primitives,
 * label, laser, optional particles and finally the user interface. Scene objects are held through
 * Ref handles, while the click counter is owned jointly by the returned struct and the button's
 * handler. The fog settings are edited in place, so they stay in force for that world after the
 * call.
 */
#include "platform/engine/render/SampleScene.h"

#include <memory>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace engine {
namespace {

// Positions are object centres. The scale multiplies the built-in mesh size, so resting a shape on
// the ground takes a y of half its scaled height.
GameObject* Shape(PrimitiveType type, const char* name, Vector3 position, std::shared_ptr<Material> material,
                  Vector3 scale = Vector3::One()) {
    GameObject* o = CreatePrimitive(type, name);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    // CreatePrimitive has to supply a MeshRenderer, because the result is used without a null
    // check.
    o->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

}  // namespace

SampleScene SampleScene::Build(bool effects) {
    SampleScene scene;

    RenderSettings& settings = RenderSettings::Current();
    settings.fog.enabled = true;
    settings.fog.mode = FogMode::Linear;
    settings.fog.startDistance = 30.f;
    // Visibility falls in a straight line between the two distances: at 85 m it is (140 - 85) /
    // 110 = 0.5.
    settings.fog.endDistance = 140.f;
    // Fog in the sky's horizon colour lets distant ground fade into the sky without a visible
    // seam. This is a copy, so a later change to the horizon does not reach the fog.
    settings.fog.color = settings.sky.horizon;

    GameObject* cameraObject = GameObject::Create("Main Camera");
    // The tag marks this object as the main camera.
    cameraObject->SetTag(Camera::kMainCameraTag);
    cameraObject->transform().SetPosition({0.f, 3.f, -8.f});
    cameraObject->transform().LookAt(Vector3{0.f, 1.f, 0.f});
    scene.camera = &cameraObject->AddComponent<Camera>();

    GameObject* sunObject = GameObject::Create("Sun");
    sunObject->transform().SetEulerAngles({50.f, -30.f, 0.f});
    Light& sun = sunObject->AddComponent<Light>();
    sun.color = {1.f, 0.96f, 0.88f, 1.f};
    sun.intensity = 1.f;
    scene.sun = &sun;

    auto ground = Materials::Create("Ground", {0.42f, 0.50f, 0.36f, 1.f});
    auto boxMaterial = Materials::Create("Box", kBoxColor);
    // The plane is 10 m wide, so scale 40 makes it 400 m. Its edges lie at least 192 m from the
    // camera, beyond the 140 m fog end, and are therefore fully fogged.
    scene.ground = Shape(PrimitiveType::Plane, "Ground", Vector3::Zero(), ground, {40.f, 1.f, 40.f});
    scene.box = Shape(PrimitiveType::Cube, "Box", kBoxPosition, boxMaterial);
    // Diameter 1.2 gives a radius of 0.6, which matches y = 0.6 and makes the sphere touch the
    // ground.
    Shape(PrimitiveType::Sphere, "Sphere", {-2.4f, 0.6f, 1.f},
          Materials::Create("Sphere", {0.2f, 0.45f, 0.85f, 1.f}), {1.2f, 1.2f, 1.2f});
    GameObject* capsule = Shape(PrimitiveType::Capsule, "Capsule", {2.4f, 1.f, 1.f},
                                Materials::Create("Capsule", {0.25f, 0.7f, 0.3f, 1.f}));
    // The cylinder mesh is 2 high, so a y scale of 0.75 gives 1.5 m and a centre at 0.75.
    Shape(PrimitiveType::Cylinder, "Cylinder", {-4.5f, 0.75f, 4.f},
          Materials::Create("Cylinder", {0.9f, 0.75f, 0.2f, 1.f}), {1.f, 0.75f, 1.f});
    // The cone mesh is only 1 high, so the same 1.5 m height needs scale 1.5.
    Shape(PrimitiveType::Cone, "Cone", {4.6f, 0.75f, 4.f},
          Materials::Create("Cone", {0.6f, 0.3f, 0.75f, 1.f}), {1.5f, 1.5f, 1.5f});
    // The alpha of 0.35 has an effect because of the Transparent mode, which blends the box over
    // the opaque shapes and writes no depth.
    auto glass =
        Materials::Create("Glass", {0.6f, 0.85f, 1.f, 0.35f}, MaterialShader::Lit, BlendMode::Transparent);
    Shape(PrimitiveType::Cube, "Glass", {-1.2f, 0.4f, 3.5f}, glass, {1.6f, 0.8f, 0.2f});

    // A name label with a health bar over the capsule, like the players'.
    BillboardRenderer& label = capsule->AddComponent<BillboardRenderer>();
    // The capsule reaches 1 m above its centre, so an offset of 1.45 puts the label 0.45 m over
    // its top.
    label.offset = {0.f, 1.45f, 0.f};
    label.size = {1.2f, 0.12f};
    label.color = {0.2f, 0.9f, 0.3f, 1.f};
    label.backgroundColor = {0.f, 0.f, 0.f, 0.55f};
    label.fillAmount = 0.7f;
    label.text = "Player";
    label.textHeight = 0.3f;

    GameObject* laser = GameObject::Create("Laser");
    LineRenderer& line = laser->AddComponent<LineRenderer>();
    line.SetPositions({{3.2f, 1.6f, 1.f}, {6.f, 1.2f, 8.f}});
    line.startWidth = 0.04f;
    line.endWidth = 0.02f;
    line.startColor = {1.f, 0.2f, 0.1f, 1.f};
    // Same colour with zero alpha, so the beam fades out along its length instead of changing hue.
    line.endColor = {1.f, 0.2f, 0.1f, 0.f};
    line.blendMode = BlendMode::Additive;

    // The laser and label stay in both variants because they do not move; only the particle
    // systems change between runs.
    if (effects) {
        GameObject* fire = GameObject::Create("Fire");
        // Turns the object's forward axis to point straight up. Forward serves as the up hint,
        // since an up hint parallel to the view direction would leave the roll undefined.
        fire->transform().SetPositionAndRotation({6.f, 0.f, 6.f},
                                                 Quaternion::LookRotation(Vector3::Up(), Vector3::Forward()));
        ParticlePresets::Apply(fire->AddComponent<ParticleSystem>(), ParticleEffect::Fire);
        GameObject* smoke = GameObject::Create("Smoke");
        // Same spot as the fire but 0.8 m higher, so the smoke starts above the flames.
        smoke->transform().SetPositionAndRotation(
            {6.f, 0.8f, 6.f}, Quaternion::LookRotation(Vector3::Up(), Vector3::Forward()));
        ParticlePresets::Apply(smoke->AddComponent<ParticleSystem>(), ParticleEffect::Smoke);
    }

    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();

    GameObject* titleObject = GameObject::Create("Title");
    titleObject->transform().SetParent(&canvasObject->transform(), false);
    Text& title = titleObject->AddComponent<Text>();
    title.SetText(kTitle);
    title.fontSize = 32;
    title.color = kTitleColor;
    title.alignment = TextAnchor::MiddleLeft;
    RectTransform& titleRect = RectTransform::Ensure(*titleObject);
    // Equal minimum and maximum anchors pin the title to the canvas's top-left corner, so the size
    // delta below is its full size of 420 x 48.
    titleRect.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    titleRect.SetPivot({0.f, 1.f});
    // Y points up, so -20 moves the title down from the top edge, and 24 moves it in from the
    // left.
    titleRect.SetAnchoredPosition({24.f, -20.f});
    titleRect.SetSizeDelta({420.f, 48.f});
    scene.title = &title;

    GameObject* buttonObject = GameObject::Create("Button");
    buttonObject->transform().SetParent(&canvasObject->transform(), false);
    Image& image = buttonObject->AddComponent<Image>();
    image.color = kButtonColor;
    Button& button = buttonObject->AddComponent<Button>();
    RectTransform& buttonRect = RectTransform::Ensure(*buttonObject);
    // Anchors and pivot in the bottom-right corner turn the offset (-32, 32) into an equal margin
    // from both edges.
    buttonRect.SetAnchors({1.f, 0.f}, {1.f, 0.f});
    buttonRect.SetPivot({1.f, 0.f});
    buttonRect.SetAnchoredPosition({-32.f, 32.f});
    buttonRect.SetSizeDelta({220.f, 64.f});
    scene.buttonImage = &image;
    scene.button = &button;
    // The handler captures this shared pointer rather than the local scene, which is returned by
    // value. The counter thus outlives this function, and copies of the returned struct see the
    // same count.
    std::shared_ptr<int> clicks = scene.clicks;
    button.onClick += Delegate<>::Keyed(
        clicks.get(), [clicks] { ++*clicks; }, &button);

    GameObject* labelObject = GameObject::Create("Label");
    labelObject->transform().SetParent(&buttonObject->transform(), false);
    Text& buttonText = labelObject->AddComponent<Text>();
    buttonText.SetText("Press me");
    buttonText.fontSize = 24;
    buttonText.color = Color::White();
    buttonText.alignment = TextAnchor::MiddleCenter;
    // The text covers the whole button, so it must not be a pointer target or it would take the
    // clicks meant for the image beneath.
    buttonText.raycastTarget = false;
    RectTransform& labelRect = RectTransform::Ensure(*labelObject);
    // Anchors on opposite corners with a zero size delta make the label fill the button and follow
    // its size.
    labelRect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    labelRect.SetSizeDelta({0.f, 0.f});
    return scene;
}

}  // namespace engine
