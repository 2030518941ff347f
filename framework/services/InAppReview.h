#pragma once
// InAppReview: the store's in-app review prompt. Launch opens the review bridge
// ("com.rivazaridure.review.AppReviewBridge", platform/store) with a proxy that the bridge calls
// back, possibly on a thread of its own; the proxy only queues work for the next frame. While
// the prompt is pending the please-wait panel is shown; when the prompt fails the application's
// own store page opens instead. On a failure the next frame runs, in this order: the store page,
// the panel's closing, the callback.
//
// The please-wait panel is a seam (SetPleaseWaitFactory): by default a service message.

#include <functional>
#include <memory>

#include "framework/core/Callback.h"
#include "framework/core/NextFrameCall.h"
#include "platform/store/StoreBridge.h"

namespace Korvi {

// A shown please-wait panel.
class IPleaseWaitPanel {
public:
    virtual ~IPleaseWaitPanel() = default;
    virtual void HideMessage() = 0;
};

class InAppReview {
public:
    // Starts the prompt; `callback` runs once the prompt has finished or failed.
    static void Launch(Action callback = {});
    // Opens the application's own store page (a link shorter than 2 characters opens nothing).
    static void OpenBrowser();

    // Shows a please-wait panel (may throw; may return null). Per world.
    static void SetPleaseWaitFactory(std::function<std::shared_ptr<IPleaseWaitPanel>()> factory);
    static std::shared_ptr<IPleaseWaitPanel> ShowPleaseWait();
};

// The proxy the review bridge calls: one per Launch, alive until the bridge has called back.
class InAppReviewAndroid final : public store::IReviewListener,
                                 public std::enable_shared_from_this<InAppReviewAndroid> {
public:
    static constexpr std::string_view nativePackage = "com.rivazaridure.review.";

    // Main thread (takes the world's next-frame queue).
    explicit InAppReviewAndroid(Action callback);
    void launch();

    // Called by the bridge, from any thread.
    void onComplete() override;
    void onFailed() override;

private:
    Action callback_;
    std::shared_ptr<IPleaseWaitPanel> progressPanel_;
    NextFrameCall::Poster poster_;
};

}  // namespace Korvi
