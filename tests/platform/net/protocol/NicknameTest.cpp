// The one nickname rule, and the stricter use of it for room names.

#include <gtest/gtest.h>

#include <string>

#include "platform/net/protocol/Nickname.h"

namespace net {
namespace {

// Each case is cleaned twice: the second pass must change nothing, so a name cleaned at one point
// can be cleaned again later.
TEST(CleanNicknameTest, DropsWhatCanForgeOrReorderTextAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string raw;
        std::string clean;
    };
    // Some literals are split because a hex escape swallows any hex digits after it, such as the
    // "d" of "dlrow". In the last case 15 letters and a three-byte override exceed the 16-byte
    // cap: the override must go before the cut, which leaves room for the "y".
    const Case cases[] = {
        {"plain", "Bo", "Bo"},
        {"newline as space", "Bo\nroom", "Bo room"},
        {"C1 control as space", "Bo\xC2\x85room", "Bo room"},
        {"line separator as space", "Bo\xE2\x80\xA8room", "Bo room"},
        {"right-to-left override dropped",
         "Bo\xE2\x80\xAE"
         "dlrow",
         "Bodlrow"},
        {"isolates and marks dropped",
         "\xE2\x81\xA6"
         "a\xE2\x80\x8F"
         "b\xE2\x81\xA9",
         "ab"},
        {"markup dropped", "<color=red>Big</color>", "Big"},
        {"accents and emoji kept", "J\xC3\xB6rg \xF0\x9F\x98\x80", "J\xC3\xB6rg \xF0\x9F\x98\x80"},
        {"an override cannot be cut in half",
         std::string(15, 'x') + "\xE2\x80\xAE"
                                "y",
         std::string(15, 'x') + "y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanNickname(c.raw), c.clean) << c.name;
        EXPECT_EQ(CleanNickname(c.clean), c.clean) << c.name << " (cleaning a clean name)";
    }
}

TEST(CleanNicknameTest, TheRoomNameFormHasItsOwnLengthCap) {
    const std::string name(40, 'r');
    EXPECT_EQ(CleanText(name, 64), name);
    EXPECT_EQ(CleanNickname(name), std::string(16, 'r'));
    // Cleaning alters a forbidden name, so comparing the result with the input reveals one.
    EXPECT_NE(CleanText("Room\xE2\x80\xAE", 64), "Room\xE2\x80\xAE");
}

}  // namespace
}  // namespace net
