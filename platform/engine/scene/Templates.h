#pragma once
// Templates: scene-object factories registered by resource path ("BuildPrefabs/Wall"), copied
// with Instantiate. A factory is C++ code that fills in a fresh root object: components,
// children, the root's own local placement.
//
// How a copy is made:
//   1. A fresh root named after the last path segment ("Wall") is created inside an inactive
//      holder, so it is inactive in the hierarchy while the factory runs: components added by
//      the factory get no Awake / OnEnable yet.
//   2. The factory runs. Children made with Templates::CreateChild (or parented to the root
//      before their components are added) wait for activation too.
//   3. The root is renamed "<its name>(Clone)" ("Wall(Clone)"), placed (parent, position,
//      rotation as asked) and taken out of the holder. Awake and OnEnable then run once for
//      the whole copy, in hierarchy order, with the hierarchy complete and in place.
// A factory may leave its root inactive (root.SetActive(false)); the copy then stays inactive.
// Copies under an inactive parent wake when the parent becomes active, as any object does.
//
// Registration: Templates::Register for the current world, or a TemplateRegistrar at static-
// initialisation time for every world (copied into each world's table on its first use).

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class GameObject;
class Transform;

// Builds the content of a copy into `root` (inactive in the hierarchy while it runs). May throw:
// the copy is then discarded with an error line and Instantiate returns null.
using TemplateFactory = std::function<void(GameObject& root)>;

class Templates {
public:
    // Registers a factory for the current world; replaces an earlier one at the same path.
    // An empty path or an empty factory is refused with an error line (false).
    static bool Register(std::string path, TemplateFactory factory);
    // A factory is registered at that path in the current world (static ones included).
    static bool Exists(std::string_view path);

    // A new copy in the active scene, at the placement the factory gave its root. Null (and an
    // error line) when no template has that path or the factory failed. The world owns the copy;
    // keep a Ref<GameObject> beyond the current call.
    static GameObject* Instantiate(std::string_view path);
    // A new root copy at a world position (metres) and rotation.
    static GameObject* Instantiate(std::string_view path, const Vector3& position,
                                   const Quaternion& rotation);
    // A new copy under `parent` (null: a root). With worldPositionStays the factory's placement
    // is taken as world placement; otherwise as placement relative to the parent.
    static GameObject* Instantiate(std::string_view path, Transform* parent, bool worldPositionStays = false);
    // A new copy under `parent` (null: a root) at a world position and rotation.
    static GameObject* Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent);

    // For factories: a child of `parent` that is created directly below it, so that it shares
    // the parent's inactive state while the factory runs.
    static GameObject& CreateChild(GameObject& parent, std::string name);

    // "<last segment of path>" as used for a fresh root: "BuildPrefabs/Wall" -> "Wall".
    static std::string BaseName(std::string_view path);
};

// Registers a factory for every world at static-initialisation time:
//   static engine::TemplateRegistrar wall("BuildPrefabs/Wall", [](engine::GameObject& root) {...});
// Registrations after the first world used its template table are refused with an error line.
// When two static registrations share a path, the first one copied wins and each world reports
// the duplicate.
class TemplateRegistrar {
public:
    TemplateRegistrar(std::string path, TemplateFactory factory);
};

}  // namespace engine
