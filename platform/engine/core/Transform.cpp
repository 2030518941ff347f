/*
 * Stores position, rotation and scale relative to the parent and derives world values on request
 * by walking up the parent chain. World setters convert their input into the parent's space and
 * end in the local setters, which call Touch after each change. The same parent links carry the
 * hierarchy: a transform is listed either in its parent's children or, through its object, among
 * the roots of a scene. SetParent keeps those lists, the scene handles and the mirrorsBelow_
 * counts of the ancestors in step, then refreshes the active state.
 */
#include "platform/engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

namespace engine {

void Transform::NoteInWorld() {
    gameObject().GetWorld().NoteTransform(this);
}

void Transform::ShiftMirrors(Transform* from, std::int64_t delta) {
    // Adjusts the count on the given transform and on each ancestor; a null start does nothing.
    // The sum is formed in signed 64 bits so that a negative delta subtracts from the unsigned
    // count: 5 with delta -2 gives 3.
    for (Transform* t = from; t; t = t->parent_)
        t->mirrorsBelow_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(t->mirrorsBelow_) + delta);
}

void Transform::AddMirror(int delta) {
    ShiftMirrors(this, delta);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing here also covers the world setters and Rotate, which arrive through this method,
    // so repeated products do not let the quaternion's length drift.
    localRotation_ = q.Normalized();
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}
Vector3 Transform::LocalEulerAngles() const {
    return localRotation_.EulerAngles();
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Quaternion::Euler(degrees));
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is the inverse of the parent's rotation times q.
    // The order matters because quaternion products do not commute.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}
Vector3 Transform::EulerAngles() const {
    return Rotation().EulerAngles();
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quaternion::Euler(degrees));
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}
Vector3 Transform::LossyScale() const {
    // Multiplies per axis and ignores rotation: a parent of (2, 1, 1) and a child of (3, 1, 1)
    // give (6, 1, 1) even if the child is turned. Under uneven scales with rotation it is
    // therefore only an approximation.
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::Forward() const {
    return Rotation() * Vector3::Forward();
}
Vector3 Transform::Right() const {
    return Rotation() * Vector3::Right();
}
Vector3 Transform::Up() const {
    return Rotation() * Vector3::Up();
}
void Transform::SetForward(const Vector3& forward) {
    SetRotation(Quaternion::LookRotation(forward));
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}
Matrix4x4 Transform::WorldToLocalMatrix() const {
    return LocalToWorldMatrix().Inverse();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotation, then offset, before the parent does the same. With position (10, 0,
    // 0), scale 2 and no rotation, the local point (1, 0, 0) becomes (12, 0, 0).
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes TransformPoint in reverse, outermost ancestor first: 12 - 10 = 2, and 2 / 2 = 1. An
    // axis with a scale near zero has no inverse and yields 0.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-8f ? v / s : 0.f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}
Vector3 Transform::TransformDirection(const Vector3& local) const {
    return Rotation() * local;
}
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(Rotation()) * world;
}
Vector3 Transform::TransformVector(const Vector3& local) const {
    Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformVector(v) : v;
}
Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    Vector3 v = parent_ ? parent_->InverseTransformVector(world) : world;
    v = Quaternion::Inverse(localRotation_) * v;
    auto safeDiv = [](float a, float s) { return std::fabs(s) > 1e-8f ? a / s : 0.f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    // TransformDirection applies rotation only, so a move along the object's own axes keeps its
    // length whatever the scale.
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const Vector3& eulerDegrees, bool relativeToSelf) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (relativeToSelf) {
        SetLocalRotation(localRotation_ * q);
    } else {
        Quaternion world = Rotation();
        // The product reduces to q * world, a turn about the world axes; the branch above
        // multiplies on the right and so turns about the object's own axes.
        SetRotation(world * (Quaternion::Inverse(world) * q * world));
    }
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}
void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 direction = worldPoint - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.Position(), worldUp);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    if (SceneData* scene = gameObject().GetWorld().FindScene(gameObject().sceneHandle_)) {
        auto it = std::find(scene->roots.begin(), scene->roots.end(), &gameObject());
        return static_cast<int>(it - scene->roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the erase, so the index counts positions among the remaining items. Moving
        // A to 2 in [A, B, C] leaves [B, C] and inserts at the end, giving [B, C, A].
        std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else if (SceneData* scene = gameObject().GetWorld().FindScene(gameObject().sceneHandle_)) {
        move(scene->roots, &gameObject());
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::DetachChildren() {
    // A copy, because each successful SetParent erases the child from children_ during the loop.
    std::vector<Transform*> children = children_;
    for (Transform* child : children)
        child->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    GameObject& self = gameObject();
    if (!self.IsAlive()) return;
    if (parent) {
        if (parent->IsChildOf(*this)) {
            Log::Error("SetParent: '" + parent->gameObject().Name() + "' is '" + self.Name() +
                       "' or below it; the hierarchy is unchanged");
            return;
        }
        if (&parent->gameObject().GetWorld() != &self.GetWorld()) {
            Log::Error("SetParent: '" + self.Name() + "' and its new parent belong to different worlds");
            return;
        }
    }
    // Captured before relinking, since these values are computed through parent_ and would
    // otherwise describe the new place.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    World& world = self.GetWorld();
    // The old ancestors lose this subtree's count while parent_ still leads to them; the new ones
    // gain it after the switch. Reversing either step would change the wrong chain.
    if (mirrorsBelow_ != 0) ShiftMirrors(parent_, -static_cast<std::int64_t>(mirrorsBelow_));
    if (parent_) {
        parent_->RemoveChild(this);
    } else {
        world.DetachRoot(&self);
    }
    parent_ = parent;
    if (mirrorsBelow_ != 0) ShiftMirrors(parent_, mirrorsBelow_);
    if (parent_) {
        parent_->children_.push_back(this);
        world.SetSceneRecursive(&self, parent_->gameObject().sceneHandle_);
    } else {
        world.AttachRoot(&self, self.sceneHandle_);
    }

    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent_ ? (Quaternion::Inverse(parent_->Rotation()) * worldRotation).Normalized() : worldRotation;
        Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3::One();
        // Unlike the point conversion, a near-zero parent scale keeps the world value here, so the
        // object's own scale does not collapse to 0. Otherwise world scale 6 under a parent of 2
        // gives 3.
        auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-8f ? v / s : v; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    Touch();
    // Runs last because it reads the new parent's active state and may call component callbacks,
    // which then see the finished hierarchy.
    self.RefreshActive();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // Takes the first living match at each level and never backtracks: if two children are
        // named Arm and only the second has a Hand, "Arm/Hand" gives null. An empty path also
        // gives null.
        for (Transform* child : current->children_) {
            if (child->gameObject().IsAlive() && child->gameObject().Name() == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::FindDescendant(std::string_view name) const {
    for (Transform* child : children_) {
        if (!child->gameObject().IsAlive()) continue;
        // Each child is tested before its own subtree, and that subtree before the next sibling.
        // Inactive objects are found too, but a dead child hides everything below it.
        if (child->gameObject().Name() == name) return child;
        if (Transform* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

}  // namespace engine
