/*
 * Draws a test overlay over the running game: a movable button showing the frame rate, an error
 * list, a counters panel and a time scale slider. While enabled, the helper is fed by the log
 * sink, by the fullscreen ad event and by the overlay's GUI callback; OnDisable undoes these
 * subscriptions. Log lines go through ErrorCollector, which keeps a bounded list of formatted
 * entries. LateUpdate refreshes the counters on a fixed period, and DrawGui draws from that stored
 * state each time it is called.
 */
#include "framework/diagnostics/TestHelper.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "framework/core/AdsInterop.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/UtilityComponents.h"
#include "framework/diagnostics/HiddenMenuSettings.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/DebugOverlay.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/net/view/NetworkClient.h"

namespace Korvi {
namespace {

// Holds a replacement for the network client's room check, one per world. An empty function means
// the client is asked.
struct RoomProbe {
    std::function<bool()> probe;
};
engine::WorldLocal<RoomProbe> gRoomProbe;

constexpr int kPortraitLineCount = 55;
constexpr int kLandscapeLineCount = 110;
// Both limits are exclusive: 15 frames per second is already orange, and 50 has no colour.
constexpr int kRedBelowFps = 15;
constexpr int kOrangeBelowFps = 50;
constexpr float kTimeScaleStep = 0.5f;
constexpr double kCountersPeriod = 1.0;  // unscaled seconds
constexpr float kPanelAlpha = 0.75f;

using AdsInterop = ADS::Core::AdsInterop;

// Takes the next line of `text` from `pos` (without its line feed).
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    // Without a further line feed, pos moves to the end of the text, which is what stops the
    // caller's loop. For "ab\r\ncd" the first call returns "ab" and sets pos to 4, the second
    // returns "cd" and sets it to 6.
    const std::size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// ImGui shows text as it is: the counters' rich-text marks are left out of the overlay.
std::string Plain(const std::string& rich) {
    std::string out;
    out.reserve(rich.size());
    for (std::size_t i = 0; i < rich.size(); ++i) {
        if (rich[i] == '<') {
            // A mark is dropped from its opening to its closing bracket, so "<b>Map</b> : 3"
            // becomes "Map : 3". An opening bracket that is never closed stays in the text.
            const std::size_t close = rich.find('>', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        out += rich[i];
    }
    return out;
}

}  // namespace

// ----- errors

void ErrorCollector::Add(engine::LogLevel level, std::string_view text) {
    // Lets through Error and the levels ranked above it; None is turned away by its own test,
    // whatever its rank.
    if (level < engine::LogLevel::Error || level == engine::LogLevel::None) return;
    // Counts every accepted error and is not reduced when old entries are dropped, so the total on
    // the button can exceed the number of entries in the list.
    ++errorsCount_;
    std::size_t pos = 0;
    const std::string_view message = NextLine(text, pos);
    Entry entry;
    entry.text = "-- " + std::string(message) + "\n";
    // Estimates how many more screen lines the message needs when it wraps: 120 characters at 55
    // per line give 2. The integer division requires a line length other than zero.
    entry.extraLines = static_cast<int>(message.size()) / maxLogLineCount_;
    int stackLines = 0;
    while (pos < text.size() && stackLines < TestHelper::kStackLinesKept) {
        const std::string_view line = NextLine(text, pos);
        // Empty lines are skipped without using up the limit on stack lines.
        if (line.empty()) continue;
        entry.text += " > " + std::string(line) + "\n";
        entry.extraLines += static_cast<int>(line.size()) / maxLogLineCount_;
        ++stackLines;
    }
    entry.text += "\n";
    entries_.push_back(std::move(entry));
    // Drops the oldest entries first. A limit of zero or less switches the trimming off.
    while (kept_ > 0 && entries_.size() > static_cast<std::size_t>(kept_))
        entries_.pop_front();
}

int ErrorCollector::additionalLine() const {
    // Summed over the entries still kept, so it matches what Text returns and not the total count.
    int n = 0;
    for (const Entry& e : entries_)
        n += e.extraLines;
    return n;
}

std::string ErrorCollector::Text() const {
    std::string text;
    for (const Entry& e : entries_)
        text += e.text;
    return text;
}

// ----- the helper

TestHelper* TestHelper::Find() {
    // The helper lives on the service host, so its presence there is what says whether the overlay
    // is on.
    return ServiceContainer::host().GetComponent<TestHelper>();
}

void TestHelper::SetRoomProbe(std::function<bool()> probe) {
    gRoomProbe.Get().probe = std::move(probe);
}

bool TestHelper::InRoom() {
    const auto& probe = gRoomProbe.Get().probe;
    // A probe that is set decides alone; the network client is not asked as well. Passing an empty
    // function to SetRoomProbe brings the client back.
    if (probe) return probe();
    return net::NetworkClient::Current().InRoom();
}

float TestHelper::TimeScaleFor(float sliderValue) {
    // Whole slider steps are worth 0.5 each and fractions are cut off: 2.7, if within the slider's
    // range, gives 2 steps and a scale of 1. Values outside the range are clamped first.
    const float steps = std::floor(std::clamp(sliderValue, 0.f, kSliderMax));
    return steps * kTimeScaleStep;
}

bool TestHelper::ChangeSpeed(float sliderValue) {
    // In a room the speed is left alone, and false tells the caller that nothing changed. The test
    // comes first, so a refused attempt does not use up firstChange.
    if (InRoom()) return false;
    // The audio side is told once per helper, before the first change of the time scale takes
    // effect.
    if (firstChange) {
        firstChange = false;
        AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
    }
    engine::Time::SetTimeScale(TimeScaleFor(sliderValue));
    return true;
}

int TestHelper::FramesPerSecond(double frameSeconds, int previous) {
    // Written as a negated comparison so that NaN is caught together with zero and negative times.
    // Such frames keep the previous reading; 0.016 seconds gives 62, as the fraction is cut off.
    if (!(frameSeconds > 0.0) || !std::isfinite(frameSeconds)) return previous;
    return static_cast<int>(1.0 / frameSeconds);
}

std::string TestHelper::ComposeSystemInfo() const {
    // Minutes are not carried into hours: 3725 seconds are shown as 62:05.
    const int played = static_cast<int>(engine::Time::UnscaledTime());
    char clock[32];
    std::snprintf(clock, sizeof(clock), "%02d:%02d", played / 60, played % 60);
    std::string s = "Scene: <b>" + engine::SceneManager::GetActiveScene().Name() +
                    "</b> : " + std::to_string(static_cast<int>(engine::Time::TimeSinceLevelLoad())) +
                    " sec" + "\nInter count " + std::to_string(interShownCount) + "\nTime: " + clock;
    // Red is tested first because a rate below 15 is also below 50. The closing mark needs only
    // the higher limit, which covers both colours. Time and frame rate must stay on the last line,
    // since DrawGui splits the text there to colour it.
    if (lastFPS < kRedBelowFps)
        s += "<color=red>";
    else if (lastFPS < kOrangeBelowFps)
        s += "<color=orange>";
    s += " FPS: " + std::to_string(lastFPS);
    if (lastFPS < kOrangeBelowFps) s += "</color>";
    return s;
}

void TestHelper::OnLogMessage(const engine::LogLine& line) {
    errors_.Add(line.level, line.text);
}

void TestHelper::OnFullscreenAdVisibility(bool visible) {
    // Only the change to visible counts, so an ad that is shown and then hidden adds one.
    if (visible) ++interShownCount;
}

void TestHelper::OpenErrorsLog() {
    // The list shows a copy taken on opening; errors logged while it is open appear after it is
    // opened again.
    errorContent = errors_.Text();
    const int breaks = static_cast<int>(std::count(errorContent.begin(), errorContent.end(), '\n'));
    // The line height can be asked of ImGui only when a context exists, so the overlay's font size
    // replaces it otherwise.
    const float lineHeight =
        ImGui::GetCurrentContext() ? ImGui::GetTextLineHeight() : engine::DebugOverlay::kFontPixels;
    // The height is the line feeds plus the estimated wrapped lines: 30 and 4 at a line height of
    // 20 give 680.
    errorContentRect = {0.f, 0.f, 0.95f * static_cast<float>(engine::Screen::Width()),
                        lineHeight * static_cast<float>(breaks + errors_.additionalLine())};
    // A positive y is a one-time request to jump to the newest entries; DrawGui carries it out and
    // clears it.
    scrollPosition = {0.f, errorContentRect.height};
    // With the event system off, taps on the list do not also reach the game's interface below.
    // Its former state is remembered, so one that was already off is not switched on at closing.
    if (engine::EventSystem* events = engine::EventSystem::Current()) {
        eventSystemWasOn_ = events->Enabled();
        events->SetEnabled(false);
    } else {
        eventSystemWasOn_ = false;
    }
    openErrorsLog = true;
}

void TestHelper::CloseErrorsLog() {
    errorContent.clear();
    if (eventSystemWasOn_) {
        // The one switched off is the first one, which Current no longer reports while it is off.
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* events = root->GetComponent<engine::EventSystem>()) events->SetEnabled(true);
        if (auto* events = ServiceContainer::host().GetComponentInChildren<engine::EventSystem>(true))
            events->SetEnabled(true);
    }
    eventSystemWasOn_ = false;
    openErrorsLog = false;
}

void TestHelper::OnEnable() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    maxLogLineCount = w < h ? kPortraitLineCount : kLandscapeLineCount;
    // Each enabling starts with a fresh collector, so the entries and the count begin again. The
    // limit is read here, and a later change of the setting has no effect until the next enabling.
    errors_ = ErrorCollector(maxLogLineCount, HiddenMenuSettings::Current().errorEntriesKept);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Width follows the longer side and height the shorter one, so the button keeps its size when
    // the screen turns. At 1920 by 1080 it is 124.8 by 64.8 pixels, at 19.2 and 540.
    mainBtnRect = {0.01f * fw, 0.5f * fh, 0.065f * std::max(fw, fh), 0.06f * std::min(fw, fh)};
    systemInfoRect = {5.f, 0.f, fw / 2.f, fh / 2.f};

    // The sink is remembered because the token belongs to it; OnDisable must unsubscribe there
    // even if another sink has become current.
    sink_ = engine::CurrentLogSink();
    if (sink_) {
        engine::Ref<TestHelper> self(this);
        logToken_ = sink_->Subscribe([self](const engine::LogLine& line) {
            if (TestHelper* helper = self.Get()) helper->OnLogMessage(line);
        });
    }
    // Subscribed by a delegate bound to this object. OnDisable builds an equal one to remove it,
    // so the method and the object must match in both places.
    AdsInterop::OnFullscreenAdVisibilityChanged() +=
        Callback<bool>(engine::Delegate<bool>::Bind<&TestHelper::OnFullscreenAdVisibility>(this));
    engine::DebugOverlay::Current().onGui += engine::Delegate<>::Bind<&TestHelper::DrawGui>(this);
}

void TestHelper::OnDisable() {
    if (sink_ && logToken_) sink_->Unsubscribe(logToken_);
    sink_ = nullptr;
    logToken_ = 0;
    AdsInterop::OnFullscreenAdVisibilityChanged() -=
        Callback<bool>(engine::Delegate<bool>::Bind<&TestHelper::OnFullscreenAdVisibility>(this));
    if (engine::DebugOverlay* overlay = engine::DebugOverlay::Find())
        overlay->onGui.Remove(engine::Delegate<>::Bind<&TestHelper::DrawGui>(this));
    // Input would stay switched off after the helper is gone if an open list were not closed here.
    if (openErrorsLog) CloseErrorsLog();
}

void TestHelper::LateUpdate() {
    // Unscaled time keeps the counters running while the time scale is zero.
    const double now = engine::Time::UnscaledTime();
    if (now < nextUpdateTime) return;
    nextUpdateTime = now + kCountersPeriod;
    // The rate comes from the single frame in which the period ends, not from an average over the
    // second.
    lastFPS = FramesPerSecond(engine::Time::UnscaledDeltaTime(), lastFPS);
    // The text is composed only while the panel is open, so just after opening it can be out of
    // date until the next period ends.
    if (open) totalSystemInfo = ComposeSystemInfo();
}

void TestHelper::DrawGui() {
    const float sw = static_cast<float>(engine::Screen::Width());
    const float sh = static_cast<float>(engine::Screen::Height());
    constexpr ImGuiWindowFlags kBare = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    // Counters and the slider on a dark ground, readable over any page.
    constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_AlwaysAutoResize;
    const float fontScale = std::max(1.f, mainBtnRect.height * 0.5f / engine::DebugOverlay::kFontPixels);

    // The error list takes the place of the button and the panels, so the method returns early,
    // after its own End, which must match Begin.
    if (openErrorsLog) {
        ImGui::SetNextWindowPos({5.f, 0.f});
        ImGui::SetNextWindowSize({sw - 15.f, sh});
        ImGui::Begin("##TestHelperErrors", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::SetWindowFontScale(fontScale * 0.6f);
        // When the list first appears, ImGui's scroll maximum does not yet cover the new text, so
        // the estimated height is added. ImGui limits the target to the real end when it applies
        // it, so overshooting does no harm.
        if (scrollPosition.y > 0.f) {
            ImGui::SetScrollY(ImGui::GetScrollMaxY() + scrollPosition.y);
            scrollPosition = {};
        }
        // Closing clears the text at once, so the rest of this pass draws an empty string and the
        // window is still ended properly.
        if (ImGui::Button("Close the list", {std::max(20.f, ImGui::GetContentRegionAvail().x - 20.f), 0.f}))
            CloseErrorsLog();
        ImGui::TextUnformatted(errorContent.c_str());
        ImGui::End();
        return;
    }

    ImGui::SetNextWindowPos({mainBtnRect.x, mainBtnRect.y});
    ImGui::Begin("##TestHelper", nullptr, kBare | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::SetWindowFontScale(fontScale);
    const std::string caption = (open ? std::string("Hide") : std::to_string(lastFPS)) + "##main";
    // The button reports its click on release, when drag is still set from the frames before. The
    // flag is cleared further down, after this test, so the release that ends a drag does not
    // toggle the panels.
    if (ImGui::Button(caption.c_str(), {mainBtnRect.width, mainBtnRect.height}) && !drag) open = !open;
    // Dragging the button moves it; the press that drags does not toggle it.
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        drag = true;
        const ImVec2 d = ImGui::GetIO().MouseDelta;
        // The inner max keeps the upper bound from falling below zero when the button is wider
        // than the screen, as std::clamp requires ordered bounds.
        mainBtnRect.x = std::clamp(mainBtnRect.x + d.x, 0.f, std::max(0.f, sw - mainBtnRect.width));
        mainBtnRect.y = std::clamp(mainBtnRect.y + d.y, 0.f, std::max(0.f, sh - mainBtnRect.height));
    } else if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        drag = false;
    }
    if (errors_.errorsCount() > 0) {
        const std::string errors = "ERRORS: " + std::to_string(errors_.errorsCount());
        if (ImGui::Button(errors.c_str(), {mainBtnRect.width * 2.f, mainBtnRect.height})) OpenErrorsLog();
        if (ImGui::Button("Click to copy", {mainBtnRect.width * 2.f, mainBtnRect.height}))
            engine::Clipboard::Set(errors_.Text());
    }
    ImGui::End();

    if (!open) return;
    ImGui::SetNextWindowPos({systemInfoRect.x, systemInfoRect.y});
    ImGui::SetNextWindowBgAlpha(kPanelAlpha);
    ImGui::Begin("##TestHelperInfo", nullptr, kPanel | ImGuiWindowFlags_NoInputs);
    ImGui::SetWindowFontScale(std::max(1.f, fontScale * 0.8f));
    // The counters' last line (time and frame rate) takes the colour its marks ask for.
    const std::string info = Plain(totalSystemInfo);
    // Before the first composition the text is empty and has no line feed; the upper part is then
    // empty and the whole text becomes the tail.
    const std::size_t last = info.rfind('\n');
    ImGui::TextUnformatted(info.substr(0, last == std::string::npos ? 0 : last).c_str());
    const std::string tail = last == std::string::npos ? info : info.substr(last + 1);
    // Repeats the limits of ComposeSystemInfo, whose colour marks Plain has removed; the two must
    // change together.
    if (lastFPS < kOrangeBelowFps)
        ImGui::TextColored(
            lastFPS < kRedBelowFps ? ImVec4(1.f, 0.3f, 0.3f, 1.f) : ImVec4(1.f, 0.65f, 0.f, 1.f), "%s",
            tail.c_str());
    else
        ImGui::TextUnformatted(tail.c_str());
    ImGui::End();

    // Placed relative to the button, so the speed panel follows when the button is dragged.
    ImGui::SetNextWindowPos({mainBtnRect.x + 1.1f * mainBtnRect.width, mainBtnRect.y});
    ImGui::SetNextWindowBgAlpha(kPanelAlpha);
    ImGui::Begin("##TestHelperSpeed", nullptr, kPanel);
    ImGui::SetWindowFontScale(std::max(1.f, fontScale * 0.8f));
    char scale[32];
    std::snprintf(scale, sizeof(scale), "Scale x%g", static_cast<double>(engine::Time::TimeScale()));
    ImGui::TextUnformatted(scale);
    // Asked once per pass, so the disabled slider and the note below agree. ChangeSpeed makes its
    // own check, which also covers callers other than the slider.
    const bool inRoom = InRoom();
    ImGui::BeginDisabled(inRoom);
    // Taken from the current time scale each time instead of being stored, so the slider also
    // follows changes made elsewhere.
    float value = SliderValueFor(engine::Time::TimeScale());
    ImGui::SetNextItemWidth(3.f * mainBtnRect.width);
    if (ImGui::SliderFloat("##speed", &value, 0.f, kSliderMax, "")) ChangeSpeed(value);
    ImGui::EndDisabled();
    if (inRoom) ImGui::TextUnformatted("Game speed is the room's");
    ImGui::End();
}

}  // namespace Korvi
