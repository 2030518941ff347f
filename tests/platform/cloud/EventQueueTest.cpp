// The analytics queue on disk: order, persistence across a reopen, the cap, damaged files, and
// text that would change a query if it were pasted into one.

#include <fstream>

#include "platform/cloud/EventQueue.h"
#include "platform/cloud/JsonText.h"
#include "tests/platform/cloud/CloudTestSupport.h"

namespace {

using cloud::EventQueue;

// Checks that queued events keep their order, identity and text on disk, and that the JSON reader
// refuses oversized input. The queue tests push bodies into a file in their own scratch folder and
// read them back with Peek, oldest first. Push returns the event's identifier, which must come
// back as the row's uid after a reopen. The JSON test at the end uses no queue and runs a table of
// texts through the bounded parser.
TEST(EventQueue, KeepsOrderAndSurvivesAReopen) {
    cloudtest::Scratch scratch;
    const auto file = scratch.Path() / "q.db";
    std::vector<std::string> ids;
    {
        EventQueue queue(file);
        ASSERT_TRUE(queue.IsPersistent());
        for (const char* body : {R"({"a":1})", R"({"quote":"it's ' ); DROP TABLE events; --"})", R"({"c":3})"})
            ids.push_back(queue.Push(body));
        // Removal goes by the row's id, not by the uid that Push returned. It takes the oldest
        // row, so the second and third events should remain after the reopen.
        queue.Remove({queue.Peek(1)[0].id});
    }
    EventQueue reopened(file);
    const auto rows = reopened.Peek(10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].uid, ids[1]);
    EXPECT_NE(rows[0].body.find("DROP TABLE"), std::string::npos) << "kept as text";
    EXPECT_EQ(rows[1].uid, ids[2]);
    EXPECT_EQ(rows[0].uid.size(), 32u);
    EXPECT_NE(ids[0], ids[1]);
}

TEST(EventQueue, TheCapDropsTheOldest) {
    cloudtest::Scratch scratch;
    EventQueue queue(scratch.Path() / "q.db", 3);
    // With a cap of 3, the pushes of 3 and 4 drop 0 and 1, which leaves 2 at the front.
    for (int i = 0; i < 5; ++i) queue.Push("{\"i\":" + std::to_string(i) + "}");
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.Dropped(), 2u);
    EXPECT_EQ(queue.Peek(1)[0].body, "{\"i\":2}");
}

TEST(EventQueue, ADamagedFileIsMovedAsideAndANewQueueStarts) {
    cloudtest::Scratch scratch;
    const auto file = scratch.Path() / "q.db";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // queue opens the file.
    std::ofstream(file) << "this is no database, just text long enough to be read as a header......";
    EventQueue queue(file);
    EXPECT_TRUE(queue.IsPersistent());
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
    queue.Push("{}");
    EXPECT_EQ(queue.Count(), 1u);
}

TEST(JsonText, NestingAndSizeAreBoundedBeforeParsing) {
    struct Case {
        std::string text;
        bool parses;
    };
    // Brackets inside a string do not count towards the depth. Nesting of 32 is accepted and 33 is
    // refused; the unfinished object is within both limits and fails as plain bad JSON.
    const Case cases[] = {
        {R"({"a":[1,{"b":"]]]]"}]})", true},
        {std::string(32, '[') + std::string(32, ']'), true},
        {std::string(33, '[') + std::string(33, ']'), false},
        {std::string(200000, '['), false},
        {"{\"a\":", false},
        {std::string(cloud::kMaxJsonBytes + 1, ' '), false},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because some of these texts are very long.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(cloud::ParseJsonBounded(c.text).has_value(), c.parses);
    }
}

}  // namespace
