/*
 * Runs one renderer per world, with all its state in a world-local RenderState. Screenshot and
 * capture requests only leave a note in that state; RenderNow later takes the notes, builds the
 * frame, draws it, reads the pixels back if anyone asked, and presents. SetBackend ties this to
 * the world's Render stage, so the hook exists while a backend is installed. Tools can also call
 * RenderNow directly and get the same sequence.
 */
#include "platform/engine/render/RenderSystem.h"

#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

struct ScreenshotRequest {
    std::filesystem::path path;
    std::function<void(bool)> done;
};

// What the renderer keeps for one world. LastFrame, LastStats and LastCapture return references
// into it, so what they show changes when a later frame is rendered.
struct RenderState {
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<FrameBuilder> builder;
    RenderFrame frame;
    RenderStats stats;
    int hookId = 0;
    World* hookWorld = nullptr;
    std::vector<ScreenshotRequest> screenshots;
    bool captureRequested = false;
    std::optional<Bitmap> capture;

    ~RenderState() {
        // The world destroys its locals while its hooks still exist; unhook so that no frame
        // can reach a dead state.
        if (hookId != 0 && hookWorld && World::Current() == hookWorld) hookWorld->RemoveStageHook(hookId);
    }
};
WorldLocal<RenderState> g_state;

// Made on first need, so Builder() works before any frame has been drawn and without a backend.
FrameBuilder& BuilderOf(RenderState& s) {
    if (!s.builder) s.builder = std::make_unique<FrameBuilder>();
    return *s.builder;
}

}  // namespace

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    RenderState& s = g_state.Get();
    s.backend = std::move(backend);
    World* world = World::Current();
    // A hook that is already in place is kept when one backend replaces another, since a second
    // hook would render each frame twice. RenderNow looks the backend up on every call and so
    // finds the new one.
    if (s.backend && s.hookId == 0 && world) {
        s.hookWorld = world;
        s.hookId = world->AddStageHook(
            FrameStage::Render, [] { RenderNow(); }, kRenderOrder);
    } else if (!s.backend && s.hookId != 0) {
        if (s.hookWorld) s.hookWorld->RemoveStageHook(s.hookId);
        // A zero id lets a later SetBackend hook again and stops the destructor from removing this
        // hook a second time.
        s.hookId = 0;
        s.hookWorld = nullptr;
    }
}

RenderBackend* RenderSystem::Backend() {
    RenderState* s = g_state.TryGet();
    return s ? s->backend.get() : nullptr;
}

bool RenderSystem::IsHeadless() {
    RenderBackend* backend = Backend();
    return !backend || backend->IsHeadless();
}

const RenderStats& RenderSystem::LastStats() {
    return g_state.Get().stats;
}
const RenderFrame& RenderSystem::LastFrame() {
    return g_state.Get().frame;
}

void RenderSystem::RequestScreenshot(std::filesystem::path path, std::function<void(bool)> done) {
    RenderState& s = g_state.Get();
    if (!s.backend) {
        Log::Error("screenshot '" + path.string() + "' not taken: no renderer (headless)");
        if (done) done(false);
        return;
    }
    s.screenshots.push_back({std::move(path), std::move(done)});
}

void RenderSystem::RequestCapture() {
    g_state.Get().captureRequested = true;
}

const std::optional<Bitmap>& RenderSystem::LastCapture() {
    return g_state.Get().capture;
}

FrameBuilder& RenderSystem::Builder() {
    return BuilderOf(g_state.Get());
}

void RenderSystem::RenderNow() {
    RenderState& s = g_state.Get();
    // The requests leave the state before any callback runs: a done callback that asks for another
    // screenshot then queues it for the next frame instead of growing the list being walked.
    std::vector<ScreenshotRequest> shots = std::move(s.screenshots);
    s.screenshots.clear();
    const bool capture = s.captureRequested;
    s.captureRequested = false;

    // Reached by a direct call after the backend was removed. Waiting screenshots fail here, and a
    // pending capture request is spent while the previous capture stays.
    if (!s.backend) {
        for (auto& shot : shots) {
            Log::Error("screenshot '" + shot.path.string() + "' not taken: no renderer (headless)");
            if (shot.done) shot.done(false);
        }
        return;
    }

    BuilderOf(s).Build(s.frame, s.stats, Screen::Width(), Screen::Height());
    // Build gets the stats first; the draw call count is known only once the backend has drawn.
    s.stats.drawCalls = s.backend->Draw(s.frame);

    if (!shots.empty() || capture) {
        Bitmap pixels;
        // One read serves the capture and all screenshots, and it comes before Present, while the
        // drawn image is still current.
        const bool ok = s.backend->ReadPixels(pixels);
        // A failed read clears the older capture, so LastCapture cannot pass off a stale picture
        // as the new one.
        if (capture) s.capture = ok ? std::optional<Bitmap>(pixels) : std::nullopt;
        for (auto& shot : shots) {
            bool written = false;
            if (!ok)
                Log::Error("screenshot '" + shot.path.string() + "' not taken: the " +
                           std::string(s.backend->Name()) + " renderer has no pixels");
            else if ((written = pixels.WritePng(shot.path)))
                Log::Info("screenshot written to " + shot.path.string() + " (" +
                          std::to_string(pixels.Width()) + " x " + std::to_string(pixels.Height()) + ")");
            if (shot.done) shot.done(written);
        }
    }
    s.backend->Present();
}

}  // namespace engine
