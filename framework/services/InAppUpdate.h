#pragma once
// InAppUpdate: the store's in-app update check, run by the very first scene transition (from
// "InitScene" to the first real scene) as a loadable, so that the first scene waits while the
// check runs and while an update downloads, with the download's progress in the loader's
// message. The store is reached through the update bridge
// ("com.rivazaridure.appupdate.AppUpdateBridge", platform/store); its callbacks may arrive on
// any thread and are handed to the main thread before they touch the loadable.
//
// The check gives up when the store has not begun a download within kCheckTimeoutSeconds of
// real time: a store that never answers must not hold the start-up under a covered screen.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/NextFrameCall.h"
#include "framework/scenes/ILoadable.h"
#include "platform/store/StoreBridge.h"

namespace Korvi {

class InAppUpdateLoadable;

class InAppUpdate {
public:
    static constexpr double kCheckTimeoutSeconds = 15.0;

    class IPlatform {
    public:
        virtual ~IPlatform() = default;
        virtual void CheckForUpdates(std::shared_ptr<InAppUpdateLoadable> loadable) = 0;
    };

    // The start-up hook before the first scene: in an editor nothing; otherwise registers the
    // check with the scene loader. Not gated.
    static void Init();
};

// The update bridge's listener: every callback is queued for the main thread.
class InAppUpdateAndroid final : public InAppUpdate::IPlatform,
                                 public store::IUpdateListener,
                                 public std::enable_shared_from_this<InAppUpdateAndroid> {
public:
    static constexpr std::string_view package = "com.rivazaridure.appupdate.";

    // Main thread.
    InAppUpdateAndroid();
    void CheckForUpdates(std::shared_ptr<InAppUpdateLoadable> loadable) override;

    void onSkippedAppUpdate() override;
    void onBeginLoadAppUpdate(std::int64_t totalBytes) override;
    void onLoadProgressAppUpdated(std::int64_t loadedBytes) override;

private:
    std::weak_ptr<InAppUpdateLoadable> loadable_;
    NextFrameCall::Poster poster_;
};

class InAppUpdateLoadable final : public SceneManagement::ILoadable,
                                  public std::enable_shared_from_this<InAppUpdateLoadable> {
public:
    explicit InAppUpdateLoadable(std::shared_ptr<InAppUpdate::IPlatform> platform);

    std::string identifier() const override { return "Update application version"; }
    bool isDone() const override { return !isUpdateInProgress_.load(); }
    float progress() const override { return progress_; }
    void SetProgress(float value);
    std::string GetProgressBytesString() const override { return progressString_; }
    // The check routine: the first step asks the platform, every step ends it once done.
    std::shared_ptr<engine::IEnumerator> GetEnumerator() override;
    void Dispose() override;

    // Main thread (InAppUpdateAndroid hands the bridge's calls over).
    void OnBeginLoadUpdate(std::int64_t totalBytes);
    void OnLoadProgressChanged(std::int64_t loadedBytes);

    std::int64_t totalBytes() const { return totalBytes_; }
    bool begun() const { return begun_; }

    class CheckRoutine;

private:
    std::atomic<bool> isUpdateInProgress_{true};
    std::int64_t totalBytes_ = 0;
    std::string progressString_ = "...";
    std::shared_ptr<InAppUpdate::IPlatform> platform_;
    float progress_ = 0.f;
    bool begun_ = false;
};

}  // namespace Korvi
