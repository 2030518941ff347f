#pragma once
// LocalizationText: the text table of one language, and its parsers. A table file is JSON
// ({"data":[{"key":..,"text":..},..]}), XML (<LocalizationText><data><LocalTextData><key/><text/>
// </LocalTextData>..</data></LocalizationText>) or, in old projects, comma-separated values with a
// "Keys" column and one column per language.
//
// Parsing refuses what is not a table (a wrong XML root, JSON without a "data" array, malformed
// content) instead of giving an empty one. A key that appears twice keeps its first text; the
// duplicates are logged once per table. XML is read without a DTD and expands no entities beyond
// the five predefined ones and character references.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "framework/core/KorviSettingsData.h"
#include "framework/core/Languages.h"

namespace Korvi {

struct LocalTextData {
    std::string key;
    std::string text;
};

class LocalizationText {
public:
    static constexpr std::string_view empty = "####";

    std::vector<LocalTextData> data;
    // The language it was loaded for (not part of the file).
    Languages::Language loaded_lang = Languages::Language::None;

    // The text of `key` (exact, first in file order); `defVal` when missing and not empty,
    // otherwise an error line and "####".
    std::string Get(std::string_view key, std::string_view defVal) const;
    const std::string* Find(std::string_view key) const;
    // Rebuilds the key index after `data` changed by hand.
    void Reindex();

    // Parses `content` of `format`; `lang_key` names the language column of the comma-separated
    // form. On failure `result` is null. Duplicate keys are logged once (Localization channel).
    static bool TryParse(std::string_view content, TextFormat format,
                         std::shared_ptr<LocalizationText>& result, std::string_view lang_key);
    // The same with the reason of a refusal, for tests and log lines.
    static bool TryParse(std::string_view content, TextFormat format,
                         std::shared_ptr<LocalizationText>& result, std::string_view lang_key,
                         std::string& error);

private:
    std::unordered_map<std::string, std::size_t> index_;
};

// The comma-separated reader of the old text form.
class CSVReader {
public:
    // As stored (regular expressions): line breaks, and commas outside double quotes.
    static constexpr std::string_view LINE_SPLIT_RE = "\\r\\n|\\n\\r|\\n|\\r";
    static constexpr std::string_view SPLIT_RE = ",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";

    using Value = std::variant<long long, double, std::string>;
    using Row = std::map<std::string, Value>;

    // One map per data line from column name to value (integer, number or text).
    static std::vector<Row> Read(std::string_view data);
    static std::string ToText(const Value& value);
};

}  // namespace Korvi
