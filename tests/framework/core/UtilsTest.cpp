/*
 * Checks the general helpers: weighted and uniform random picks, list copies, enum names, aspect
 * ratios, hashing, stored time stamps, text clean-up and the variable table. Random results are
 * pinned by a fixed seed, or tested through properties that hold for any draw, such as being a
 * permutation. Tests that touch settings read the store directly to see what a helper wrote.
 */
#include "framework/core/Utils.h"

#include <chrono>
#include <map>
#include <set>

#include "framework/core/BufferManager.h"
#include "framework/core/GetScreen.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/Languages.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/RandomList.h"
#include "framework/core/WeightedRandom.h"
#include "platform/engine/io/KeyValueStore.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::Utils;
using Korvi::WeightedRandom;

namespace {

class UtilsTest : public fwtest::WorldFixture {
protected:
    // The framework builds a new fixture object for each test, so every test starts from the same
    // random sequence whatever ran before it.
    UtilsTest() { Utils::RandomSource().Seed(1234); }
};

TEST_F(UtilsTest, WeightedLookupsAndSearch) {
    // The lookups are running totals divided by the sum: with weights 1, 1, 2 the sum is 4, giving
    // 1/4, 2/4 and 4/4.
    const std::vector<float> lookups = WeightedRandom::CalcLookups({1.f, 1.f, 2.f});
    EXPECT_EQ(lookups, (std::vector<float>{0.25f, 0.5f, 1.f}));
    struct Case {
        float needle;
        int index;
    };
    // The search returns the first entry that is not below the needle. So 0.25 still belongs to
    // index 0, while 0.3 passes it and lands on index 1.
    for (const Case c :
         {Case{0.f, 0}, Case{0.25f, 0}, Case{0.3f, 1}, Case{0.5f, 1}, Case{0.9f, 2}, Case{1.f, 2}})
        EXPECT_EQ(WeightedRandom::BinarySearch(c.needle, lookups), c.index) << c.needle;
    EXPECT_EQ(WeightedRandom::BinarySearch(0.7f, {0.25f, 0.5f, 0.75f, 1.f}), 2);
    EXPECT_EQ(WeightedRandom::BinarySearch(0.7f, {1.f}), 0);
}

TEST_F(UtilsTest, WeightedChoiceWithNothingToChooseIsRefused) {
    // None of these has a positive total: the sums are 0, 0, -0.5 and -3. The third shows that one
    // positive weight is not enough.
    const std::vector<float> cases[] = {{}, {0.f, 0.f}, {-1.f, 0.5f}, {-3.f}};
    for (const auto& weights : cases)
        EXPECT_EQ(WeightedRandom::RandomW(weights), -1);
    EXPECT_EQ(WeightedRandom::PrecalculatedRandomW({}), -1);
    for (int i = 0; i < 50; ++i) {
        const int pick = WeightedRandom::RandomW({0.f, 3.f, 0.f});
        ASSERT_EQ(pick, 1);
    }
}

TEST_F(UtilsTest, RandomIndexWalksFromARandomStart) {
    const std::vector<int> list{10, 11, 12, 13, 14};
    // A second generator with the same seed predicts the start index. When the predicate accepts
    // nothing, the result is that start index and not -1, so callers cannot tell a failed search
    // from a match by the index alone.
    engine::Random mirror(99);
    Utils::RandomSource().Seed(99);
    const int start = mirror.Range(0, 5);
    EXPECT_EQ(Utils::GetRandomIndex(list, [](int) { return false; }), start);
    // The start differs from draw to draw, yet 13 at index 3 must be found each time. From start 4
    // this works only if the walk wraps to the front.
    for (int i = 0; i < 20; ++i) {
        const int picked = Utils::GetRandomIndex(list, [](int v) { return v == 13; });
        ASSERT_EQ(picked, 3);
    }
}

TEST_F(UtilsTest, RandomElementOfAnEmptyListIsRefused) {
    std::vector<int> empty;
    EXPECT_EQ(Utils::GetRandomElement(empty), nullptr);
    EXPECT_EQ(Utils::GetRandomElement(empty, [](int) { return true; }), nullptr);
    EXPECT_EQ(Utils::GetRandomIndex(empty, [](int) { return true; }), -1);
    // Each of the three refused calls logs once, with or without a predicate.
    EXPECT_EQ(log.Count("Get Random Element from empty list", engine::LogLevel::Error), 3);
    std::vector<int> one{5};
    ASSERT_NE(Utils::GetRandomElement(one), nullptr);
    EXPECT_EQ(*Utils::GetRandomElement(one), 5);
}

TEST_F(UtilsTest, RandomChildByPredicate) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    // The predicate accepts anything, so null here means that the parent itself is not a
    // candidate, only its children.
    EXPECT_EQ(Utils::GetRandomElement(*parent, [](engine::GameObject& g) { return &g; }), nullptr);
    for (const char* name : {"a", "b", "c"}) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->transform().SetParent(&parent->transform());
    }
    for (int i = 0; i < 10; ++i) {
        // The predicate returns the object to hand back, or null to reject the child.
        engine::GameObject* found = Utils::GetRandomElement(
            *parent, [](engine::GameObject& g) { return g.Name() == "b" ? &g : nullptr; });
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Name(), "b");
    }
}

TEST_F(UtilsTest, ShuffleKeepsTheItems) {
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    // By default the shuffled items come back as a copy and the argument keeps its order. The call
    // with false is checked through the list itself.
    const std::vector<int> copy = Utils::Shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(std::is_permutation(copy.begin(), copy.end(), list.begin()));
    Utils::Shuffle(list, false);
    EXPECT_TRUE(std::is_permutation(copy.begin(), copy.end(), list.begin()));
}

TEST_F(UtilsTest, ArrayCopies) {
    EXPECT_EQ(Utils::CopyAndAddToEnd(std::vector<int>{}, 3), (std::vector<int>{3}));
    EXPECT_EQ(Utils::CopyAndAddToEnd(std::vector<int>{1}, 3), (std::vector<int>{1, 3}));
    EXPECT_EQ(Utils::CopyAndRemoveAt(std::vector<int>{1, 2, 3}, 1), (std::vector<int>{1, 3}));
    // One past the end and -1 are both out of range and give an unchanged copy instead of an
    // error.
    EXPECT_EQ(Utils::CopyAndRemoveAt(std::vector<int>{1, 2, 3}, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Utils::CopyAndRemoveAt(std::vector<int>{1, 2, 3}, -1), (std::vector<int>{1, 2, 3}));
}

TEST_F(UtilsTest, RandomListCyclesAndReshufflesOnBigChanges) {
    Korvi::RandomList<int> list({1, 2, 3});
    EXPECT_EQ(Korvi::RandomList<int>().Get(), nullptr);
    // Three calls hand out each item exactly once per cycle. The multiset ignores the order, which
    // may differ between cycles.
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::multiset<int> got;
        for (int i = 0; i < 3; ++i)
            got.insert(*list.Get());
        EXPECT_EQ(got, (std::multiset<int>{1, 2, 3})) << cycle;
    }
    const std::vector<int> order = list.items;
    list.items.push_back(4);  // one more: no reshuffle, it joins the cycle
    list.Get();
    EXPECT_TRUE(std::equal(order.begin(), order.end(), list.items.begin()));
    list.items.push_back(5);
    list.items.push_back(6);  // two more than at the shuffle: a new cycle
    // Moving the index to 3 makes the restart visible: carrying on would leave it at 4, while a
    // new cycle hands out its first item and leaves it at 1.
    list.set_index(3);
    list.Get();
    EXPECT_EQ(list.index(), 1);
}

TEST_F(UtilsTest, EnumerationsByName) {
    using Korvi::Languages::Language;
    // Matching ignores case. An unknown name yields None, or the fallback if the caller passes
    // one.
    EXPECT_EQ(Utils::ToEnum<Language>("eNgLiSh"), Language::English);
    EXPECT_EQ(Utils::ToEnum<Language>("Elvish"), Language::None);
    EXPECT_EQ(Utils::ToEnum<Language>("Elvish", Language::Thai), Language::Thai);
    std::set<std::string> names;
    Utils::Add(names, Korvi::KorviDebug::SceneLoader);
    EXPECT_EQ(names, (std::set<std::string>{"SceneLoader"}));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(Korvi::IsDefined(Utils::GetRandomEnum<Language>()));
}

TEST_F(UtilsTest, AspectDelta) {
    struct Case {
        float aspect, min, max, delta;
    };
    // The delta is (aspect - min) / (max - min), held within 0 to 1: for 1.5 between 1 and 2 it is
    // 0.5. An empty or reversed range gives 0, which also avoids dividing by zero.
    const Case cases[] = {
        {4.f / 3.f, 4.f / 3.f, 16.f / 9.f, 0.f},
        {16.f / 9.f, 4.f / 3.f, 16.f / 9.f, 1.f},
        {1.f, 4.f / 3.f, 16.f / 9.f, 0.f},
        {3.f, 4.f / 3.f, 16.f / 9.f, 1.f},
        {1.5f, 1.f, 2.f, 0.5f},
        {1.5f, 1.5f, 1.5f, 0.f},
        {2.f, 2.f, 1.f, 0.f},
        {1.f, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Utils::AspectDelta(c.aspect, c.min, c.max), c.delta, 1e-5f) << c.aspect << " " << c.min;
    EXPECT_EQ(Utils::GetAspectDelta(), 0.f);  // no camera
    Korvi::GetScreen::SetCameraSource([] { return std::vector<Korvi::CameraView>{{.aspect = 16.f / 9.f}}; });
    EXPECT_NEAR(Utils::GetAspectDelta(), 1.f, 1e-5f);
}

TEST_F(UtilsTest, Md5) {
    EXPECT_EQ(Utils::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utils::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utils::Md5Sum("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // MD5 works in 64-byte blocks. The shorter inputs fit in one block with their padding, while
    // 1000 bytes take 15 full blocks and a rest of 40, so this covers the state carried between
    // blocks.
    EXPECT_EQ(Utils::Md5Sum(std::string(1000, 'a')), "cabe45dcc9ae5b66ba86600cca6b8ba8");
}

TEST_F(UtilsTest, UidIsMadeOnceAndFlushed) {
    const std::string uid = Utils::GetUID();
    EXPECT_EQ(uid.size(), 36u);
    // In the 8-4-4-4-12 text form, index 14 is the first digit of the third group, which holds the
    // UUID version.
    EXPECT_EQ(uid[14], '4');
    EXPECT_EQ(Utils::GetUID(), uid);
    EXPECT_EQ(engine::Settings::Store().GetString("UID"), uid);
    // Two calls leave a single queued flush, since the second one reads the stored value.
    EXPECT_EQ(Korvi::NextFrameCall::QueuedCount(), 1u);
}

TEST_F(UtilsTest, TimeStamps) {
    // No stamp is stored yet, so the answer is the third argument, which defaults to true.
    EXPECT_TRUE(Utils::HasTimePassed("Stamp", 1));
    EXPECT_FALSE(Utils::HasTimePassed("Stamp", 1, false));
    Utils::SetCurrentTimeToPref("Stamp");
    EXPECT_FALSE(Utils::HasTimePassed("Stamp", 1));
    EXPECT_FALSE(Utils::HasTimePassed("Stamp", std::chrono::hours(1)));
    // Two hours is longer than the one-hour duration but shorter than the plain 1, so the integer
    // overload counts in a larger unit than hours.
    const std::int64_t twoHoursAgo = Utils::NowTicks() - 2 * 3600 * Utils::kTicksPerSecond;
    engine::Settings::Store().SetString("Stamp", std::to_string(twoHoursAgo));
    EXPECT_TRUE(Utils::HasTimePassed("Stamp", std::chrono::hours(1)));
    EXPECT_FALSE(Utils::HasTimePassed("Stamp", 1));
    // Starts with digits but is not a number as a whole. It must be treated like a missing stamp,
    // not read as 12.
    engine::Settings::Store().SetString("Stamp", "12x");
    EXPECT_TRUE(Utils::HasTimePassed("Stamp", 1));
    EXPECT_FALSE(Utils::HasTimePassed("Stamp", 1, false));
}

TEST_F(UtilsTest, UnencodeHtml) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Closed numeric references are removed, not decoded: Tom&#39;s loses its apostrophe. A
    // reference without a semicolon stays as it is, even after a closed one, and so do named ones
    // such as &amp;.
    const Case cases[] = {
        {"Tom&#39;s", "Toms"},
        {"a&#1;b&#22;c", "abc"},
        {"no references", "no references"},
        {"cut &#39 short", "cut &#39 short"},
        {"one&#1;then &#2 open", "onethen &#2 open"},
        {"&#;", ""},
        {"&amp;", "&amp;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::UnencodeHtml(c.in), c.out) << c.in;
}

TEST_F(UtilsTest, MultipliersOfAZeroDurationAreZero) {
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(0.f, 10.f, 2.f), 5.f);
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(10.f, 0.f, 0.f), 0.f);
    // For vectors the distance counts: (3, 4, 0) is 5 long, and 5 / 5 gives 1. With a zero
    // duration the result is 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(engine::Vector3(0, 0, 0), engine::Vector3(3, 4, 0), 5.f), 1.f);
}

TEST_F(UtilsTest, DebugTexts) {
    // ConvertToString puts a length line first and EnumerableToString does not. Lists are labelled
    // by index and maps by key, and no line break follows the last entry.
    EXPECT_EQ(Utils::ConvertToString(std::vector<std::string>{"a", "b"}), "Length = 2\n0:\ta\n1:\tb");
    EXPECT_EQ(Utils::ConvertToString(std::map<std::string, int>{{"k", 3}}), "Length = 1\nk:\t3");
    EXPECT_EQ(Utils::EnumerableToString(std::vector<bool>{true, false}), "0:\tTrue\n1:\tFalse");
}

TEST_F(UtilsTest, BufferTableIsDroppedWhenEmpty) {
    EXPECT_EQ(Korvi::BufferManager::GetVar<int>("level", -1), -1);
    Korvi::BufferManager::SetVar("level", 3);
    Korvi::BufferManager::SetVar("name", std::string("Dust"));
    EXPECT_EQ(Korvi::BufferManager::GetVar<int>("level"), 3);
    // The stored value is an int, so asking for a float returns the fallback; nothing is
    // converted.
    EXPECT_EQ(Korvi::BufferManager::GetVar<float>("level", 2.5f), 2.5f);  // another type
    // One variable is still left after this, so the table stays. Removing the last one drops the
    // table as well.
    Korvi::BufferManager::RemoveVar("level");
    EXPECT_TRUE(Korvi::BufferManager::HasTable());
    Korvi::BufferManager::RemoveVar("name");
    EXPECT_FALSE(Korvi::BufferManager::HasTable());
}

}  // namespace
