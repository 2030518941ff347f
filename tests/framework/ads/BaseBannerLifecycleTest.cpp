/*
 * Drives the small banner through scene changes, fades, commands and competing views, and checks
 * whether it is on and where it sits. The tests raise the fade announcements by hand through
 * ServiceFade, call AdsManager to show, hide or move the banner, and add dialogs to
 * OrderedViewsManager. The banner lifecycle receives all of these and decides the outcome, and a
 * test that needs other rules installs its own lifecycle before arriving in a scene. The fixture
 * creates the ads manager first, because without it there is no banner view to switch.
 */
#include "framework/ads/BaseBannerLifecycle.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/ads/BannerListener.h"
#include "framework/ads/SmallBannerAdLifecycle.h"
#include "framework/scenes/ServiceFade.h"
#include "framework/ui/OrderedViewsManager.h"
#include "platform/engine/core/GameObject.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using Korvi::AdsManager;
using Korvi::OrderedViewsManager;
using Korvi::ADS::AdPosition;
using Korvi::ADS::AdTypeFlags;
using Korvi::ADS::Core::AdsInterop;
using Korvi::ADS::Core::BaseBannerLifecycle;
using Korvi::ADS::Core::SmallBannerAdLifecycle;
using Korvi::SceneManagement::ServiceFade;

// An application's lifecycle that keeps the banner out of one map.
class NoBannerInDesert : public SmallBannerAdLifecycle {
public:
    // Adds one excluded scene and leaves the rest to the base class, so the base rule that keeps
    // the banner out of InitScene still holds.
    bool IsVisibleOnScene(const std::string& scene) override {
        return scene != "Desert" && SmallBannerAdLifecycle::IsVisibleOnScene(scene);
    }
};

// Gives the banner a position for the fade, which keeps it on screen then, and fails in its
// handler for one position only, so that a test chooses when the error occurs.
class StaysDuringFades : public SmallBannerAdLifecycle {
public:
    AdPosition GetPositionOnScreenFade() override { return AdPosition::TopCenter; }
    void OnPositionChanged(AdPosition position) override {
        if (position == AdPosition::BottomLeft) throw std::runtime_error("layout broke");
    }
};

class Dialog final : public Korvi::IOrderedView {
public:
    // Does nothing on purpose: the tests need only the dialog's place in the view order, which
    // pushes the banner aside.
    void OnVisibilityChanged(bool) override {}
};

class BannerLifecycleTest : public adstest::AdsFixture {
protected:
    BannerLifecycleTest() { Create(); }

    // A scene transition seen by the banner: the fade begins, the next scene is entered and shown.
    static void FadeBegins() { ServiceFade::CallEventBeganToGetDark(); }
    // The scene has to be active before the announcement, since the banner is judged against the
    // active scene when the screen becomes visible. Called without FadeBegins, it simply puts a
    // test into its starting scene.
    static void Arrive(const std::string& scene) {
        Enter(scene);
        ServiceFade::CallEventBecameFullyVisible();
    }
};

enum class Command { None, Show, Hide };
enum class When { InScene, DuringFade };

struct BannerCase {
    const char* name;
    const char* scene;
    const char* next;
    Command command;
    When when;
    // In a DuringFade case no command has been made yet at this check, so the value there is what
    // the scene's own rule gives.
    bool inScene;  // after the command (when made in the scene)
    bool inNext;   // once the next scene is fully visible
};

class BannerTableTest : public BannerLifecycleTest, public ::testing::WithParamInterface<BannerCase> {};

// Walks one case through a scene, a fade and the next scene. For
// HideDuringTheFadeHoldsInTheNextScene the banner is on in MainMenu, off once the fade begins, and
// still off after arrival because the hide was recorded during the fade.
TEST_P(BannerTableTest, SceneOverrideAndFadePhase) {
    const BannerCase& c = GetParam();
    // Installed before the first arrival so that the cases with Desert meet its exclusion.
    BaseBannerLifecycle::Create<NoBannerInDesert>();
    auto command = [&] {
        if (c.command == Command::Show) AdsManager::ShowSmallBanner();
        if (c.command == Command::Hide) AdsManager::HideSmallBanner();
    };
    Arrive(c.scene);
    if (c.when == When::InScene) command();
    EXPECT_EQ(BannerOn(), c.inScene) << "in " << c.scene;
    FadeBegins();
    EXPECT_FALSE(BannerOn()) << "while the transition darkens the screen";
    if (c.when == When::DuringFade) command();
    EXPECT_FALSE(BannerOn()) << "a command during the fade only records its override";
    Arrive(c.next);
    EXPECT_EQ(BannerOn(), c.inNext) << "in " << c.next;
}

// A command given in a scene lasts until the next fade, while one given during a fade decides the
// next scene. So a hide made in MainMenu gives off and then on, and the same hide made during the
// fade gives on and then off. The first field becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerTableTest,
    ::testing::Values(BannerCase{"ShownInAnOrdinaryScene", "MainMenu", "ChoosedMap", Command::None,
                                 When::InScene, true, true},
                      BannerCase{"NeverInTheZeroScene", "InitScene", "MainMenu", Command::None, When::InScene,
                                 false, true},
                      BannerCase{"ForcedInTheZeroSceneUntilTheFade", "InitScene", "InitScene", Command::Show,
                                 When::InScene, true, false},
                      BannerCase{"HiddenInAnExcludedScene", "MainMenu", "Desert", Command::None,
                                 When::InScene, true, false},
                      BannerCase{"ForcedInAnExcludedSceneUntilTheFade", "Desert", "Desert", Command::Show,
                                 When::InScene, true, false},
                      BannerCase{"HideInASceneIsDroppedByTheFade", "MainMenu", "MainMenu", Command::Hide,
                                 When::InScene, false, true},
                      BannerCase{"HideDuringTheFadeHoldsInTheNextScene", "MainMenu", "MainMenu",
                                 Command::Hide, When::DuringFade, true, false},
                      BannerCase{"ShowDuringTheFadeHoldsInTheNextScene", "Desert", "Desert", Command::Show,
                                 When::DuringFade, false, true}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST_F(BannerLifecycleTest, AHigherOrderedViewTakesTheBannersPlaceUntilItCloses) {
    Arrive("MainMenu");
    ASSERT_TRUE(BannerOn());
    // The fixture has been counting since it was built, so the test compares with the counts at
    // this point instead of with fixed numbers.
    const int hidden = bannerHidden, shown = bannerShown;
    auto dialog = std::make_shared<Dialog>();
    OrderedViewsManager::AddView(dialog, 0);
    // No tick has passed since the dialog was added: the banner gives way, and later returns,
    // within the call that changes the view order.
    EXPECT_FALSE(BannerOn());
    EXPECT_EQ(bannerHidden, hidden + 1);
    OrderedViewsManager::RemoveView(dialog);
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(bannerShown, shown + 1);
}

TEST_F(BannerLifecycleTest, WithTheSmallTypeDisabledShowRequestsAreRefused) {
    // Leaves out Small, so even the explicit show request below has to be refused.
    AdsInterop::set_enabledAds(AdTypeFlags::Interstitial | AdTypeFlags::Rewarded);
    Arrive("MainMenu");
    AdsManager::ShowSmallBanner();
    EXPECT_FALSE(BannerOn());
    // The arrival and the explicit request may both log the refusal, so the test asks for at least
    // one message.
    EXPECT_GE(log.Count("Banner not visible: the ad SDK's manager is disabled for banners"), 1);
}

TEST_F(BannerLifecycleTest, OnADesktopTheBannerIsRefused) {
    // The manager was already created as on a phone, so this shows that the platform is checked
    // again when the banner is about to appear, not just at creation.
    engine::Platform::Facts().platform = engine::RuntimePlatform::Desktop;
    Arrive("MainMenu");
    EXPECT_FALSE(BannerOn());
    EXPECT_GE(log.Count("Banner not visible: current runtime platform not supported!"), 1);
}

TEST_F(BannerLifecycleTest, AFadePositionKeepsTheBannerThroughTheTransition) {
    BaseBannerLifecycle::Create<StaysDuringFades>();
    Arrive("MainMenu");
    FadeBegins();
    EXPECT_TRUE(BannerOn());
    // The fade position applies only while the screen is dark. Arriving puts the banner back at
    // the scene's position, BottomCenter.
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);
    Arrive("MainMenu");
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::BottomCenter);
}

TEST_F(BannerLifecycleTest, AFailingPositionHandlerIsLoggedAndThePositionStillApplies) {
    BaseBannerLifecycle::Create<StaysDuringFades>();
    Arrive("MainMenu");
    // OnPositionChanged throws for BottomLeft. The exception must not reach this caller, and the
    // new position must hold although the handler failed.
    AdsManager::SetBannerPosition(AdPosition::BottomLeft);
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::BottomLeft);
    EXPECT_EQ(log.Count("On position changed", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Force change banner position to BottomLeft until end of scene"), 1);
}

// ----- replacing the lifecycle

TEST_F(BannerLifecycleTest, AReplacedLifecycleLeavesTheOrderedViewsAndIsIgnored) {
    Arrive("MainMenu");
    // Holding a shared pointer keeps the old lifecycle alive after it is replaced, so that it can
    // still be called below.
    const std::shared_ptr<BaseBannerLifecycle> old = AdsManager::smallBannerLifecycle();
    ASSERT_TRUE(old->shouldVisible);
    auto replacement = BaseBannerLifecycle::Create<NoBannerInDesert>();
    EXPECT_EQ(AdsManager::smallBannerLifecycle(), replacement);
    EXPECT_TRUE(replacement->visibleNow) << "takes over the state";
    // The new lifecycle must take the old one's place in the view order, not join it. With both
    // registered, each would react to the same dialog.
    ASSERT_EQ(OrderedViewsManager::Count(), 1);
    EXPECT_TRUE(OrderedViewsManager::topNode()->Equals(replacement.get()));
    EXPECT_EQ(ServiceFade::FindReceiver<BaseBannerLifecycle>(), replacement.get());

    // Stands for a late notification to an object that someone still holds. It must not reach the
    // banner, which now belongs to the replacement.
    old->OnVisibilityChanged(false);
    EXPECT_TRUE(BannerOn()) << "the replaced lifecycle switched the banner";
    auto dialog = std::make_shared<Dialog>();
    OrderedViewsManager::AddView(dialog, 0);
    EXPECT_FALSE(BannerOn()) << "the current lifecycle still gives way";
    OrderedViewsManager::RemoveView(dialog);
    EXPECT_TRUE(BannerOn());
}

// Builds its own world because the fixture creates the ads manager at once, and this test needs
// the lifecycle before any banner view exists. The locals are destroyed in reverse order, so the
// scope ends before its world and the world before its directory.
TEST(BannerPositionTest, WithoutASceneNameThePositionIsTheViewsOrBottomCenter) {
    fwtest::TempDir dir;
    engine::World world({.name = "p",
                         .persistentDataPath = dir.Data(),
                         .resourcesPath = dir.Resources(),
                         .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
    auto lifecycle = AdsManager::smallBannerLifecycle();
    EXPECT_EQ(lifecycle->GetPosition(""), AdPosition::BottomCenter) << "no banner view yet";
    AdsManager::CreateManagerNow();
    // Moves the view directly, behind the lifecycle's back, to show that an empty scene name reads
    // the view's own position.
    AdsManager::bannerView()->SetPosition(adsdk::AdPosition::TopRight);
    EXPECT_EQ(lifecycle->GetPosition(""), AdPosition::TopRight);
    // With a scene name the view's TopRight is ignored and the scene's position is used. A
    // position set through positionByAPI then overrides that too.
    EXPECT_EQ(lifecycle->GetPosition("MainMenu"), AdPosition::BottomCenter);
    lifecycle->positionByAPI = AdPosition::TopLeft;
    EXPECT_EQ(lifecycle->GetPosition("MainMenu"), AdPosition::TopLeft);
}

// ----- listeners

class RecordingListener : public Korvi::ADS::Core::BannerListener {
public:
    void BannerUpdated(engine::Vector2 sz, engine::Vector2 anchor) override {
        size = sz;
        where = anchor;
        ++updates;
    }
    engine::Vector2 size, where;
    int updates = 0;
};

TEST_F(BannerLifecycleTest, ListenersFollowTheBannersSizeAndEdge) {
    engine::GameObject* panel = engine::GameObject::Create("panel");
    // Arrive loads a scene below, and the listener reference is used after that, so the panel has
    // to outlive the load.
    engine::DontDestroyOnLoad(panel);
    auto& listener = panel->AddComponent<RecordingListener>();
    // Adding the component reports the current state at once, without a tick. No banner shows in
    // InitScene, so the size is zero and the anchor is centred, at x 0.5.
    EXPECT_EQ(listener.updates, 1);
    EXPECT_EQ(listener.size.x, 0.f);
    EXPECT_EQ(listener.where.x, 0.5f);
    AdsManager::SetBannerPosition(AdPosition::TopRight);
    Arrive("MainMenu");
    EXPECT_GT(listener.size.x, 0.f);
    // The anchor names the screen edge as a fraction: TopRight gives x 1 and y 1. The position was
    // set before the banner appeared and held on arrival because no fade came between.
    EXPECT_EQ(listener.where.x, 1.f);
    EXPECT_EQ(listener.where.y, 1.f);
    listener.SetEnabled(false);
    // Hiding the banner is a change an enabled listener would follow, so an unchanged count shows
    // that a disabled one is left alone.
    const int updates = listener.updates;
    AdsManager::HideSmallBanner();
    EXPECT_EQ(listener.updates, updates);
}

}  // namespace
