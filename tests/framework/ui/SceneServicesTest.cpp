/*
 * Runs the scene services against the real UI services, checking that a failed scene switch ends
 * in a warning panel and that a service message can be driven through the handle returned for it.
 * Both tests need the services installed by the fixture first.
 */
#include "framework/placeholders/PlaceholderScenes.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SceneServices.h"
#include "framework/ui/ServiceMessage.h"
#include "framework/ui/UiServices.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "tests/framework/ui/UiTestSupport.h"

namespace {

namespace SM = Korvi::SceneManagement;
using Korvi::WarningPanel;

class SceneServicesTest : public uitest::UiFixture {
protected:
    SceneServicesTest() { Korvi::UiServices::Install(); }
};

// Neither the target nor the first scene is in the build: the player sees the no-connection
// warning, not an empty screen.
TEST_F(SceneServicesTest, AMissingFirstSceneShowsTheNoConnectionWarning) {
    WriteResource("ProjectSettings.json", R"({"first_scene_name": "Lost"})");
    // Registers an empty list, so neither "Lost" nor "Atlantis" can be loaded.
    Korvi::Placeholders::Register({});
    engine::SceneManager::LoadScene(std::string(SM::SceneLoaderBase::zero_scene));
    // Carries out the queued load now, so that the switch below starts from the zero scene.
    engine::SceneManager::RunPendingLoads();
    SM::SceneLoaderBase::SwitchToScene("Atlantis", 0.f);
    // Waits at most 100 ticks of 0.05, 5 seconds of game time, and stops as soon as the warning
    // shows.
    for (int i = 0; i < 100 && !WarningPanel::IsShown(); ++i)
        Tick(0.05f);
    ASSERT_TRUE(WarningPanel::IsShown());
    WarningPanel* panel = WarningPanel::Instance();
    EXPECT_FALSE(panel->is_empty_template);
    ASSERT_NE(panel->image.Get()->sprite, nullptr);
    EXPECT_EQ(panel->image.Get()->sprite->Name(), "Nointernet");
    // The warning must have come through the installed service, not the path that logs its
    // absence.
    EXPECT_EQ(log.Count("no warning service installed"), 0);
}

TEST_F(SceneServicesTest, TheDownloadMessageIsTheServiceMessage) {
    SM::ServiceMessageRequest request;
    request.text = " loading";
    auto shown = SM::SceneServices::ShowServiceMessage(request);
    ASSERT_NE(shown, nullptr);
    Korvi::ServiceMessage* message = Korvi::ServiceMessage::Instance();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->message.Get()->GetText(), " loading");
    EXPECT_EQ(message->gameObject().GetComponent<engine::RectTransform>()->AnchorMin(),
              (engine::Vector2{0.5f, 0.f}));
    // The handle changes the message already on screen; `message` still points to the same object.
    shown->SetText("12 KB loading");
    EXPECT_EQ(message->message.Get()->GetText(), "12 KB loading");
    shown->Hide();
    // Hiding deactivates the object without needing a tick.
    EXPECT_FALSE(message->gameObject().ActiveSelf());
}

}  // namespace
