// Fuzz target for the text table parsers (LocalizationText::TryParse, what reads downloaded and
// cached language tables). The first byte picks the form: even JSON, odd XML; the rest is the
// file. Besides crashes and sanitizer reports it checks the parser's contract: a refusal gives no
// table and says why; an accepted table finds every key, and a key listed twice gives its first
// text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/localization/LocalizationText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_text_table";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietWorld world;
    if (size == 0) return 0;
    const Korvi::TextFormat format =
        (data[0] & 1) ? Korvi::TextFormat::XmlSingleRoot : Korvi::TextFormat::JsonSingleRoot;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::shared_ptr<Korvi::LocalizationText> table;
    std::string error;
    if (!Korvi::LocalizationText::TryParse(text, format, table, "English", error)) {
        if (table) fuzz::Fail(kTarget, "a refusal gave a table");
        if (error.empty()) fuzz::Fail(kTarget, "refused without a reason");
        return 0;
    }
    if (!table) fuzz::Fail(kTarget, "accepted without a table");
    std::unordered_map<std::string, const std::string*> first;
    for (const Korvi::LocalTextData& entry : table->data)
        first.emplace(entry.key, &entry.text);
    for (const auto& [key, text] : first) {
        const std::string* found = table->Find(key);
        if (!found) fuzz::Fail(kTarget, "a key of the table is not found");
        if (*found != *text) fuzz::Fail(kTarget, "a duplicate key did not keep its first text");
    }
    return 0;
}
