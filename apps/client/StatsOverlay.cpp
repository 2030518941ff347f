/*
 * Draws a small ImGui window of renderer figures from a callback on the current world's debug
 * overlay. The callback reads the last stats each time it runs and shares one visibility flag
 * between runs.
 */
#include "apps/client/StatsOverlay.h"

#include <imgui.h>

#include <memory>

#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/DebugOverlay.h"

namespace client {

void AddStatsOverlay(bool shownAtStart) {
    // On the heap because the callback runs long after this function has returned.
    auto shown = std::make_shared<bool>(shownAtStart);
    engine::DebugOverlay::Current().onGui += engine::Delegate<>::Anonymous([shown] {
        // Tested before the early return, or a hidden window could not be brought back.
        if (engine::Input::GetKeyDown(engine::KeyCode::F1)) *shown = !*shown;
        if (!*shown) return;
        const engine::RenderStats& s = engine::RenderSystem::LastStats();
        const float dt = engine::Time::UnscaledDeltaTime();
        // Only a first position: once the user drags the window, it stays where it was put.
        ImGui::SetNextWindowPos(ImVec2(16.f, 84.f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Renderer", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
        // From this one frame, not an average: 0.02 s shows 50, and a zero delta shows 0 instead
        // of dividing by it.
        ImGui::Text("%.0f fps", dt > 0.f ? 1.f / dt : 0.f);
        ImGui::Text("draw calls %d, triangles %lld", s.drawCalls, static_cast<long long>(s.triangles));
        ImGui::Text("visible %d, culled %d, particles %d", s.visibleRenderers, s.culledRenderers,
                    s.particles);
        const int level = engine::QualitySettings::GetQualityLevel();
        ImGui::Text("quality %s", engine::QualitySettings::LevelName(level).c_str());
        ImGui::SameLine();
        // Wraps round: with three levels, 2 is followed by 0.
        if (ImGui::SmallButton("next"))
            engine::QualitySettings::SetQualityLevel((level + 1) % engine::QualitySettings::Count());
        ImGui::TextDisabled("right mouse: look, WASD: move, F11: fullscreen, F1: hide");
        ImGui::End();
    });
}

}  // namespace client
