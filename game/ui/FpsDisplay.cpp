/*
 * Smooths the frame time on each Step and writes it to the label when the interval has run out.
 * The shown switch lives in the settings store and is read again on each Step that has a label, so
 * a change through SetShown takes effect without notifying this component.
 */
#include "game/ui/FpsDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/ui/Text.h"

namespace game {

namespace {
constexpr float kSmoothing = 0.1f;  // share of each new frame in the smoothed frame time
}

std::string FpsDisplay::Format(float dt) {
    // Zero, negative, infinite and NaN times all give a rate of 0.
    const float rate = dt > 0.f && std::isfinite(dt) ? 1.f / dt : 0.f;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", static_cast<double>(dt * 1000.f),
                  static_cast<double>(rate));
    return buffer;
}

bool FpsDisplay::Shown() {
    return engine::Settings::Store().GetInt(kShowKey, 0) == 1;
}

void FpsDisplay::SetShown(bool shown) {
    engine::Settings::Store().SetInt(kShowKey, shown ? 1 : 0);
}

void FpsDisplay::Update() {
    Step(engine::Time::UnscaledDeltaTime());
}

void FpsDisplay::Step(float frameSeconds) {
    // Example: smoothed 0.020 s and a frame of 0.040 s give 0.022 s, shown as "22.0 ms (45 fps)".
    deltaTime += (frameSeconds - deltaTime) * kSmoothing;
    timer += frameSeconds;
    engine::Text* label = text.Get();
    if (!label) return;
    const bool shown = Shown();
    if (label->gameObject().ActiveSelf() != shown) label->gameObject().SetActive(shown);
    // Reached while hidden too, so the text is already current when the label is switched on.
    if (timer < interval) return;
    timer = 0.f;
    label->SetText(Format(deltaTime));
}

}  // namespace game
