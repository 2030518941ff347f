/*
 * Runs the ImGui overlay without a window or a renderer: callbacks added to onGui draw widgets,
 * World::Tick drives the frames, and the tests read back the frame count and the draw data. Mouse
 * input enters through InputFeed and errors come out through the log sink. DebugOverlay::Current()
 * depends on the current world, so a WorldScope has to be in place before it is called.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/DebugOverlay.h"

using engine::DebugOverlay;

namespace {

class DebugOverlayTest : public ::testing::Test {
protected:
    DebugOverlayTest() : world_({.name = "overlay", .persistentSettings = false}), scope_(world_) {
        engine::Platform::Facts().screen.SetSize(800, 600);
    }
    // The scope refers to the world, so the world is declared first and is destroyed last.
    engine::World world_;
    engine::WorldScope scope_;
};

// The font atlas is there before any frame. A tick with no callback registered produces no frame.
TEST_F(DebugOverlayTest, ProducesFramesHeadlessOnlyWhenSomeoneDraws) {
    DebugOverlay& overlay = DebugOverlay::Current();
    EXPECT_GT(overlay.AtlasWidth(), 0);
    EXPECT_GT(overlay.AtlasHeight(), 0);
    ASSERT_NE(overlay.AtlasPixels(), nullptr);
    world_.Tick(0.02f);
    EXPECT_EQ(overlay.FramesProduced(), 0);

    float seenDelta = 0.f;
    ImVec2 seenSize;
    overlay.onGui.Add([&] {
        seenDelta = ImGui::GetIO().DeltaTime;
        seenSize = ImGui::GetIO().DisplaySize;
        ImGui::Begin("Stats");
        ImGui::Text("FPS: %d", 60);
        ImGui::End();
    });
    world_.Tick(0.05f);  // a new window is measured in its first frame and shown from the second
    world_.Tick(0.05f);
    EXPECT_EQ(overlay.FramesProduced(), 2);
    EXPECT_FLOAT_EQ(seenDelta, 0.05f);
    EXPECT_EQ(seenSize.x, 800.f);
    EXPECT_EQ(seenSize.y, 600.f);
    ImDrawData* data = overlay.DrawData();
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->CmdListsCount, 0);
    EXPECT_GT(data->TotalVtxCount, 0);

    // The callback stays registered, so the unchanged count of 2 is due to the flag alone.
    overlay.enabled = false;
    world_.Tick(0.02f);
    EXPECT_EQ(overlay.FramesProduced(), 2);
}

TEST_F(DebugOverlayTest, ButtonsAnswerTheWorldsMouse) {
    DebugOverlay& overlay = DebugOverlay::Current();
    int presses = 0;
    ImVec2 min, max;
    overlay.onGui.Add([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Menu", nullptr, ImGuiWindowFlags_NoDecoration);
        if (ImGui::Button("Clear data", ImVec2(120, 40))) ++presses;
        min = ImGui::GetItemRectMin();
        max = ImGui::GetItemRectMax();
        ImGui::End();
    });
    // The first tick lays the button out, so that its rectangle is known before the mouse is aimed
    // at it.
    world_.Tick(0.02f);
    // The overlay measures from the top-left; the input from the bottom-left.
    const engine::Vector2 centre((min.x + max.x) / 2.f, 600.f - (min.y + max.y) / 2.f);
    // With a height of 600, a button centred 28 below the top is at 572 for the input. Move, press
    // and release each get a tick of their own, because ImGui reports a click on the release and
    // has to see the earlier states first.
    engine::InputFeed::SetMousePosition(centre);
    world_.Tick(0.02f);
    engine::InputFeed::MouseButtonDown(0);
    world_.Tick(0.02f);
    engine::InputFeed::MouseButtonUp(0);
    world_.Tick(0.02f);
    // The callback ran in four ticks, but the button answers true in just one of them.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(overlay.WantCaptureMouse());
}

TEST_F(DebugOverlayTest, ACallbackThatThrowsIsLoggedAndTheNextFrameWorks) {
    DebugOverlay& overlay = DebugOverlay::Current();
    std::vector<std::string> errors;
    const int token = engine::CurrentLogSink()->Subscribe([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    });
    bool fail = true;
    overlay.onGui.Add([&] {
        ImGui::Begin("Half done");
        // Leaves the window begun and not ended. The overlay has to clean that up, or the next
        // frame would start from a broken ImGui state.
        if (fail) throw std::runtime_error("broken panel");
        ImGui::End();
    });
    world_.Tick(0.02f);
    EXPECT_EQ(overlay.DrawData(), nullptr);
    fail = false;
    world_.Tick(0.02f);
    EXPECT_NE(overlay.DrawData(), nullptr);
    // The subscriber writes to a local vector, while the world lives on until the fixture is
    // destroyed. It is removed before the assertion below, which can leave the test early.
    engine::CurrentLogSink()->Unsubscribe(token);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("broken panel"), std::string::npos);
}

// Both worlds are alive for the whole test, so two different pointers really mean two contexts and
// not one address used again.
TEST(DebugOverlayWorlds, EachWorldHasItsOwnContext) {
    engine::World a({.name = "a", .persistentSettings = false});
    engine::World b({.name = "b", .persistentSettings = false});
    ImGuiContext* first = nullptr;
    ImGuiContext* second = nullptr;
    {
        engine::WorldScope scope(a);
        first = DebugOverlay::Current().Context();
    }
    {
        engine::WorldScope scope(b);
        second = DebugOverlay::Current().Context();
    }
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);  // nothing left current between frames
}

}  // namespace
