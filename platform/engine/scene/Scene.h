#pragma once
// Scene: a value handle to one scene of the current world (like an id; stays comparable after
// the scene is unloaded, when IsValid() turns false).

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int Handle() const { return handle_; }
    // The scene exists in the current world (loading, loaded or being unloaded).
    bool IsValid() const;
    // "" for an invalid scene.
    const std::string& Name() const;
    // Position in the build list, -1 for scenes made at run time.
    int BuildIndex() const;
    bool IsLoaded() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const;

    friend bool operator==(Scene a, Scene b) { return a.handle_ == b.handle_; }

private:
    int handle_ = 0;
};

}  // namespace engine
