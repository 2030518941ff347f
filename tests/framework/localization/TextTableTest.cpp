// The table parsers and lookups: both forms, the refusals, duplicates, entities, GetString.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/localization/LocalizationText.h"
#include "tests/framework/localization/LocalizationTestSupport.h"

namespace {

using Korvi::LocalizationManager;
using Korvi::LocalizationText;
using Korvi::TextFormat;

// The same two texts as kJson. XML must write the ampersand as an entity, so both forms give equal
// texts only if the predefined entity is decoded.
const std::string kXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><LocalizationText><data>"
    "<LocalTextData><key>hello</key><text>Привет &amp; всё</text></LocalTextData>"
    "<LocalTextData><key>play</key><text>Play</text></LocalTextData></data></LocalizationText>";
const std::string kJson = R"({"data":[{"key":"hello","text":"Привет & всё"},{"key":"play","text":"Play"}]})";
// The UTF-8 byte order mark, which some editors put in front of a text file. The parser has to
// skip it in both forms.
const std::string kBom = "\xEF\xBB\xBF";

// Each level repeats the one below ten times: 3 characters become 30, 300, 3,000 and finally
// 30,000 for lol9. Full expansion would thus be far above the 16 characters that the test allows.
const std::string kEntityBomb =
    "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
    "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
    "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
    "<!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">]>"
    "<LocalizationText><data><LocalTextData><key>k</key><text>&lol9;</text></LocalTextData></data>"
    "</LocalizationText>";
// The entity refers to a local file, so resolving it would put that file's content into the text.
const std::string kExternalEntity =
    "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
    "<LocalizationText><data><LocalTextData><key>k</key><text>&xxe;</text></LocalTextData></data>"
    "</LocalizationText>";

class TextTableTest : public loctest::LocalizationFixture {};

TEST_F(TextTableTest, ParseTable) {
    struct Case {
        const char* name;
        TextFormat format;
        std::string content;
        bool ok;
        // Compared just for rows that parse; a refused row leaves no table to count.
        std::size_t entries;
    };
    // The format is passed in and not guessed from the content, so valid JSON read as XML is
    // refused. In the comma-separated form the header picks the column by language name:
    // "Keys,German" has no Russian column and fails. The row with an empty key is skipped, which
    // leaves one entry. An empty "data" list is a valid table with no texts.
    const std::vector<Case> cases = {
        {"valid JSON", TextFormat::JsonSingleRoot, kJson, true, 2},
        {"valid JSON, several-root member", TextFormat::JsonSeveralRoot, kJson, true, 2},
        {"valid XML", TextFormat::XmlSingleRoot, kXml, true, 2},
        {"JSON with a BOM", TextFormat::JsonSingleRoot, kBom + kJson, true, 2},
        {"XML with a BOM", TextFormat::XmlSeveralRoot, kBom + kXml, true, 2},
        {"empty data", TextFormat::JsonSingleRoot, R"({"data":[]})", true, 0},
        {"XML with a wrong root", TextFormat::XmlSingleRoot, "<Other><data/></Other>", false, 0},
        {"JSON without data", TextFormat::JsonSingleRoot, R"({"items":[]})", false, 0},
        {"JSON data not a list", TextFormat::JsonSingleRoot, R"({"data":{"key":"a"}})", false, 0},
        {"JSON not an object", TextFormat::JsonSingleRoot, "[1,2]", false, 0},
        {"malformed JSON", TextFormat::JsonSingleRoot, R"({"data":[{"key":"a",)", false, 0},
        {"malformed XML", TextFormat::XmlSingleRoot, "<LocalizationText><data>", false, 0},
        {"empty content", TextFormat::JsonSingleRoot, "", false, 0},
        {"JSON given as XML", TextFormat::XmlSingleRoot, kJson, false, 0},
        {"no format", TextFormat::none, kJson, false, 0},
        {"comma-separated", TextFormat::Obsolete, "Keys,English,Russian\nhello, Hi ,\"Привет\"\n,skipped,x\n",
         true, 1},
        {"comma-separated without the column", TextFormat::Obsolete, "Keys,German\nhello,Hallo\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared anew for each case, so an empty pointer after a refusal shows that TryParse did
        // not hand out a half-built table.
        std::shared_ptr<LocalizationText> table;
        std::string error;
        EXPECT_EQ(LocalizationText::TryParse(c.content, c.format, table, "Russian", error), c.ok) << error;
        if (c.ok) {
            // Stops the test here, because the next line reads through the pointer.
            ASSERT_TRUE(table);
            EXPECT_EQ(table->data.size(), c.entries);
        } else {
            EXPECT_FALSE(table);
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(TextTableTest, BothFormsReadTheSameTexts) {
    for (auto [format, content] :
         {std::pair{TextFormat::JsonSingleRoot, kJson}, std::pair{TextFormat::XmlSingleRoot, kXml}}) {
        std::shared_ptr<LocalizationText> table;
        ASSERT_TRUE(LocalizationText::TryParse(content, format, table, "Russian"));
        EXPECT_EQ(table->Get("hello", ""), "Привет & всё");
        // The language is passed as a name and is stored in the table as the matching enum value.
        EXPECT_EQ(table->loaded_lang, Korvi::Languages::Language::Russian);
    }
}

// The input has two repeats of "a" and one of "b". The first text of each key wins, and the three
// repeats together log one warning for the whole table.
TEST_F(TextTableTest, DuplicateKeysKeepTheFirstAndLogOnce) {
    std::shared_ptr<LocalizationText> table;
    ASSERT_TRUE(LocalizationText::TryParse(
        R"({"data":[{"key":"a","text":"first"},{"key":"a","text":"second"},{"key":"a","text":"third"},{"key":"b","text":"x"},{"key":"b","text":"y"}]})",
        TextFormat::JsonSingleRoot, table, "English"));
    EXPECT_EQ(table->Get("a", ""), "first");
    EXPECT_EQ(table->Get("b", ""), "x");
    EXPECT_EQ(log.Count("duplicate keys", engine::LogLevel::Warning), 1);
}

TEST_F(TextTableTest, XmlExpandsNoDeclaredEntities) {
    for (const std::string& content : {kEntityBomb, kExternalEntity}) {
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<LocalizationText> table;
        // Refusing the document and parsing it without expansion are both accepted. What counts is
        // that the text stays short; the bare reference "&lol9;" would be 6 characters.
        if (LocalizationText::TryParse(content, TextFormat::XmlSingleRoot, table, "English")) {
            const std::string* text = table->Find("k");
            ASSERT_TRUE(text);
            EXPECT_LT(text->size(), 16u) << "an entity was expanded";
            // Looks for a typical piece of the file named by the external entity, in case its
            // content was read in.
            EXPECT_EQ(text->find("root:"), std::string::npos) << "a file was read";
        }
        // Also bounds the time taken, since an expansion could cost a lot of work even if its
        // result were thrown away.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

TEST_F(TextTableTest, GetStringTable) {
    Settings(R"(["English"])", "[]", "JsonSingleRoot", "LanguageText/Text");
    std::shared_ptr<LocalizationText> table;
    ASSERT_TRUE(LocalizationText::TryParse(
        R"({"data":[{"key":"fmt","text":"%s %n %d {0}"},{"key":"hello","text":"Hi"}]})",
        TextFormat::JsonSingleRoot, table, "English"));
    // Puts the parsed table in place directly, so the lookups need no download and no frame.
    LocalizationManager::InstallTable(table, Korvi::Languages::Language::English);
    struct Case {
        const char* name;
        std::string key;
        // Empty means that the overload without a default is called, which differs from passing an
        // empty default. Both return "####" for a missing key, but just the empty default logs an
        // error.
        std::optional<std::string> def;
        std::string expected;
        int errors;
    };
    // Keys are compared exactly, so "HELLO" does not find "hello". A text with placeholders such
    // as %s or {0} comes back unchanged, because GetString does no formatting.
    const std::vector<Case> cases = {
        {"found", "hello", std::nullopt, "Hi", 0},
        {"found, default ignored", "hello", "other", "Hi", 0},
        {"missing, one argument", "nope", std::nullopt, "####", 0},
        {"missing, a default", "nope", "Designed", "Designed", 0},
        {"missing, empty default", "nope", "", "####", 1},
        {"case matters", "HELLO", std::nullopt, "####", 0},
        {"texts are not format strings", "fmt", std::nullopt, "%s %n %d {0}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so an error logged by one lookup is not counted again in the next.
        log.Clear();
        EXPECT_EQ(
            c.def ? LocalizationManager::GetString(c.key, *c.def) : LocalizationManager::GetString(c.key),
            c.expected);
        EXPECT_EQ(log.CountAt(engine::LogLevel::Error), c.errors);
    }
}

// The configured format decides whether asking too soon is an error. With "none" no table is
// expected and the default is returned silently; with a real format the default is still returned,
// but an error is logged.
TEST_F(TextTableTest, GetStringBeforeAnyTable) {
    Settings(R"(["English"])", "[]", "none", "");
    EXPECT_EQ(LocalizationManager::GetString("hello", "Designed"), "Designed");
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0) << "a project without tables asks silently";
    Settings(R"(["English"])", "[]", "JsonSingleRoot", "LanguageText/Text");
    EXPECT_EQ(LocalizationManager::GetString("hello", "Designed"), "Designed");
    // The log is not cleared in between, so this single entry also confirms that the first lookup
    // logged nothing of the kind.
    EXPECT_EQ(log.Count("early", engine::LogLevel::Error), 1);
}

}  // namespace
