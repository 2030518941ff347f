#pragma once
// Base of everything that lives in a world's scene graph: scene objects and components.
// An Object is owned by its world; callers hold Ref<T> handles, never raw pointers past the
// current call.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every Ref to it; `target` turns null the moment the object is
// marked for destruction, while the memory itself lives until the end of the frame.
struct RefBlock {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Unique within the process for the object's lifetime; never 0.
    int GetInstanceID() const { return instanceId_; }

    // False as soon as destruction was requested (the callbacks may still be pending).
    bool IsAlive() const { return alive_; }

    // The block that Ref<T> shares; created on first use.
    const std::shared_ptr<detail::RefBlock>& RefBlockOf();

protected:
    explicit Object(std::string name);

    // Marks the object dead: every Ref to it reads null from now on.
    void MarkDead();

private:
    std::string name_;
    int instanceId_;
    bool alive_ = true;
    std::shared_ptr<detail::RefBlock> block_;
};

// True when the handle-less pointer refers to an object that is still alive.
inline bool IsAlive(const Object* object) {
    return object && object->IsAlive();
}

}  // namespace engine
