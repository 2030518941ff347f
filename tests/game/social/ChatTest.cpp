// The chat over the room service: several peers in one room, lines typed on one and shown on all,
// joins and leaves, kill lines, and what a modified client cannot do with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/match/ScoreManager.h"
#include "game/social/ChatButton.h"
#include "game/social/ChatManager.h"
#include "game/social/ChatObject.h"
#include "game/social/ChatText.h"
#include "game/social/CreaterMessageObject.h"
#include "game/social/GameInputChat.h"
#include "game/social/PlayerListPanel.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/RichText.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/RemoteCalls.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Match;

// Runs whole matches in one process, each peer in an engine world of its own, and follows a chat
// line from the input field to every peer's screen. The helpers enter a peer's world through
// Match::In: TypeAndSend acts as the player, RawChatCall sends the remote call directly, and
// SmallLine and History read back what is shown. Start has to come first because it fills the
// peers by index. A sent line appears only after a delay, so tests step the match before they
// read. The history test at the end uses the HUD alone, without a match.
constexpr float kStep = 0.02f;

// The short-lived line `w` shows now, or "" when none.
std::string SmallLine(engine::World& w) {
    return Match::In(w, [] {
        GuiManager* gui = GuiManager::Instance();
        // The early exits return std::string() and not a literal, because all returns of a lambda
        // without a declared type must agree.
        if (!gui || !gui->_createrMessageObject) return std::string();
        // Get gives null once the line has expired, which is how a test sees that nothing is
        // shown.
        ChatObject* line = gui->_createrMessageObject->_smallChat.Get();
        return line ? line->GetText() : std::string();
    });
}

// The large panel's entries of `w`, oldest first.
std::vector<std::string> History(engine::World& w) {
    return Match::In(w, [] {
        std::vector<std::string> lines;
        GuiManager* gui = GuiManager::Instance();
        if (!gui || !gui->_createrMessageObject || !gui->_createrMessageObject->_parentBigChat) return lines;
        engine::Transform& content = gui->_createrMessageObject->_parentBigChat->transform();
        // Child order is the order of arrival, so tests read the newest line from the back.
        for (int i = 0; i < content.ChildCount(); ++i) {
            engine::GameObject& entry = content.GetChild(i)->gameObject();
            // A destroyed entry can still be among the children, and it no longer counts as shown.
            if (!entry.IsAlive()) continue;
            if (auto* chat = entry.GetComponent<ChatObject>()) lines.push_back(chat->GetText());
        }
        return lines;
    });
}

// Compares whole lines, markup included, so a line that merely contains the text is not counted.
long Count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// Types `text` into the chat field of `w` and presses the send button; the field's text after.
std::string TypeAndSend(engine::World& w, const std::string& text) {
    return Match::In(w, [&] {
        // Goes through the send button's own handler. The returned text tells the outcome: empty
        // when the line was accepted, unchanged when it was refused.
        auto* input = GuiManager::Instance()->gameObject().GetComponent<GameInputChat>();
        input->_inputChat->SetText(text);
        input->_sendButton->onClick.Invoke();
        return input->_inputChat->GetText();
    });
}

// A remote call on the chat's view of `w`, as any (modified) client may send it.
template <class... A>
void RawChatCall(engine::World& w, const char* name, const A&... args) {
    // Goes straight to the network view, past the input field, the button and ChatManager's own
    // sending, so nothing those would do to a line is applied. The target All includes the sender,
    // which is why tests expect the line on that peer too.
    Match::In(w, [&] {
        auto* view = ChatManager::Instance()->GetComponent<net::NetworkView>();
        view->Rpc(name, net::msg::RpcTarget::All, args...);
    });
}

class ChatTest : public ::testing::Test {
protected:
    void Start(std::vector<std::string> names) {
        // Only the first name is joined with the flag set, and peers keep the order of the names:
        // peers[0] is the first one given.
        for (std::size_t i = 0; i < names.size(); ++i)
            peers.push_back(&match.Join(names[i], i == 0));
        // Join lines shown and settled.
        match.Settle(60);
    }
    // Steps for `seconds`.
    void Wait(float seconds) { match.Settle(static_cast<int>(seconds / kStep + 0.5f)); }

    Match match;
    std::vector<engine::World*> peers;
};

TEST_F(ChatTest, ALineShowsOnEveryPeerHalfASecondAfterItIsSent) {
    Start({"Ann", "Bob", "Cid"});
    const std::string expected = "<color=red>Ann:</color> hi";
    EXPECT_EQ(TypeAndSend(*peers[0], "hi"), "");
    // Wait rounds to whole steps: 0.46 / 0.02 gives 23, just short of half a second. The 0.14 s
    // further down adds 7 steps, so the line is looked for after 0.6 s in all.
    Wait(0.46f);
    for (engine::World* w : peers)
        EXPECT_NE(SmallLine(*w), expected) << "shown before half a second";
    Wait(0.14f);
    for (engine::World* w : peers) {
        EXPECT_EQ(SmallLine(*w), expected);
        // Exactly one entry, on the sender as well: its own line must not be added once locally
        // and once more through the room.
        EXPECT_EQ(Count(History(*w), expected), 1);
    }
}

TEST_F(ChatTest, OnlyLinesWithALetterAreSent) {
    Start({"Ann"});
    struct Case {
        const char* text;
        bool sent;
    };
    // One letter anywhere is enough, so "1a" goes out while "123" and "!?" do not. The Cyrillic
    // word shows that letters outside ASCII count.
    const Case cases[] = {{"", false}, {"   ", false}, {"123", false},  {"!?", false},
                          {"a", true}, {"1a", true},   {"привет", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Taken anew for each case, since the history already holds the join lines and whatever
        // earlier cases sent.
        const std::size_t before = History(*peers[0]).size();
        EXPECT_EQ(TypeAndSend(*peers[0], c.text), c.sent ? "" : c.text)
            << "the field keeps what was not sent";
        // Longer than the display delay also for refused text, so a line sent by mistake would
        // have had time to appear.
        Wait(0.7f);
        const std::vector<std::string> after = History(*peers[0]);
        ASSERT_EQ(after.size(), before + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_EQ(after.back(), chat::PlayerLine("Ann", c.text));
        }
    }
}

TEST_F(ChatTest, TwoQuickLinesLeaveTheNewerShortLivedLineAndBothInTheHistory) {
    Start({"Ann", "Bob"});
    TypeAndSend(*peers[0], "one");
    // One step puts the two lines in different frames, yet both are still waiting out their half
    // second together.
    match.Step(kStep);
    TypeAndSend(*peers[0], "two");
    Wait(0.8f);
    for (engine::World* w : peers) {
        EXPECT_EQ(SmallLine(*w), "<color=red>Ann:</color> two");
        const std::vector<std::string> history = History(*w);
        // Guards the size() - 2 below, which would wrap around on a shorter history because the
        // size is unsigned.
        ASSERT_GE(history.size(), 2u);
        EXPECT_EQ(history[history.size() - 2], "<color=red>Ann:</color> one");
        EXPECT_EQ(history.back(), "<color=red>Ann:</color> two");
        // Only one short-lived line at a time.
        const int shown = Match::In(*w, [] {
            // Counts living children only: the line that was replaced may still hang below the
            // area after its removal.
            engine::Transform& area = GuiManager::Instance()->_createrMessageObject->_parentChat->transform();
            int alive = 0;
            for (int i = 0; i < area.ChildCount(); ++i)
                alive += area.GetChild(i)->gameObject().IsAlive() ? 1 : 0;
            return alive;
        });
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(ChatTest, TheShortLivedLineExpiresAndTheNextOneStillShows) {
    Start({"Ann"});
    TypeAndSend(*peers[0], "first");
    Wait(0.6f);
    ASSERT_EQ(SmallLine(*peers[0]), "<color=red>Ann:</color> first");
    // The line is about 0.1 s old here, as it appeared half a second after sending. This wait ends
    // about 0.2 s before its lifetime is over, and the next 0.4 s goes about 0.2 s beyond it.
    Wait(ChatObject::kDefaultLifetime - 0.3f);
    EXPECT_NE(SmallLine(*peers[0]), "") << "removed before its lifetime";
    Wait(0.4f);
    EXPECT_EQ(SmallLine(*peers[0]), "");
    // The next line must not touch the removed one.
    TypeAndSend(*peers[0], "second");
    Wait(0.6f);
    EXPECT_EQ(SmallLine(*peers[0]), "<color=red>Ann:</color> second");
    EXPECT_EQ(History(*peers[0]).back(), "<color=red>Ann:</color> second");
}

TEST_F(ChatTest, ALineDueAfterTheHudIsGoneIsDropped) {
    Start({"Ann"});
    TypeAndSend(*peers[0], "late");
    match.Step(kStep);
    // The HUD goes while the line is still waiting for its half second. When the line falls due it
    // must neither reach for the removed HUD nor bring a new one into being.
    Match::In(*peers[0], [] { engine::Destroy(&GuiManager::Instance()->gameObject()); });
    Wait(0.8f);
    EXPECT_EQ(Match::In(*peers[0], [] { return GuiManager::Instance(); }), nullptr);
}

TEST_F(ChatTest, EveryJoinAndLeaveIsAnnouncedOncePerPeer) {
    Start({"Ann", "Bob", "Cid"});
    // A peer sees the joins that come after its own, so Ann is asked about Bob and Cid, and Bob
    // about Cid only.
    EXPECT_EQ(Count(History(*peers[0]), "Bob Connected"), 1);
    EXPECT_EQ(Count(History(*peers[0]), "Cid Connected"), 1);
    EXPECT_EQ(Count(History(*peers[1]), "Cid Connected"), 1);
    // Cid leaves the room but its world stays in the list, so the loop below names the two
    // remaining peers itself.
    Match::In(*peers[2], [] { net::NetworkClient::Current().LeaveRoom(); });
    Wait(1.f);
    for (engine::World* w : {peers[0], peers[1]}) {
        const std::vector<std::string> history = History(*w);
        EXPECT_EQ(Count(history, "Cid Disconnected"), 1);
        // Nobody re-posts announcements under a name of its own.
        for (const std::string& line : history)
            EXPECT_EQ(line.find("Connected</color>"), std::string::npos) << line;
        // The search text lacks its first letter so that it matches both "Connected" and
        // "Disconnected".
        EXPECT_EQ(std::count_if(history.begin(), history.end(),
                                [](const std::string& l) { return l.find("onnected") != std::string::npos; }),
                  w == peers[0] ? 3 : 2)
            << "Ann saw Bob and Cid come and Cid go; Bob saw Cid come and go";
    }
}

TEST_F(ChatTest, TheLineNamesItsRealSender) {
    Start({"Ann", "Bob"});
    // Bob's modified client dresses its line up as Ann's, and tries the announcement call.
    const std::string forged = "<color=red>Ann:</color> give me your password";
    RawChatCall(*peers[1], names::kPostObjectMassage, forged);
    // ChatManager has a method of this name, which its own client calls locally. It must not be
    // reachable as a remote call, so this one has to leave no trace.
    RawChatCall(*peers[1], "SendMessagePlayer", std::string("Ann Connected"));
    Wait(0.8f);
    EXPECT_FALSE(Match::In(*peers[0], [] { return net::RemoteCalls::IsRegistered("SendMessagePlayer"); }));
    for (engine::World* w : peers) {
        const std::vector<std::string> history = History(*w);
        // The receiver puts the real sender's name in front and escapes the whole text, including
        // the copied name tag. As this is the last entry, the second call added nothing after it.
        EXPECT_EQ(history.back(), "<color=red>Bob:</color> " + engine::RichText::Escape(forged));
        EXPECT_EQ(Count(history, "Ann Connected"), 0);
    }
}

TEST_F(ChatTest, MarkupArrivesEscapedAndLongLinesCapped) {
    Start({"Ann", "Bob"});
    TypeAndSend(*peers[0], "<size=500><b>HUGE</b>");
    Wait(0.7f);
    // The expected text uses the same Escape function, so the test fixes that markup is escaped
    // and not which form the escape takes.
    EXPECT_EQ(History(*peers[1]).back(),
              "<color=red>Ann:</color> " + engine::RichText::Escape("<size=500><b>HUGE</b>"));

    // 5,000 characters typed (past the field's own limit) and a 4,000-byte line sent raw: both
    // arrive cut to the line limit.
    Match::In(*peers[0], [] { ChatManager::Instance()->SendMessagePlayer(std::string(5000, 'a')); });
    // Separates the two sends, because the checks below rely on Ann's line coming before Bob's.
    match.Step(kStep);
    RawChatCall(*peers[1], names::kPostObjectMassage, std::string(4000, 'b'));
    Wait(0.7f);
    for (engine::World* w : peers) {
        const std::vector<std::string> history = History(*w);
        ASSERT_GE(history.size(), 2u);
        // The limit applies to the message alone; the coloured name comes on top of it. Letters of
        // one byte are used, so a count in bytes and one in characters give the same result.
        EXPECT_EQ(history[history.size() - 2],
                  "<color=red>Ann:</color> " + std::string(chat::kMaxLineChars, 'a'));
        EXPECT_EQ(history.back(), "<color=red>Bob:</color> " + std::string(chat::kMaxLineChars, 'b'));
    }
}

TEST_F(ChatTest, AFloodIsCutToTheRateAndTheSenderIsTold) {
    Start({"Ann", "Bob"});
    // Measured after the joins have settled, so the difference is made up of the flood alone.
    const std::size_t before = History(*peers[0]).size();
    for (int i = 0; i < 8; ++i)
        RawChatCall(*peers[1], names::kPostObjectMassage, "spam " + std::to_string(i));
    Wait(0.8f);
    // The eight calls go out with no step between them. The lines within the limit are shown and
    // the others are dropped, not delayed.
    EXPECT_EQ(History(*peers[0]).size(), before + chat::kMaxLinesPerWindow);

    // The honest client says it on screen and keeps the line in the field.
    for (int i = 0; i < chat::kMaxLinesPerWindow; ++i)
        EXPECT_EQ(TypeAndSend(*peers[0], "line " + std::to_string(i)), "");
    // Ann's lines were accepted although Bob had just used up his allowance, so each sender is
    // counted apart. This is the first one over her own limit.
    EXPECT_EQ(TypeAndSend(*peers[0], "one more"), "one more");
    Wait(0.8f);
    // The notice takes the short-lived place on the sender's screen, where the last accepted line
    // would otherwise stand.
    EXPECT_EQ(SmallLine(*peers[0]), chat::kTooFastNotice);
    // A full window after the refusal, the earlier lines no longer count and the same text goes
    // through.
    Wait(static_cast<float>(chat::kRateWindowSeconds));
    EXPECT_EQ(TypeAndSend(*peers[0], "one more"), "");
}

TEST_F(ChatTest, DesktopKeysOpenSendAndCloseAndTypingIsNoGameInput) {
    Start({"Ann"});
    engine::World& ann = *peers[0];
    // Feeds input in Ann's world and runs one step, so each call is one frame and a press and its
    // release fall into different frames.
    auto feed = [&](auto&& f) {
        Match::In(ann, f);
        match.Step(kStep);
    };
    auto typing = [&] {
        return Match::In(ann, [] {
            return GuiManager::Instance()->gameObject().GetComponent<GameInputChat>()->IsTyping();
        });
    };
    auto field = [&] {
        return Match::In(ann, [] {
            return GuiManager::Instance()->gameObject().GetComponent<GameInputChat>()->_inputChat->GetText();
        });
    };
    auto shown = [&] { return Match::In(ann, [] { return GuiManager::Instance()->IsChatShown(); }); };
    auto vertical = [&] { return Match::In(ann, [] { return engine::Input::GetAxisRaw("Vertical"); }); };

    // T opens the chat with the caret in the field; the T itself is not typed into it.
    feed([] {
        // A keyboard delivers both the key and its character, so both are fed. The key opens the
        // chat and the character must be swallowed.
        engine::InputFeed::KeyDown(engine::KeyCode::T);
        engine::InputFeed::AddText("t");
    });
    feed([] { engine::InputFeed::KeyUp(engine::KeyCode::T); });
    EXPECT_TRUE(typing());
    EXPECT_TRUE(shown());
    EXPECT_EQ(field(), "");

    // W typed into the chat moves nobody.
    feed([] {
        engine::InputFeed::KeyDown(engine::KeyCode::W);
        engine::InputFeed::AddText("w");
    });
    // Feeds nothing: it only runs one more frame with W held down.
    feed([] {});
    EXPECT_EQ(vertical(), 0.f);
    EXPECT_EQ(field(), "w");

    // Enter sends and closes; W still held is no walk until it is pressed again.
    feed([] { engine::InputFeed::KeyDown(engine::KeyCode::Return); });
    // Return is let go in a frame of its own; the same key also opens the chat, so it must not
    // reopen what it has just closed.
    feed([] { engine::InputFeed::KeyUp(engine::KeyCode::Return); });
    EXPECT_FALSE(typing());
    EXPECT_FALSE(shown());
    EXPECT_EQ(field(), "");
    feed([] {});
    // W has been down since it was typed. Closing the chat must not turn that old press into a
    // step forward.
    EXPECT_EQ(vertical(), 0.f);
    feed([] { engine::InputFeed::KeyUp(engine::KeyCode::W); });
    // Gives the release a frame of its own, so that the next press counts as a new one.
    feed([] {});
    feed([] { engine::InputFeed::KeyDown(engine::KeyCode::W); });
    EXPECT_EQ(vertical(), 1.f);
    feed([] { engine::InputFeed::KeyUp(engine::KeyCode::W); });
    Wait(0.6f);
    EXPECT_EQ(SmallLine(ann), "<color=red>Ann:</color> w");

    // Enter opens too, and Escape closes without sending.
    feed([] { engine::InputFeed::KeyDown(engine::KeyCode::Return); });
    feed([] { engine::InputFeed::KeyUp(engine::KeyCode::Return); });
    EXPECT_TRUE(typing());
    // The text reaches the field but no send follows, so Escape has a draft to discard.
    feed([] { engine::InputFeed::AddText("draft"); });
    feed([] { engine::InputFeed::KeyDown(engine::KeyCode::Escape); });
    feed([] { engine::InputFeed::KeyUp(engine::KeyCode::Escape); });
    EXPECT_FALSE(typing());
    EXPECT_FALSE(shown());
    Wait(0.6f);
    // The draft would have replaced the short-lived line by now, so still seeing the earlier "w"
    // shows that nothing was sent.
    EXPECT_EQ(SmallLine(ann), "<color=red>Ann:</color> w");
}

TEST_F(ChatTest, KeysTypedIntoAnotherFieldOpenNeitherTheChatNorThePlayerList) {
    Start({"Ann"});
    engine::World& ann = *peers[0];
    // Puts a second, active input field under the HUD, so the typing belongs to a field the chat
    // knows nothing of.
    Match::In(ann, [] {
        engine::GameObject& root = GuiManager::Instance()->gameObject();
        engine::GameObject& other = engine::Templates::CreateChild(root, "OtherField");
        engine::RectTransform::Ensure(other);
        other.AddComponent<engine::InputField>().ActivateInputField();
    });
    match.Step(kStep);
    // T and Return would open the chat and P the player list. Each key is released before the next
    // one, so no press is hidden by a held key.
    for (engine::KeyCode key : {engine::KeyCode::T, engine::KeyCode::P, engine::KeyCode::Return}) {
        Match::In(ann, [key] { engine::InputFeed::KeyDown(key); });
        match.Step(kStep);
        Match::In(ann, [key] { engine::InputFeed::KeyUp(key); });
        match.Step(kStep);
        Match::In(ann, [] {
            GuiManager* gui = GuiManager::Instance();
            EXPECT_FALSE(gui->IsChatShown());
            EXPECT_FALSE(gui->StatisticPanel()->IsShown());
            EXPECT_FALSE(gui->gameObject().GetComponent<GameInputChat>()->IsTyping());
        });
    }
    // With no field typing, P is the list's key.
    Match::In(ann, [] { engine::InputFeed::KeyDown(engine::KeyCode::P); });
    match.Step(kStep);
    // The counterpart to the loop: the same key works once it is pressed outside a field, so the
    // loop did not pass merely because P does nothing.
    EXPECT_TRUE(Match::In(ann, [] { return GuiManager::Instance()->StatisticPanel()->IsShown(); }));
}

TEST_F(ChatTest, TheChatButtonOpensAndClosesThePanelAndSwapsItsPicture) {
    Start({"Ann"});
    Match::In(*peers[0], [] {
        GuiManager* gui = GuiManager::Instance();
        engine::Button* button = gui->_chatButton->_chatButton.Get();
        // A failed ASSERT returns from the function it stands in. Here that is the lambda, which
        // therefore has to return void.
        ASSERT_NE(button, nullptr);
        // The picture shows what a press would do: the "show" sprite while the chat is closed, the
        // "hide" sprite while it is open.
        EXPECT_EQ(gui->_chatButtonImage->sprite, gui->_showChatSpriteButton);
        button->onClick.Invoke();
        EXPECT_TRUE(gui->IsChatShown());
        EXPECT_TRUE(gui->_bigChatPanel->ActiveSelf());
        EXPECT_TRUE(gui->_sendMessageButton->ActiveSelf());
        EXPECT_EQ(gui->_chatButtonImage->sprite, gui->_hideChatSprite);
        button->onClick.Invoke();
        EXPECT_FALSE(gui->IsChatShown());
        EXPECT_FALSE(gui->_sendMessageButton->ActiveSelf());
        EXPECT_EQ(gui->_chatButtonImage->sprite, gui->_showChatSpriteButton);
        // Chat switched off in the settings: its button, panel and line area go.
        gui->EnableDisableChat(false);
        EXPECT_FALSE(gui->_chatButton->gameObject().ActiveSelf());
        EXPECT_FALSE(gui->_smallChat->ActiveSelf());
    });
}

TEST_F(ChatTest, AKillShowsOneKillLineOnEveryPeer) {
    Start({"Ann", "Bob"});
    Match::In(*peers[1], [] {
        // The killer's name comes first and the victim's second, while the line shown names the
        // victim first: Ann and Bob give "Bob was killed by Ann".
        ScoreManager::Instance()->GetComponent<net::NetworkView>()->Rpc(
            "KillMessage", net::msg::RpcTarget::All, std::string("Ann"), std::string("Bob"));
    });
    Wait(0.8f);
    // The text is matched exactly, with its two spaces after the victim's name and the one at the
    // end.
    for (engine::World* w : peers)
        EXPECT_EQ(Count(History(*w), "<color=green>Bob</color>  was killed by <color=red>Ann</color> "), 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The large panel keeps the match's last chat::kMaxHistory lines, without a room: the HUD alone.
TEST(ChatHistoryTest, TheLargePanelKeepsTheLastLinesOnly) {
    engine::World world({.name = "chat-history", .persistentSettings = false});
    engine::WorldScope scope(world);
    // The canvas is instantiated by name, so its builder has to be registered first.
    engine::Templates::Register(names::kPlayerCanvas, content::BuildPlayerCanvas);
    engine::GameObject* canvas = engine::Templates::Instantiate(names::kPlayerCanvas);
    ASSERT_NE(canvas, nullptr);
    GuiManager* gui = canvas->GetComponent<GuiManager>();
    const int extra = 7;
    for (int i = 0; i < static_cast<int>(chat::kMaxHistory) + extra; ++i)
        gui->SendMessageChat("line " + std::to_string(i));
    // ChildCount makes no difference between living and removed entries, so a frame is run before
    // counting to let the dropped ones leave.
    world.Tick(0.02f);
    engine::Transform& content = gui->_createrMessageObject->_parentBigChat->transform();
    ASSERT_EQ(content.ChildCount(), static_cast<int>(chat::kMaxHistory));
    EXPECT_EQ(content.GetChild(0)->gameObject().GetComponent<ChatObject>()->GetText(),
              "line " + std::to_string(extra));
    // The newest number is one less than the number of lines sent: kMaxHistory + 6.
    EXPECT_EQ(content.GetChild(content.ChildCount() - 1)->gameObject().GetComponent<ChatObject>()->GetText(),
              "line " + std::to_string(chat::kMaxHistory + extra - 1));
}

}  // namespace
}  // namespace game
