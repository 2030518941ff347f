/*
 * Opens, covers, closes and clicks warning panels, the service message, a dialogue panel and the
 * quit menu, then checks what is visible, which panel is current and what has been destroyed.
 * Tests call the public functions, press buttons or hand pointer events straight to the handlers,
 * and move time on with Tick. Closing has two stages that the checks keep apart: a warning panel
 * stops being current at once, while its object lives on for the Hide animation. Instance, IsShown
 * and the ordered views are static, so a panel left open earlier in a test still counts in its
 * later steps.
 */
#include <string>

#include "framework/core/ServiceContainer.h"
#include "framework/ui/Connectivity.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/OrderedViewsManager.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/ServiceMessage.h"
#include "framework/ui/UiLanguage.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "tests/framework/ui/UiTestSupport.h"

namespace {

using Korvi::WarningPanel;

class WarningPanelTest : public uitest::UiFixture {
protected:
    // Reading the trigger also clears it, so a second true for the same panel means Show was set
    // again in between. The first test relies on this to tell the replayed animation from the
    // original one.
    static bool ShowTriggered(WarningPanel& panel) { return panel.animator.Get()->ConsumeTrigger("Show"); }
};

TEST_F(WarningPanelTest, TwoShowsOnlyTheSecondIsVisibleAndClosingItShowsTheFirstAgain) {
    WarningPanel& first = WarningPanel::Show("first", false);
    EXPECT_TRUE(ShowTriggered(first));
    // The second panel joins the ordered views above the first, which is hidden but kept alive,
    // ready to come back.
    WarningPanel& second = WarningPanel::Show("second", false);
    EXPECT_FALSE(Visible(first));
    EXPECT_TRUE(Visible(second));
    EXPECT_EQ(WarningPanel::Instance(), &second);

    second.HideMessage();
    EXPECT_TRUE(Visible(first)) << "shown again as soon as the top one starts closing";
    EXPECT_EQ(WarningPanel::Instance(), &first);
    EXPECT_TRUE(ShowTriggered(first)) << "with its Show animation";
    EXPECT_TRUE(second.animator.Get()->IsTriggerSet("Hide"));
    // Taken while the object still exists: the Ref reads null after destruction, whereas the
    // reference second may not be used after the ticks.
    engine::Ref<engine::GameObject> closing(&second.gameObject());
    // Six ticks of 0.1 s make 0.6 s, just past the 0.5 s delay.
    Tick(0.1f, 6);
    EXPECT_EQ(closing.Get(), nullptr) << "destroyed 0.5 s after closing";
}

// The covered lower panel closes first: it is never shown or made current again (it left the
// ordered views when it started closing), and the top one stays.
TEST_F(WarningPanelTest, ClosingTheCoveredLowerOne) {
    WarningPanel& lower = WarningPanel::Show("lower", false);
    WarningPanel& top = WarningPanel::Show("top", false);
    lower.HideMessage();
    EXPECT_TRUE(Visible(top));
    EXPECT_EQ(WarningPanel::Instance(), &top);
    EXPECT_EQ(Korvi::OrderedViewsManager::Count(), 1);

    // No time has passed since lower began to close, so its object still exists and can be
    // checked, though it is no longer a candidate for the current panel.
    top.HideMessage();
    EXPECT_FALSE(Visible(lower)) << "a closing panel ignores being told visible";
    EXPECT_FALSE(WarningPanel::IsShown());
    // Runs past the 0.5 s after which both objects go, to check that their destruction brings no
    // panel back.
    Tick(0.1f, 6);
    EXPECT_FALSE(WarningPanel::IsShown());
}

// Above the fade screen and not an ordered view, the older panel stays drawn beneath the newer
// one; when the newer closes the older is the current panel again.
TEST_F(WarningPanelTest, AnAboveFadePanelIsAdoptedAgainWhenTheOneOverItCloses) {
    // The second argument puts the panel above the fade screen and the third keeps it out of the
    // ordered views, hence a count of 0 and an older panel that nobody hides.
    WarningPanel& older = WarningPanel::Show("older", true, false);
    WarningPanel& newer = WarningPanel::Show("newer", true, false);
    EXPECT_EQ(Korvi::OrderedViewsManager::Count(), 0);
    EXPECT_TRUE(Visible(older));
    newer.HideMessage();
    // The ordered views know neither panel, so closing the newer one has to hand over the role of
    // current panel by itself.
    EXPECT_EQ(WarningPanel::Instance(), &older);
    EXPECT_TRUE(WarningPanel::IsShown());
    // Placement: above the fade screen = last child of ServiceCanvas; beneath it = first.
    WarningPanel& beneath = WarningPanel::Show("beneath", false);
    EXPECT_EQ(beneath.transform().GetSiblingIndex(), 0);
}

TEST_F(WarningPanelTest, HideMessageCountsUnscaledTimeAtTimeScaleZero) {
    // With the scale at zero the scaled time stands still, and a timer counting it would leave the
    // panel open for good.
    engine::Time::SetTimeScale(0.f);
    WarningPanel& panel = WarningPanel::Show("paused", true).HideMessage(1.f);
    // 0.8 s, short of the requested second; the four ticks further down bring it to 1.2 s.
    Tick(0.1f, 8);
    EXPECT_TRUE(WarningPanel::IsShown());
    Tick(0.1f, 4);
    EXPECT_FALSE(WarningPanel::IsShown()) << "closed after 1 unscaled second with the game time stopped";
    // Closing began at about 1.0 s and the object outlives it by 0.5 s, so at 1.2 s the reference
    // can still be read.
    EXPECT_TRUE(panel.disposed);
}

TEST_F(WarningPanelTest, TryLaterReturnsThePanelAlreadyShown) {
    WarningPanel& shown = WarningPanel::Show("busy", true);
    // Comparing addresses shows that no second panel is opened; the text check after it shows that
    // the message on screen is not overwritten either.
    EXPECT_EQ(&WarningPanel::ShowWarningTryLater(), &shown);
    EXPECT_EQ(shown.warning_text.Get()->GetText(), "busy");
    // Closing frees the place at once, so the next call builds a new panel. The old object is
    // still alive then, which rules out equal addresses through reused memory.
    shown.HideMessage();
    WarningPanel& later = WarningPanel::ShowWarningTryLater();
    EXPECT_NE(&later, &shown);
    EXPECT_EQ(later.warning_text.Get()->GetText(), "Oh, something broken. Please try again later.");
}

// Please wait: buttons hidden, a tap on the background closes it; as an ordered view (its
// external-link flag) it covers a static external link.
TEST_F(WarningPanelTest, PleaseWaitClosesOnTheBackgroundAndCoversStaticLinks) {
    auto& link = engine::GameObject::Create("Policy")->AddComponent<Korvi::ExternalLinkComponent>();
    link.is_static = true;
    // The flag is set after AddComponent has returned, so the component is switched off and on to
    // run its enable step with the flag in place.
    link.SetEnabled(false);
    link.SetEnabled(true);
    EXPECT_TRUE(link.shown);

    WarningPanel& wait = WarningPanel::ShowPleaseWait();
    EXPECT_EQ(wait.warning_text.Get()->GetText(), "Please wait");
    EXPECT_TRUE(wait.endless_process_enabled);
    EXPECT_FALSE(Active(wait.accept_button.Get()));
    EXPECT_FALSE(Active(wait.cancel_button.Get()));
    EXPECT_FALSE(link.shown) << "a static link hides while a dialog is open";
    ClickBackground(wait);
    EXPECT_FALSE(WarningPanel::IsShown());
    EXPECT_TRUE(link.shown);
}

TEST_F(WarningPanelTest, PleaseWaitSpeaksTheCurrentLanguage) {
    using L = Korvi::Languages::Language;
    // Japanese stands for a language without a text of its own and gets the English one.
    const std::pair<L, std::string> cases[] = {
        {L::German, "Warten Sie mal"}, {L::Russian, "Пожалуйста, подождите"}, {L::Japanese, "Please wait"}};
    for (const auto& [language, text] : cases)
        EXPECT_EQ(WarningPanel::PleaseWaitText(static_cast<int>(language)), text);
}

TEST_F(WarningPanelTest, AcceptCancelAndFadeClickRunTheirActionsAndClose) {
    int accepted = 0, faded = 0;
    // An empty cancel action, set twice, must disturb neither the chain nor the other two actions.
    WarningPanel& panel = WarningPanel::Show("Sure?", false)
                              .OnAccept([&accepted] { ++accepted; })
                              .OnCancel({}, true)
                              .OnCancel({}, true)
                              .OnFadeClick([&faded] { ++faded; }, false);
    // Clicked before accept, because accept closes the panel and the fade click here does not.
    ClickBackground(panel);
    EXPECT_EQ(faded, 1);
    EXPECT_TRUE(WarningPanel::IsShown()) << "the fade click was told not to close";
    panel.accept_button.Get()->Press();
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST_F(WarningPanelTest, NoConnectionShowsTheSpriteBlinkingAndAcceptsOnAClickOnIt) {
    WarningPanel& panel = WarningPanel::ShowNoConnection();
    engine::Image* image = panel.image.Get();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->Name(), "Nointernet");
    Tick(0.25f, 2);
    EXPECT_LT(image->color.a, 1.f) << "blinking towards 0.25";
    int accepted = 0;
    // Set after the panel was built, so the click on the image has to run the accept action held
    // at that moment. The false keeps the panel open.
    panel.OnAccept([&accepted] { ++accepted; }, false);
    engine::PointerEventData data;
    image->gameObject().GetComponent<Korvi::PointerClickHandler>()->OnPointerClick(data);
    EXPECT_EQ(accepted, 1);
}

TEST_F(WarningPanelTest, WithoutATemplateTheSettersDoNothingAndCallersCanChain) {
    // Replaces the template with one that adds no component. Show must still return a usable
    // reference, so the panel is then put on the service container's host object.
    engine::Templates::Register("WarningPanel", [](engine::GameObject&) {});  // holds no panel
    WarningPanel& panel = WarningPanel::Show("x", false).SetTitle("t").SetProgress(0.5f).OnAccept({});
    EXPECT_TRUE(panel.is_empty_template);
    EXPECT_TRUE(Korvi::ServiceContainer::IsHost(&panel.gameObject()));
    bool value = true;
    EXPECT_FALSE(panel.TryGetToggleValue(value));
    // The host is shared, so closing may remove the component but not the object; the last check
    // still reaches the host after the tick.
    panel.HideMessage();
    EXPECT_FALSE(WarningPanel::IsShown());
    Tick();
    EXPECT_EQ(Korvi::ServiceContainer::host().GetComponent<WarningPanel>(), nullptr);
}

// ----- ServiceMessage -----

class ServiceMessageTest : public uitest::UiFixture {};

TEST_F(ServiceMessageTest, HidesAfterItsDurationUnlessShownAgain) {
    Korvi::ServiceMessage& message = Korvi::ServiceMessage::Show("x", 3.f);
    EXPECT_EQ(message.message.Get()->GetText(), "x");
    // 2 s of the 3 s. Were the first hide still pending, the next 2 s would pass its end, so a
    // message still active proves it was cancelled.
    Tick(0.5f, 4);
    Korvi::ServiceMessage::Show("y");  // cancels the pending hide
    Tick(0.5f, 4);
    EXPECT_TRUE(message.gameObject().ActiveSelf());
    Korvi::ServiceMessage::Show("z", 3.f);
    // 3.5 s, past the 3 s given with "z". The same reference is checked throughout, as Show reuses
    // one message object.
    Tick(0.5f, 7);
    EXPECT_FALSE(message.gameObject().ActiveSelf());
}

TEST_F(ServiceMessageTest, SetPositionAnchorsZeroToEight) {
    Korvi::ServiceMessage& message = Korvi::ServiceMessage::Show("x");
    auto& rect = *message.gameObject().GetComponent<engine::RectTransform>();
    // Numbered row by row from the top left: x is (anchor % 3) / 2 and y is 1 - (anchor / 3) / 2
    // with whole-number division inside the brackets, so anchor 5 gives (1, 0.5).
    const engine::Vector2 expected[9] = {{0.f, 1.f},  {0.5f, 1.f}, {1.f, 1.f},  {0.f, 0.5f}, {0.5f, 0.5f},
                                         {1.f, 0.5f}, {0.f, 0.f},  {0.5f, 0.f}, {1.f, 0.f}};
    for (int anchor = 0; anchor < 9; ++anchor) {
        message.SetPosition(anchor);
        EXPECT_EQ(rect.Pivot(), expected[anchor]) << anchor;
        EXPECT_EQ(rect.AnchorMin(), expected[anchor]) << anchor;
        EXPECT_EQ(rect.AnchorMax(), expected[anchor]) << anchor;
    }
}

// ----- DialoguePanel and QuitMenu -----

class DialoguePanelTest : public uitest::UiFixture {
protected:
    Korvi::DialoguePanel& MakePanel() { return MakeDialogue<Korvi::DialoguePanel>("Settings"); }
    // Calls the handler directly, without a hit test, so a tap that has no effect was refused by
    // the panel's own code.
    void TapBlocker(Korvi::DialoguePanel& panel) {
        engine::PointerEventData data;
        panel.blocker.Get()->GetComponent<Korvi::PointerClickHandler>()->OnPointerClick(data);
    }
};

TEST_F(DialoguePanelTest, ABlockerTapDuringTheOpeningAnimationIsIgnored) {
    Korvi::DialoguePanel& panel = MakePanel();
    EXPECT_FALSE(panel.isVisible());
    panel.TogglePannel();
    Tick(0.05f);
    TapBlocker(panel);
    EXPECT_TRUE(panel.isVisible()) << "within anim_duration of opening";
    // Brings the time since opening to 0.3 s, by which the opening is over and the same tap closes
    // the panel.
    Tick(0.05f, 5);
    TapBlocker(panel);
    EXPECT_FALSE(panel.isVisible());
    // isVisible turns false at the tap, but the blocker and the scale follow the closing
    // animation, so they are checked 0.3 s later.
    Tick(0.05f, 6);
    EXPECT_FALSE(panel.blocker.Get()->ActiveSelf());
    EXPECT_FLOAT_EQ(panel.pannel.Get()->transform().LocalScale().x, 0.f);
}

TEST_F(DialoguePanelTest, QuitDialogOnTheBackKey) {
    auto& quit = engine::GameObject::Create("Quit")->AddComponent<Korvi::QuitMenu>();
    Press(engine::KeyCode::Escape);
    WarningPanel* panel = quit.panel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->warning_text.Get()->GetText(), "Do you want to quit ?");
    EXPECT_TRUE(Active(panel->accept_button.Get()));
    EXPECT_TRUE(Active(panel->cancel_button.Get()));
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(WarningPanel::IsShown()) << "the back key again closes it";
    // Closing with the back key must not count as accepting.
    EXPECT_FALSE(World().QuitRequested());

    // Answers this one key and returns nullopt for others. It is set between two openings because
    // the text is looked up when the dialog is built.
    Korvi::UiLanguage::SetLookup([](std::string_view key) -> std::optional<std::string> {
        if (key == "quit_dialogue") return "Quitter ?";
        return std::nullopt;
    });
    Press(engine::KeyCode::Escape);
    ASSERT_NE(quit.panel.Get(), nullptr);
    EXPECT_EQ(quit.panel.Get()->warning_text.Get()->GetText(), "Quitter ?");
    quit.panel.Get()->accept_button.Get()->Press();
    Tick();
    EXPECT_TRUE(World().QuitRequested());
}

}  // namespace
