#pragma once
// The renderer's test scene, which the client opens with --scene Sample and the screenshot test checks:
// lit primitives on a ground plane under a sun with shadows and light fog, a few effects (smoke,
// fire, a laser line, a name label with a health bar), and a canvas with a title text and a
// button. Built in the current world's active scene.

#include <memory>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Button;
class Camera;
class GameObject;
class Image;
class Light;
class Text;

struct SampleScene {
    // Albedo of the box in the middle, and where its face towards the camera is.
    static constexpr Color kBoxColor{0.85f, 0.25f, 0.18f, 1.f};
    static constexpr Vector3 kBoxPosition{0.f, 0.5f, 0.f};
    static constexpr Color kButtonColor{0.20f, 0.45f, 0.90f, 1.f};
    static constexpr Color kTitleColor{1.f, 1.f, 1.f, 1.f};
    static constexpr const char* kTitle = "Sandbox renderer";

    Ref<Camera> camera;
    Ref<Light> sun;
    Ref<GameObject> ground;
    Ref<GameObject> box;
    Ref<Text> title;
    Ref<Image> buttonImage;
    Ref<Button> button;
    // Clicks of the button so far.
    std::shared_ptr<int> clicks = std::make_shared<int>(0);

    // Builds the scene. `effects` off leaves out the moving parts (particles), for pictures that
    // must be the same every run.
    static SampleScene Build(bool effects = true);
};

}  // namespace engine
