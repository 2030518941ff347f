#pragma once
// Transform: position, rotation and scale relative to the parent, and the ordered children.
// Every GameObject has exactly one, created with it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Transform final : public Component {
public:
    // Local placement (relative to the parent).
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World placement.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    // Product of the scales up the chain (exact without rotated non-uniform scales).
    Vector3 LossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(const Vector3& forward);

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& world) const;

    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up());

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Refused (error line, no change) when it would make a cycle or cross worlds. With
    // worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Null when out of range.
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    void DetachChildren();

    // Path lookup below this transform: "a/b/c" names a child, grandchild, great-grandchild;
    // inactive objects included. Null when not found.
    Transform* Find(std::string_view path) const;
    // First descendant (depth first, children in order) whose name equals `name` exactly; the name
    // may contain "/" and spaces; inactive objects included. Not this transform itself.
    Transform* FindDescendant(std::string_view name) const;

    // Increases whenever this transform's local placement changes (the physics layer compares
    // world poses itself; this is a cheap dirty check for others).
    std::uint32_t Version() const { return version_; }

    // Mirrors that a system keeping copies of world placements (the physics scene's static
    // colliders and triggers) registered on this transform, counted over its subtree: a changed
    // subtree without any need not be walked. Parent changes carry the counts along.
    void AddMirror(int delta);
    std::uint32_t MirrorsBelow() const { return mirrorsBelow_; }  // this transform and below

private:
    friend class GameObject;
    friend class World;

    void RemoveChild(Transform* child);
    void Touch() {
        ++version_;
        Note();
    }
    // Puts this transform on its world's list of changed transforms, once until the list is taken:
    // its placement, parent, layer or life changed, which may concern everything below it.
    void Note() {
        if (!noted_) NoteInWorld();
    }
    void NoteInWorld();
    // Adds `delta` to the mirror counts of `from` and its ancestors.
    static void ShiftMirrors(Transform* from, std::int64_t delta);

    Vector3 localPosition_{};
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_{1.f, 1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint32_t version_ = 0;
    std::uint32_t mirrorsBelow_ = 0;
    bool noted_ = false;
    std::size_t notedIndex_ = 0;  // position in the world's list while noted
};

}  // namespace engine
