// Every text a player sees in the game's screens has an entry in every shipped table, and the
// default font draws every character of every table. The screens are built as the client builds
// them: the main menu, the lobby, the HUD and the templates they copy.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "framework/core/KorviSettings.h"
#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LocalizationManager.h"
#include "game/common/NetworkNames.h"
#include "game/content/Content.h"
#include "game/menus/ServerList.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

namespace {

using Korvi::Languages::Language;

bool HasLetters(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

std::shared_ptr<Korvi::LocalizationText> LoadTable(Language lang) {
    const std::string id = Korvi::LocalizationManager::TextIdentifier(lang);
    std::optional<std::string> text = engine::Resources::LoadText(id);
    if (!text) return nullptr;
    std::shared_ptr<Korvi::LocalizationText> table;
    std::string error;
    EXPECT_TRUE(Korvi::LocalizationText::TryParse(*text, Korvi::KorviSettings::settings().locale_text_format,
                                                  table, Korvi::Languages::LanguageName(lang), error))
        << id << ": " << error;
    return table;
}

class TextCoverageTest : public ::testing::Test {
protected:
    engine::World world{{.name = "texts", .persistentSettings = false}};
    engine::WorldScope scope{world};

    void SetUp() override { game::RegisterContent(); }

    // The designed texts of every Text (active or not) of the loaded scenes. Live values that code
    // writes are not texts of the tables: what is typed into a field (the nickname), and the shop's
    // skin line (the skin's name with its number), the language row's name of the language in its own words.
    static void Collect(std::set<std::string>& out) {
        std::set<const engine::Text*> typed;
        world_each([&](engine::GameObject& o) {
            if (auto* field = o.GetComponent<engine::InputField>())
                if (engine::Text* t = field->textComponent.Get()) typed.insert(t);
        });
        world_each([&](engine::GameObject& o) {
            auto* t = o.GetComponent<engine::Text>();
            if (!t || typed.contains(t) || o.Name() == "SkinName" || o.Name() == "CurrentLanguage") return;
            if (HasLetters(t->GetText())) out.insert(t->GetText());
        });
    }
    template <class F>
    static void world_each(F&& f) {
        engine::World::Current()->ForEachObject([&](engine::GameObject& o) { f(o); });
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.02f);
    }
};

TEST_F(TextCoverageTest, EveryScreenTextIsInEveryTable) {
    std::set<std::string> texts;
    for (const char* scene : {"MainMenu", "ChoosedMap"}) {
        engine::SceneManager::LoadScene(scene);
        Run(3);
        Collect(texts);
    }
    for (const char* path : {game::names::kPlayerCanvas, game::ServerList::kServerButtonTemplate})
        if (engine::Templates::Exists(path)) engine::Templates::Instantiate(path);
    Run(2);
    Collect(texts);
    ASSERT_FALSE(texts.empty());

    const auto& languages = Korvi::KorviSettings::settings().localized_local_storage;
    ASSERT_FALSE(languages.empty()) << "the application ships no tables";
    bool dump = std::getenv("DUMP_MISSING_TEXTS") != nullptr;
    for (Language lang : languages) {
        SCOPED_TRACE(Korvi::Languages::LanguageName(lang));
        auto table = LoadTable(lang);
        ASSERT_TRUE(table);
        for (const std::string& text : texts) {
            EXPECT_TRUE(table->Find(text)) << "no entry for \"" << text << "\"";
            if (dump && !table->Find(text)) std::cout << "MISSING\t" << text << "\n";
        }
    }
}

TEST_F(TextCoverageTest, TablesHaveTheSameKeysAndTheFontDrawsThem) {
    const auto& languages = Korvi::KorviSettings::settings().localized_local_storage;
    ASSERT_GE(languages.size(), 2u);
    auto english = LoadTable(Language::English);
    ASSERT_TRUE(english);
    std::shared_ptr<const engine::Font> font = engine::FontLibrary::Current().Default();
    ASSERT_TRUE(font);
    for (Language lang : languages) {
        SCOPED_TRACE(Korvi::Languages::LanguageName(lang));
        auto table = LoadTable(lang);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->data.size(), english->data.size());
        for (const auto& entry : english->data)
            EXPECT_TRUE(table->Find(entry.key)) << "missing key \"" << entry.key << "\"";
        for (const auto& entry : table->data) {
            EXPECT_FALSE(entry.text.empty()) << entry.key;
            for (std::uint32_t cp : engine::DecodeUtf8(entry.text)) {
                if (cp > 0x20) {
                    EXPECT_TRUE(font->HasGlyph(cp)) << "U+" << std::hex << cp << " in " << entry.key;
                }
            }
        }
    }
}

}  // namespace
