/*
 * Runs a private Dear ImGui context through complete frames without a backend. The constructor
 * creates the context, builds the font atlas and hooks the world's render stage, whose callback
 * calls RunFrame when the overlay is enabled and has listeners. RunFrame makes the context current
 * under a process-wide lock, feeds it the engine's input, invokes onGui and stores the draw data
 * and capture flags. The lock is held through the whole frame, callbacks included.
 */
#include "platform/engine/ui/DebugOverlay.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <exception>
#include <mutex>
#include <string>

#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/RichText.h"

namespace engine {

namespace {

WorldLocal<DebugOverlay> g_overlay;

// Guards Dear ImGui's process-wide current-context pointer.
std::mutex& ContextLock() {
    static std::mutex lock;
    return lock;
}

// Keeps the previous context current again when the scope ends.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context)
        : guard_(ContextLock()), previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    // Declared before previous_ so that the lock is taken before the current context is read; the
    // destructor body restores that context before the members are destroyed and the lock is
    // released.
    std::lock_guard<std::mutex> guard_;
    ImGuiContext* previous_;
};

struct KeyPair {
    ImGuiKey_ imgui;
    KeyCode key;
};
// Each KeyCode value doubles as an index into the library's KeysDown array: the constructor stores
// it in KeyMap and FeedInput sets the flag at that same index. Apart from the modifiers, which
// FeedInput sets by hand, a key missing here never reaches the library as a key.
constexpr KeyPair kKeys[] = {
    {ImGuiKey_Tab, KeyCode::Tab},
    {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
    {ImGuiKey_RightArrow, KeyCode::RightArrow},
    {ImGuiKey_UpArrow, KeyCode::UpArrow},
    {ImGuiKey_DownArrow, KeyCode::DownArrow},
    {ImGuiKey_PageUp, KeyCode::PageUp},
    {ImGuiKey_PageDown, KeyCode::PageDown},
    {ImGuiKey_Home, KeyCode::Home},
    {ImGuiKey_End, KeyCode::End},
    {ImGuiKey_Insert, KeyCode::Insert},
    {ImGuiKey_Delete, KeyCode::Delete},
    {ImGuiKey_Backspace, KeyCode::Backspace},
    {ImGuiKey_Space, KeyCode::Space},
    {ImGuiKey_Enter, KeyCode::Return},
    {ImGuiKey_Escape, KeyCode::Escape},
    {ImGuiKey_KeyPadEnter, KeyCode::KeypadEnter},
    {ImGuiKey_A, KeyCode::A},
    {ImGuiKey_C, KeyCode::C},
    {ImGuiKey_V, KeyCode::V},
    {ImGuiKey_X, KeyCode::X},
    {ImGuiKey_Y, KeyCode::Y},
    {ImGuiKey_Z, KeyCode::Z},
};

}  // namespace

DebugOverlay::DebugOverlay() {
    {
        std::lock_guard<std::mutex> guard(ContextLock());
        ImGuiContext* previous = ImGui::GetCurrentContext();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no files written by the overlay
        io.LogFilename = nullptr;
        io.BackendPlatformName = "engine";
        for (const KeyPair& k : kKeys)
            io.KeyMap[k.imgui] = static_cast<int>(k.key);

        font_ = FontLibrary::Current().Default();
        ImFont* added = nullptr;
        if (font_) {
            ImFontConfig config;
            // The atlas only borrows the font's bytes and must not free them; font_ shares
            // ownership of the font for as long as the context lives.
            config.FontDataOwnedByAtlas = false;
            added =
                io.Fonts->AddFontFromMemoryTTF(const_cast<std::uint8_t*>(font_->Data().data()),
                                               static_cast<int>(font_->Data().size()), kFontPixels, &config);
        }
        if (!added) io.Fonts->AddFontDefault();
        // Builds the atlas now, which NewFrame needs when no renderer backend does it; the pixels
        // belong to the atlas and go with the context.
        io.Fonts->GetTexDataAsRGBA32(&atlasPixels_, &atlasWidth_, &atlasHeight_);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
        ImGui::SetCurrentContext(previous);
    }
    world_ = World::Current();
    if (world_) {
        hookId_ = world_->AddStageHook(
            FrameStage::Render,
            [this] {
                if (enabled && onGui.Count() > 0) RunFrame(Time::UnscaledDeltaTime());
            },
            kRenderOrder);
    }
}

DebugOverlay::~DebugOverlay() {
    // Removed first because the hook captures this; a call after destruction would use a dead
    // overlay.
    if (world_ && hookId_) world_->RemoveStageHook(hookId_);
    std::lock_guard<std::mutex> guard(ContextLock());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

DebugOverlay& DebugOverlay::Current() {
    return g_overlay.Get();
}
DebugOverlay* DebugOverlay::Find() {
    return g_overlay.TryGet();
}

// Writes to whichever context is current, so RunFrame calls it inside its ContextScope and before
// NewFrame, which consumes these values.
void DebugOverlay::FeedInput(float deltaSeconds) {
    ImGuiIO& io = ImGui::GetIO();
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = deltaSeconds > 1e-4f ? deltaSeconds : 1e-4f;  // the library needs a positive step
    const Vector2 mouse = Input::MousePosition();
    // On a screen 600 pixels high, a mouse y of 500 from the bottom becomes 100 from the top.
    io.MousePos = ImVec2(mouse.x, height - mouse.y);  // the overlay's origin is the top-left corner
    for (int b = 0; b < 3; ++b)
        io.MouseDown[b] = Input::GetMouseButton(b);
    const Vector2 wheel = Input::MouseScrollDelta();
    io.MouseWheel = wheel.y;
    io.MouseWheelH = wheel.x;
    for (const KeyPair& k : kKeys)
        io.KeysDown[static_cast<int>(k.key)] = Input::GetKey(k.key);
    io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    for (std::uint32_t cp : DecodeUtf8(Input::InputString())) {
        if (cp >= 0x20 && cp != 0x7F) io.AddInputCharacter(cp);
    }
}

ImDrawData* DebugOverlay::RunFrame(float deltaSeconds) {
    // The mutex is not recursive and stays held until return, so an onGui callback must not call
    // RunFrame or create or destroy an overlay on this thread.
    ContextScope scope(context_);
    FeedInput(deltaSeconds);
    ImGui::NewFrame();
    bool failed = false;
    try {
        onGui.Invoke();
    } catch (const std::exception& e) {
        Log::Error(std::string("DebugOverlay: an overlay callback threw: ") + e.what());
        failed = true;
    } catch (...) {
        Log::Error("DebugOverlay: an overlay callback threw");
        failed = true;
    }
    if (failed) {
        // Close what the callback left open so that the library's frame stays consistent.
        ImGui::ErrorCheckEndFrameRecover(nullptr);
    }
    ImGui::Render();
    ++frames_;
    const ImGuiIO& io = ImGui::GetIO();
    wantMouse_ = io.WantCaptureMouse;
    wantKeyboard_ = io.WantCaptureKeyboard;
    // A failed frame still counts in frames_ and updates the capture flags, but its partial
    // drawing is not handed out.
    drawData_ = failed ? nullptr : ImGui::GetDrawData();
    return drawData_;
}

}  // namespace engine
