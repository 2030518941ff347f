/*
 * Opens an SDL window with an OpenGL 3.3 core context and installs its renderer and clipboard in
 * the current world. After that PumpEvents does the regular work: it translates the waiting
 * events, then applies the fullscreen and cursor wishes. The window keeps the state it last
 * applied, so SDL is called only for changes. Teardown runs in reverse: the renderer goes first,
 * then the context, the window and SDL's video.
 */
#include "platform/engine/window/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/engine/core/World.h"
#include "platform/engine/render/GlBackend.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/window/Cursor.h"
#include "platform/engine/window/SdlClipboard.h"

namespace engine {
namespace {

// A variable that is set but empty counts as unset.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

void Fail(std::string* whyNot, std::string reason) {
    if (whyNot) *whyNot = std::move(reason);
}

}  // namespace

bool Window::DisplayNamed() {
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* whyNot) {
    if (!World::Current()) {
        Fail(whyNot, "no world is current");
        return nullptr;
    }
    if (!DisplayNamed()) {
        Fail(whyNot, "no display (DISPLAY and WAYLAND_DISPLAY are unset)");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(whyNot, std::string("SDL cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    if (!w->window_) {
        // The reason is taken before the cleanup, whose SDL calls could replace the error text.
        Fail(whyNot, std::string("SDL cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Fail(whyNot, std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(w->window_);
        // The destructor still runs when this function returns; with the pointer cleared it
        // neither destroys the window again nor quits video a second time.
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The swap interval and the renderer both work on the current context, so this comes before
    // them.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->fullscreen_ = config.fullscreen;
    w->SetVsync(config.vsync);
    w->UpdateMetrics();

    SDL_Window* handle = w->window_;
    // The renderer may outlive the window, so it gets a weak pointer to the flag. Its check
    // answers false once the flag is cleared or gone.
    std::weak_ptr<bool> alive = w->contextAlive_;
    auto backend = GlBackend::Create([handle] { SDL_GL_SwapWindow(handle); },
                                     [alive] { return !alive.expired() && *alive.lock(); });
    if (!backend) {
        Fail(whyNot, "the OpenGL renderer could not start (see the log)");
        return nullptr;  // the destructor releases the context and window
    }
    w->deviceName_ = backend->DeviceName();
    PlatformFacts& facts = Platform::Facts();
    facts.system.graphicsDeviceName = w->deviceName_;
    facts.clipboard = std::make_unique<SdlClipboard>();
    facts.screen.fullScreen = w->fullscreen_;
    // If SDL can't tell the density, or reports 0, the screen facts keep the value they had.
    float dpi = 0.f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(handle), &dpi, nullptr, nullptr) == 0 && dpi > 0.f)
        facts.screen.SetDpi(dpi);
    RenderSystem::SetBackend(std::move(backend));
    // Typed text for input fields; SDL reports it only while text input is on.
    SDL_StartTextInput();
    return w;
}

Window::~Window() {
    if (World::Current() && context_) {
        // The renderer goes first, while its context still exists.
        RenderSystem::SetBackend(nullptr);
        PlatformFacts& facts = Platform::Facts();
        facts.clipboard = std::make_unique<MemoryClipboard>();
        facts.system.graphicsDeviceName = "none";
    }
    *contextAlive_ = false;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // With both pointers null, Open failed early and has already shut video down, or never started
    // it.
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateMetrics() {
    SDL_GetWindowSize(window_, &metrics_.windowWidth, &metrics_.windowHeight);
    SDL_GL_GetDrawableSize(window_, &metrics_.drawableWidth, &metrics_.drawableHeight);
    // A drawable of zero size is kept in the metrics but not passed on, so the game goes on seeing
    // the last usable screen size.
    if (metrics_.drawableWidth > 0 && metrics_.drawableHeight > 0 && World::Current())
        Platform::Facts().screen.SetSize(metrics_.drawableWidth, metrics_.drawableHeight);
}

// The plain interval is tried only if the adaptive one is refused. vsyncActive_ is true only when
// one of them was accepted.
void Window::SetVsync(bool on) {
    // Adaptive vsync first (tears instead of stuttering when a frame is late), then plain.
    vsyncActive_ = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!on) SDL_GL_SetSwapInterval(0);
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    // Set only after SDL has agreed, so after a failure it still names the mode the window is in.
    fullscreen_ = fullscreen;
    // PumpEvents compares this fact with fullscreen_; left at the old value, it would make the
    // pump switch straight back.
    if (World::Current()) Platform::Facts().screen.fullScreen = fullscreen;
    UpdateMetrics();
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetRelativeMouseMode(bool on) {
    if (on == relativeMouse_) return;
    // A refused switch leaves relativeMouse_ as it was, so the next ApplyCursor tries again.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) relativeMouse_ = on;
}

void Window::ApplyCursor() {
    const CursorLockMode lock = Cursor::LockState();
    SetRelativeMouseMode(lock == CursorLockMode::Locked);
    const bool grab = lock == CursorLockMode::Confined;
    if (grab != grabbed_) {
        SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
        grabbed_ = grab;
    }
    // Locked hides the pointer even when the game asked for it to be visible. Once unlocked, the
    // game's own choice counts again.
    const bool shown = Cursor::Visible() && lock != CursorLockMode::Locked;
    if (shown != cursorShown_) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = shown;
    }
}

void Window::PumpEvents() {
    if (!World::Current()) return;
    PumpRequests requests;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Uses the metrics as they stand at this event, not those from the start of the pump.
        pump_.Translate(event, metrics_, requests);
        // A resize changes how later pointer positions map to pixels.
        if (requests.resized) UpdateMetrics();
    }
    if (requests.quit) closeRequested_ = true;
    // Several F11 presses in one pump set the same flag and so count as one switch.
    if (requests.toggleFullscreen) SetFullscreen(!fullscreen_);
    // The game may ask for fullscreen through the screen facts.
    const bool wanted = Platform::Facts().screen.fullScreen;
    // After an F11 switch the facts wait until the next pump, so the mode is changed at most once
    // per pump.
    if (wanted != fullscreen_ && !requests.toggleFullscreen) SetFullscreen(wanted);
    ApplyCursor();
}

}  // namespace engine
