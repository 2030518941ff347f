#pragma once
// BillboardRenderer: a rectangle that always faces the camera, above an object (name labels,
// health bars). It draws, back to front: the background, the filled part of the bar (from the
// left, `fillAmount` of the width) and a line of text centred on it.

#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

class BillboardRenderer final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Width and height in metres.
    Vector2 size{1.f, 0.12f};
    // From the object's position, world space (a label sits above the head).
    Vector3 offset{0.f, 0.f, 0.f};
    // The bar: `color` x `texture` over fillAmount of the width (1 = the whole rectangle).
    Color color = Color::White();
    std::shared_ptr<Texture2D> texture;
    float fillAmount = 1.f;
    // Drawn behind the bar over the whole rectangle; transparent = none.
    Color backgroundColor{0.f, 0.f, 0.f, 0.f};
    // A label drawn over the bar, `textHeight` metres tall (empty: none). UTF-8.
    std::string text;
    Color textColor = Color::White();
    float textHeight = 0.25f;
    // Keep the size on screen constant (`size` then holds metres at 10 m from the camera).
    bool constantScreenSize = false;

    Vector3 Anchor() const;
};

}  // namespace engine
