/*
 * Ties the static platform calls to the facts held for the current world. OpenURL checks the link
 * before it looks for an opener, so a refused link never reaches one. The clipboard calls go to
 * the backend in those facts.
 */
#include "platform/engine/system/Platform.h"

#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {
WorldLocal<PlatformFacts> g_facts;
}

PlatformFacts& Platform::Facts() {
    return g_facts.Get();
}

void Platform::ResetFacts() {
    g_facts.Reset();
}

bool Application::OpenURL(std::string_view url) {
    std::string reason;
    if (!IsOpenableUrl(url, &reason)) {
        Log::Error("OpenURL refused (" + reason + "): " + UrlForLog(url));
        return false;
    }
    // A copy: the opener may replace itself while it runs.
    const UrlOpener opener = Platform::Facts().urlOpener;
    if (!opener) {
        Log::Error("OpenURL: no URL opener installed; not opened: " + UrlForLog(url));
        return false;
    }
    // The result is the opener's own answer, so false can also mean that it declined the link.
    return opener(std::string(url));
}

std::string Clipboard::Get() {
    ClipboardBackend* backend = Platform::Facts().clipboard.get();
    return backend ? backend->GetText() : std::string();
}

void Clipboard::Set(std::string_view text) {
    if (ClipboardBackend* backend = Platform::Facts().clipboard.get()) backend->SetText(text);
}

}  // namespace engine
