/*
 * Shows the store's review prompt behind a please-wait panel, with the application's store page as
 * the fallback. Outside an editor, Launch makes one listener object, which shows the panel, opens
 * the bridge and passes itself to it. The bridge answers through onComplete or onFailed, and these
 * queue the remaining work for the next frame. The panel factory is kept per world.
 */
#include "framework/services/InAppReview.h"

#include <exception>

#include "framework/core/ConstSettings.h"
#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneServices.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

class ServiceMessagePanel final : public IPleaseWaitPanel {
public:
    explicit ServiceMessagePanel(std::shared_ptr<SceneManagement::IServiceMessage> message)
        : message_(std::move(message)) {}
    void HideMessage() override {
        // ShowPleaseWait wraps whatever ShowServiceMessage returned, so a null message is accepted
        // here and hiding it does nothing.
        if (message_) message_->Hide();
    }

private:
    std::shared_ptr<SceneManagement::IServiceMessage> message_;
};

struct State {
    std::function<std::shared_ptr<IPleaseWaitPanel>()> factory;
};

engine::WorldLocal<State> g_state;

}  // namespace

void InAppReview::SetPleaseWaitFactory(std::function<std::shared_ptr<IPleaseWaitPanel>()> factory) {
    g_state->factory = std::move(factory);
}

std::shared_ptr<IPleaseWaitPanel> InAppReview::ShowPleaseWait() {
    // A factory's result is returned as it is, even when null; onComplete therefore tests the
    // panel before it queues the hiding.
    if (const auto& factory = g_state->factory) return factory();
    SceneManagement::ServiceMessageRequest request;
    request.text = "Please wait...";
    request.anchor = {0.5f, 0.5f};
    request.alignment = engine::TextAnchor::MiddleCenter;
    return std::make_shared<ServiceMessagePanel>(SceneManagement::SceneServices::ShowServiceMessage(request));
}

void InAppReview::Launch(Action callback) {
    if (engine::Application::IsEditor()) {
        OpenBrowser();
        if (!callback.IsEmpty()) callback();
        return;
    }
    // This temporary pointer is gone after the statement, so from then on the object lives only
    // through the pointer that launch gives to the bridge. shared_from_this also needs the object
    // to be owned by a shared_ptr already.
    std::make_shared<InAppReviewAndroid>(std::move(callback))->launch();
}

void InAppReview::OpenBrowser() {
    const std::string url = ConstSettings::GetApplicationMarketURL();
    if (engine::Application::IsEditor()) {
        KorviDebugExtensions::Warning(KorviDebug::SceneLoader, "Open URL: " + url);
        return;
    }
    if (url.size() >= 2) engine::Application::OpenURL(url);
}

InAppReviewAndroid::InAppReviewAndroid(Action callback)
    : callback_(std::move(callback)), poster_(NextFrameCall::GetPoster()) {}

void InAppReviewAndroid::launch() {
    try {
        progressPanel_ = InAppReview::ShowPleaseWait();
        const std::shared_ptr<store::IReviewBridge> bridge = store::Bridges::OpenReview(store::kReviewBridgeClass);
        bridge->launch(shared_from_this());
    } catch (const std::exception& e) {
        // An exception from the panel factory or from the bridge ends like a refused prompt, so
        // the caller's callback is still queued.
        KorviDebugExtensions::Exception(KorviDebug::SceneLoader, "Launch In-App review failed", e);
        onFailed();
    }
}

void InAppReviewAndroid::onFailed() {
    poster_.Add(Action::Static<&InAppReview::OpenBrowser>());
    onComplete();
}

// The queued lambda captures the panel itself and not this object, which may be gone by the next
// frame.
void InAppReviewAndroid::onComplete() {
    // The panel and callback are read here on the bridge's thread only to be handed over; both
    // were set on the main thread before the bridge was called.
    if (const std::shared_ptr<IPleaseWaitPanel> panel = progressPanel_)
        poster_.Add([panel] { panel->HideMessage(); });
    if (!callback_.IsEmpty()) poster_.Add(callback_);
}

}  // namespace Korvi
