#pragma once
// Window: the desktop window with its OpenGL 3.3 core context. Opening it installs, for the
// world current at that moment, the OpenGL renderer (RenderSystem), the desktop clipboard and
// the real screen size; closing it puts the headless defaults back. One window per process.
//
// The frame loop of a windowed app: PumpEvents(), then World::Tick() (whose Render stage draws
// and swaps). Close the window while its world is current, so that the renderer leaves before
// the context it draws with.

#include <memory>
#include <string>

#include "platform/engine/window/EventPump.h"

struct SDL_Window;

namespace engine {

struct WindowConfig {
    std::string title = "Sandbox Shooter";
    int width = 1280;  // window coordinates
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    // True when a display server is named in the environment (DISPLAY or WAYLAND_DISPLAY).
    static bool DisplayNamed();

    // Opens the window in the current world. Null when there is no display or no usable OpenGL
    // context; `whyNot` then says why.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* whyNot = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds the pending events to the current world and applies what they ask for (F11,
    // resizes) and the cursor state the game set (Cursor). Call once per frame before Tick.
    void PumpEvents();

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen_; }
    // Vsync as requested; VsyncActive tells whether the driver accepted it.
    void SetVsync(bool on);
    bool VsyncActive() const { return vsyncActive_; }
    void SetTitle(const std::string& title);
    // Relative mouse mode: the pointer is hidden and only motion is reported.
    void SetRelativeMouseMode(bool on);

    const WindowMetrics& Metrics() const { return metrics_; }
    // True once the user asked to close the window.
    bool CloseRequested() const { return closeRequested_; }
    SDL_Window* Handle() const { return window_; }
    const std::string& DeviceName() const { return deviceName_; }

private:
    Window() = default;
    void UpdateMetrics();
    void ApplyCursor();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<bool> contextAlive_ = std::make_shared<bool>(true);
    EventPump pump_;
    WindowMetrics metrics_;
    std::string deviceName_;
    bool fullscreen_ = false;
    bool vsyncActive_ = false;
    bool relativeMouse_ = false;
    bool grabbed_ = false;
    bool cursorShown_ = true;
    bool closeRequested_ = false;
};

}  // namespace engine
