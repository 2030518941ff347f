/*
 * Holds the first scene back while the store is asked for an update and while one downloads. Init
 * registers a loadable with the scene loader; its routine sends the request and then checks the
 * loadable on every step. The bridge's answers are posted to the main thread, where they dispose
 * the loadable, mark the download as begun or move its progress. Dispose is what makes the
 * loadable done, whether the update was skipped, the request threw or the time ran out.
 */
#include "framework/services/InAppUpdate.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/LoadableObject.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/system/Platform.h"

namespace Korvi {

class InAppUpdateLoadable::CheckRoutine final : public engine::IEnumerator {
public:
    explicit CheckRoutine(std::shared_ptr<InAppUpdateLoadable> loadable) : loadable_(std::move(loadable)) {}

    bool MoveNext() override {
        if (!loadable_) return false;
        if (!started_) {
            started_ = true;
            startedAt_ = engine::Time::RealtimeSinceStartup();
            // The local pointer keeps the platform alive during the call, even if Dispose drops
            // the loadable's own reference. Without a platform nothing is asked, and the wait runs
            // into the timeout below.
            if (const std::shared_ptr<InAppUpdate::IPlatform> platform = loadable_->platform_) {
                try {
                    platform->CheckForUpdates(loadable_);
                } catch (const std::exception& e) {
                    KorviDebugExtensions::Exception(KorviDebug::SceneLoader, "Check app version", e);
                    loadable_->Dispose();
                }
            }
        }
        if (loadable_->isDone()) return false;
        // The limit holds only until a download has begun; after that the wait lasts until
        // Dispose. A check started at 2.0 s gives up on the first step at or after 17.0 s.
        if (!loadable_->begun() &&
            engine::Time::RealtimeSinceStartup() - startedAt_ >= InAppUpdate::kCheckTimeoutSeconds) {
            KorviDebugExtensions::Warning(KorviDebug::SceneLoader,
                                          "Check app version: no answer from the store; the start goes on");
            loadable_->Dispose();
            return false;
        }
        return true;
    }
    const engine::Wait& Current() const override { return next_; }
    bool Reset() override { return false; }

private:
    std::shared_ptr<InAppUpdateLoadable> loadable_;
    bool started_ = false;
    double startedAt_ = 0;
    engine::Wait next_ = engine::Wait::NextFrame();
};

// ----- InAppUpdate

void InAppUpdate::Init() {
    if (engine::Application::IsEditor()) return;
    auto platform = std::make_shared<InAppUpdateAndroid>();
    SceneManagement::SceneLoaderBase::AddLoadable(std::make_shared<InAppUpdateLoadable>(std::move(platform)));
}

// ----- InAppUpdateAndroid

InAppUpdateAndroid::InAppUpdateAndroid() : poster_(NextFrameCall::GetPoster()) {}

void InAppUpdateAndroid::CheckForUpdates(std::shared_ptr<InAppUpdateLoadable> loadable) {
    // Kept as a weak pointer, because the loadable owns this platform and a strong one would form
    // a cycle. It is set before the bridge is called, since the callbacks copy it.
    loadable_ = loadable;
    const std::shared_ptr<store::IUpdateBridge> bridge = store::Bridges::OpenUpdate(store::kUpdateBridgeClass);
    bridge->check(shared_from_this());
}

void InAppUpdateAndroid::onSkippedAppUpdate() {
    // The lambda carries its own weak pointer instead of this, and locks it only on the main
    // thread; if the loadable is gone, the answer is dropped. The two callbacks below work the
    // same way.
    poster_.Add([loadable = loadable_] {
        if (const auto target = loadable.lock()) target->Dispose();
    });
}

void InAppUpdateAndroid::onBeginLoadAppUpdate(std::int64_t totalBytes) {
    poster_.Add([loadable = loadable_, totalBytes] {
        if (const auto target = loadable.lock()) target->OnBeginLoadUpdate(totalBytes);
    });
}

void InAppUpdateAndroid::onLoadProgressAppUpdated(std::int64_t loadedBytes) {
    poster_.Add([loadable = loadable_, loadedBytes] {
        if (const auto target = loadable.lock()) target->OnLoadProgressChanged(loadedBytes);
    });
}

// ----- InAppUpdateLoadable

InAppUpdateLoadable::InAppUpdateLoadable(std::shared_ptr<InAppUpdate::IPlatform> platform)
    : platform_(std::move(platform)) {}

void InAppUpdateLoadable::SetProgress(float value) {
    // NaN and infinity become 0, because clamp would let NaN through.
    progress_ = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.f;
}

std::shared_ptr<engine::IEnumerator> InAppUpdateLoadable::GetEnumerator() {
    return std::make_shared<CheckRoutine>(shared_from_this());
}

void InAppUpdateLoadable::Dispose() {
    // Drops the loadable's hold on the listener. A repeated call changes nothing.
    platform_.reset();
    isUpdateInProgress_.store(false);
}

void InAppUpdateLoadable::OnBeginLoadUpdate(std::int64_t totalBytes) {
    // From here on CheckRoutine no longer applies its timeout.
    begun_ = true;
    totalBytes_ = totalBytes;
    progress_ = 0.f;
}

void InAppUpdateLoadable::OnLoadProgressChanged(std::int64_t loadedBytes) {
    // The division is done in double, as float cannot hold large byte counts exactly. 25 of 100
    // bytes gives 0.25, while a total of zero or less gives 0 instead of a division by zero.
    SetProgress(totalBytes_ > 0 ? static_cast<float>(static_cast<double>(loadedBytes) / static_cast<double>(totalBytes_))
                                : 0.f);
    progressString_ = SceneManagement::LoadableObject::BytesToString(static_cast<double>(loadedBytes),
                                                                     static_cast<double>(totalBytes_));
}

}  // namespace Korvi
