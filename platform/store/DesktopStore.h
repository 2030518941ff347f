#pragma once
// The store bridges of a desktop build. There is no store dialog on a desktop: the review bridge
// opens the application's store page with the URL opener and reports complete (failed when the
// link cannot be opened); the update bridge reports that no update will be installed. Both
// answer on their own thread, like a store's.

#include <memory>
#include <string>

#include "platform/engine/system/UrlOpener.h"
#include "platform/store/BridgeThread.h"
#include "platform/store/StoreBridge.h"

namespace store {

class DesktopReviewBridge final : public IReviewBridge {
public:
    // `storeUrl` is checked with engine::IsOpenableUrl before it is handed to `opener`.
    DesktopReviewBridge(std::string storeUrl, engine::UrlOpener opener);
    void launch(std::shared_ptr<IReviewListener> listener) override;
    void Drain() { thread_.Drain(); }

private:
    std::string url_;
    engine::UrlOpener opener_;
    BridgeThread thread_;
};

class DesktopUpdateBridge final : public IUpdateBridge {
public:
    void check(std::shared_ptr<IUpdateListener> listener) override;
    void Drain() { thread_.Drain(); }

private:
    BridgeThread thread_;
};

// Installs both under their class names.
void InstallDesktopBridges(std::string storeUrl, engine::UrlOpener opener);

}  // namespace store
