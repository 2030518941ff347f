#pragma once
// Helpers shared by the UI sources. Not part of the module's contract.

#include <typeinfo>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui_detail {

// A registered slot component that takes part this frame.
template <class T>
bool Live(const T* c) {
    return c && c->IsAlive() && c->IsActiveAndEnabled();
}

// The RectTransform of a transform's object without a dynamic_cast per component. The Transform is
// always the first component, so the search starts after it (usually ending at the second).
inline RectTransform* FindRect(const Transform& t) {
    const auto& components = t.gameObject().Components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        const Component& comp = *components[i];
        if (comp.IsAlive() && typeid(comp) == typeid(RectTransform))
            return static_cast<RectTransform*>(components[i].get());
    }
    return nullptr;
}

inline bool RectContains(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

inline Rect RectIntersect(const Rect& a, const Rect& b) {
    const float x0 = a.x > b.x ? a.x : b.x;
    const float y0 = a.y > b.y ? a.y : b.y;
    const float x1 = (a.x + a.width) < (b.x + b.width) ? a.x + a.width : b.x + b.width;
    const float y1 = (a.y + a.height) < (b.y + b.height) ? a.y + a.height : b.y + b.height;
    return Rect{x0, y0, x1 > x0 ? x1 - x0 : 0.f, y1 > y0 ? y1 - y0 : 0.f};
}

// Screen bounding box of a local rectangle under a placement.
Rect BoundsOf(const Affine2& m, const Rect& local);

}  // namespace engine::ui_detail
