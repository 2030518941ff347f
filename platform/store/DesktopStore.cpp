/*
 * Answers review and update requests on each bridge's own thread, so a listener is not called from
 * inside launch or check. A null listener throws on the caller's thread, before anything is
 * queued.
 */
#include "platform/store/DesktopStore.h"

#include <stdexcept>

namespace store {

DesktopReviewBridge::DesktopReviewBridge(std::string storeUrl, engine::UrlOpener opener)
    : url_(std::move(storeUrl)), opener_(std::move(opener)) {}

void DesktopReviewBridge::launch(std::shared_ptr<IReviewListener> listener) {
    if (!listener) throw std::invalid_argument("review listener is null");
    // The task may use this: thread_ is the last member, so it is destroyed first and joins before
    // url_ and opener_ go.
    thread_.Post([this, listener] {
        const bool opened = engine::IsOpenableUrl(url_) && opener_ && opener_(url_);
        if (opened) listener->onComplete();
        else listener->onFailed();
    });
}

void DesktopUpdateBridge::check(std::shared_ptr<IUpdateListener> listener) {
    if (!listener) throw std::invalid_argument("update listener is null");
    thread_.Post([listener] { listener->onSkippedAppUpdate(); });
}

void InstallDesktopBridges(std::string storeUrl, engine::UrlOpener opener) {
    Bridges::InstallReview(std::string(kReviewBridgeClass),
                           std::make_shared<DesktopReviewBridge>(std::move(storeUrl), std::move(opener)));
    Bridges::InstallUpdate(std::string(kUpdateBridgeClass), std::make_shared<DesktopUpdateBridge>());
}

}  // namespace store
