#pragma once
// ILoadable: a resource a scene needs before it may be shown (downloaded texts, a remote
// configuration, an update check). A loadable announces itself to the scene loader
// (SceneLoaderBase::AddLoadable); the next transition runs its routine, reports its progress and
// only then loads the target scene.
//
// Loadables are shared objects (std::shared_ptr); the loader keeps the pending ones until they are
// done, removed or disposed.

#include <memory>
#include <string>

namespace engine {
class IEnumerator;
}

namespace Korvi::SceneManagement {

class ILoadable {
public:
    virtual ~ILoadable() = default;

    // Names the loadable; removal by identifier affects every entry with that name.
    virtual std::string identifier() const = 0;
    virtual bool isDone() const = 0;
    // 0..1.
    virtual float progress() const = 0;
    // "1.5/3.25 Mb" while bytes are transferred, otherwise "".
    virtual std::string GetProgressBytesString() const = 0;
    // The hand-steppable routine that loads it; null when there is nothing to step. The loader
    // runs nested routines it yields inline.
    virtual std::shared_ptr<engine::IEnumerator> GetEnumerator() = 0;
    // Marks it finished (abandoned).
    virtual void Dispose() = 0;
};

}  // namespace Korvi::SceneManagement
