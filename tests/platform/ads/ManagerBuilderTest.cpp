/*
 * Checks how a builder turns the configured behaviour and its own settings into a manager, and how
 * it reports the result. Initialize either throws at once or returns a manager; the completion
 * listener is told on a later tick. A manager is shared by identifier, so a second builder with
 * the same one gets the existing manager and its settings change nothing there.
 */
#include "platform/ads/ManagerBuilder.h"

#include <stdexcept>

#include "platform/ads/MediationManager.h"
#include "tests/platform/ads/AdSdkTestSupport.h"

namespace {

using adsdk::AdFormat;
using adsdk::AdType;

using ManagerBuilderTest = adstest::SdkFixture;

TEST_F(ManagerBuilderTest, DefaultsComeFromTheBehaviour) {
    adsdk::Behaviour b;
    b.defaultAllowedFormats = AdFormat::Interstitial | AdFormat::Rewarded;
    b.managerIds = {"a", "b"};
    b.builderBannerSize = adsdk::AdSize::Leaderboard;
    adsdk::StandIn::Configure(b);
    // The builder takes its defaults from the behaviour, so Configure has to run first.
    adsdk::ManagerBuilder builder;
    EXPECT_EQ(builder.DefaultAllowedFormats(), AdFormat::Interstitial | AdFormat::Rewarded);
    EXPECT_EQ(builder.ManagerIdsCount(), 2);
    EXPECT_EQ(builder.BannerSize(), adsdk::AdSize::Leaderboard);
    builder.SetBannerSize(adsdk::AdSize::None);
    EXPECT_EQ(builder.BannerSize(), adsdk::AdSize::None);
    // Formats beyond the allowed ones are not enabled.
    auto manager = builder.WithEnabledFormats(adsdk::kAllFormats).Initialize();
    // Enabled formats are the requested ones cut down to the allowed ones: banner was requested
    // but is not in the allowed set. They are settled within Initialize, without a tick.
    EXPECT_FALSE(manager->IsEnabled(AdType::Banner));
    EXPECT_TRUE(manager->IsEnabled(AdType::Rewarded));
}

TEST_F(ManagerBuilderTest, SameIdentifierGivesTheSameManagerWithItsFormatsAndTellsTheNewListener) {
    auto first = adsdk::ManagerBuilder()
                     .WithEnabledFormats(AdFormat::Interstitial)
                     .WithMediationExtras("k", "v")
                     .Initialize();
    Frame();
    std::vector<std::string> told;
    auto again = adsdk::ManagerBuilder()
                     .WithEnabledFormats(AdFormat::Rewarded)
                     .ClearMediationExtras()
                     .WithCompletionListener([&](const adsdk::InitialConfiguration& c) {
                         // An empty error text means success.
                         told.push_back(c.managerId + (c.error.empty() ? ":ok" : ":" + c.error));
                         // The configuration holds the manager weakly, so a listener has to lock
                         // it before use.
                         EXPECT_EQ(c.manager.lock(), first);
                     })
                     .Initialize();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(told.empty()) << "reported inside Initialize";
    Frame();
    EXPECT_EQ(told, (std::vector<std::string>{"demo.sandbox.main:ok"}));
    EXPECT_TRUE(first->IsEnabled(AdType::Interstitial));
    EXPECT_FALSE(first->IsEnabled(AdType::Rewarded));
    // Clearing the extras affected the second builder alone; the manager keeps those it was
    // created with.
    EXPECT_EQ(first->MediationExtras().at("k"), "v");
}

TEST_F(ManagerBuilderTest, ListenerOfANewManagerHearsOnceWhenInitialisationCompletes) {
    adsdk::StandIn::behaviour().initLatency = 1.f;
    int told = 0;
    auto manager = adsdk::ManagerBuilder()
                       .WithCompletionListener([&](const adsdk::InitialConfiguration&) { ++told; })
                       .Initialize();
    // Half a second is short of the 1 second latency; the next run brings the total to 1.5 and
    // passes it.
    Run(0.5f);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(manager->IsInitialized());
    Run(1.f);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(manager->IsInitialized());
}

TEST_F(ManagerBuilderTest, InitialisationFailuresThrowTheirKind) {
    adsdk::StandIn::behaviour().initFailure = adsdk::InitFailure::NotSupported;
    EXPECT_THROW(adsdk::ManagerBuilder().Initialize(), adsdk::NotSupportedError);
    adsdk::StandIn::behaviour().initFailure = adsdk::InitFailure::Error;
    // The specific type is caught before the general one, so the two kinds stay distinguishable
    // even where one derives from the other. An exception of another type leaves the test and
    // fails it.
    try {
        adsdk::ManagerBuilder().Initialize();
        ADD_FAILURE() << "no exception";
    } catch (const adsdk::NotSupportedError&) {
        ADD_FAILURE() << "a general failure is not 'not supported'";
    } catch (const std::runtime_error&) {
    }
    // The forced failure has to be switched off, or Initialize would throw for that reason and not
    // for the index. Indexes start at 0, so 1 asks for a second identifier, which the default
    // configuration does not list.
    adsdk::StandIn::behaviour().initFailure = adsdk::InitFailure::None;
    EXPECT_THROW(adsdk::ManagerBuilder().WithManagerIdAtIndex(1).Initialize(), std::out_of_range);
}

}  // namespace
