/*
 * Turns the content of a table file into key and text pairs and finds texts by key. TryParse drops
 * a byte order mark, picks the parser by format, sets the language, builds the index and only then
 * hands the table out, so a caller never receives a half-built one. The comma-separated form takes
 * a longer way: CSVReader splits it into typed values, which ParseCsv turns back into text. The
 * index holds positions in the data vector, so it has to be rebuilt after that vector is edited.
 */
#include "framework/localization/LocalizationText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "framework/core/KorviDebug.h"

namespace Korvi {

namespace {

// A mark left in place would become part of the first column name of a comma-separated table, and
// a first column "Keys" would not be found.
std::string_view StripBom(std::string_view content) {
    if (content.size() >= 3 && static_cast<unsigned char>(content[0]) == 0xEF &&
        static_cast<unsigned char>(content[1]) == 0xBB && static_cast<unsigned char>(content[2]) == 0xBF)
        content.remove_prefix(3);
    return content;
}

bool ParseJson(std::string_view content, LocalizationText& table, std::string& error) {
    // The last argument turns exceptions off: malformed input gives a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(content.begin(), content.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("data") || !doc["data"].is_array()) {
        error = "no \"data\" array";
        return false;
    }
    for (const nlohmann::json& entry : doc["data"]) {
        if (!entry.is_object()) continue;
        auto key = entry.find("key");
        // An entry without a string key is skipped and the rest of the table is still read. A
        // missing or non-string text keeps its key, with an empty text.
        if (key == entry.end() || !key->is_string()) continue;
        auto text = entry.find("text");
        table.data.push_back({key->get<std::string>(), text != entry.end() && text->is_string()
                                                           ? text->get<std::string>()
                                                           : std::string()});
    }
    return true;
}

bool ParseXml(std::string_view content, LocalizationText& table, std::string& error) {
    pugi::xml_document doc;
    // parse_default reads no DTD (parse_doctype is off) and expands only the predefined entities
    // and character references, so an entity declared in a DOCTYPE stays as written.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(content.data(), content.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string("malformed XML: ") + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // An empty node has an empty name, so a document without a root element is refused here too.
    if (std::string_view(root.name()) != "LocalizationText") {
        error = "the root element is not LocalizationText";
        return false;
    }
    for (pugi::xml_node entry : root.child("data").children("LocalTextData")) {
        pugi::xml_node key = entry.child("key");
        if (!key) continue;
        // pugixml gives an empty string for a missing child, so an entry without a text element is
        // kept with an empty text.
        table.data.push_back({key.text().get(), entry.child("text").text().get()});
    }
    return true;
}

std::string Trim(std::string s) {
    const char* ws = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(ws);
    // A string of whitespace alone must return here, since substr throws when its start lies past
    // the end. For "  Play " first is 2 and the last character is at 5, so 4 characters are kept.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

bool ParseCsv(std::string_view content, LocalizationText& table, std::string_view lang_key,
              std::string& error) {
    const std::vector<CSVReader::Row> rows = CSVReader::Read(content);
    // A row holds only the columns it has fields for, so the first data row must reach the
    // language column or the whole table is refused.
    if (rows.empty() || !rows.front().contains(std::string(lang_key))) {
        error = "no rows or no column " + std::string(lang_key);
        return false;
    }
    for (const CSVReader::Row& row : rows) {
        auto key = row.find("Keys");
        auto text = row.find(std::string(lang_key));
        // Rows without one of the two columns are left out.
        if (key == row.end() || text == row.end()) continue;
        table.data.push_back({Trim(CSVReader::ToText(key->second)), Trim(CSVReader::ToText(text->second))});
    }
    return true;
}

// Splits at commas outside double quotes (what SPLIT_RE matches).
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::string current;
    bool quoted = false;
    for (char c : line) {
        // The quotes stay in the field and only switch the meaning of commas: a,"b,c",d gives
        // three fields, the second still quoted. CSVReader::Read strips them later.
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            fields.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next field
            // is collected.
            current.clear();
            continue;
        }
        current += c;
    }
    // The last field has no comma after it. An empty line therefore gives one empty field, not
    // none.
    fields.push_back(std::move(current));
    return fields;
}

std::vector<std::string_view> SplitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < data.size();) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(data.substr(start, i - start));
            const char next = i + 1 < data.size() ? data[i + 1] : '\0';
            // A mixed pair in either order is one break, while two equal characters are two:
            // "a\r\nb" gives two lines, "a\n\nb" gives three with an empty one between.
            i += ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // The rest after the last break is added even when empty, so the result has at least one line.
    lines.push_back(data.substr(start));
    return lines;
}

CSVReader::Value Convert(const std::string& s) {
    long long i = 0;
    auto [ip, iec] = std::from_chars(s.data(), s.data() + s.size(), i);
    // The number must take up the whole string: "12" becomes an integer, while "12 coins" falls
    // through both attempts and stays text.
    if (iec == std::errc() && ip == s.data() + s.size() && !s.empty()) return i;
    double d = 0;
    auto [dp, dec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // from_chars also accepts words such as "inf" and "nan"; the finite test keeps them as text.
    if (dec == std::errc() && dp == s.data() + s.size() && !s.empty() && std::isfinite(d)) return d;
    return s;
}

}  // namespace

std::vector<CSVReader::Row> CSVReader::Read(std::string_view data) {
    std::vector<Row> rows;
    const std::vector<std::string_view> lines = SplitLines(data);
    // A single line is a header without data and gives no rows.
    if (lines.size() <= 1) return rows;
    const std::vector<std::string> header = SplitFields(lines[0]);
    for (std::size_t l = 1; l < lines.size(); ++l) {
        std::vector<std::string> fields = SplitFields(lines[l]);
        // A line whose first field is empty, blank lines included, gives no row.
        if (fields.empty() || fields[0].empty()) continue;
        Row row;
        // The shorter of header and line decides: surplus fields are dropped, and missing ones get
        // no entry in the row, which ParseCsv tests for.
        for (std::size_t j = 0; j < header.size() && j < fields.size(); ++j) {
            std::string value = fields[j];
            const std::size_t first = value.find_first_not_of('"');
            // All quotes at both ends are stripped, those inside stay; a field of nothing but
            // quotes becomes empty.
            value = first == std::string::npos ? std::string()
                                               : value.substr(first, value.find_last_not_of('"') - first + 1);
            // Every backslash is removed, not only those before a quote.
            std::erase(value, '\\');
            row[header[j]] = Convert(value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CSVReader::ToText(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<long long>(&value)) return std::to_string(*i);
    char buffer[64];
    // Seventeen significant digits are enough to identify a double exactly; 1.5 still prints as
    // 1.5.
    std::snprintf(buffer, sizeof buffer, "%.17g", std::get<double>(value));
    return buffer;
}

// The pointer leads into the data vector and holds only until that vector or its entry changes. A
// miss gives null and logs nothing.
const std::string* LocalizationText::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &data[it->second].text;
}

std::string LocalizationText::Get(std::string_view key, std::string_view defVal) const {
    // A key that exists with an empty text returns that empty text; the default is for missing
    // keys alone.
    if (const std::string* text = Find(key)) return *text;
    if (!defVal.empty()) return std::string(defVal);
    KorviDebugExtensions::Error(KorviDebug::Localization,
                                "Text with key '" + std::string(key) + "'  does not exist .");
    return std::string(empty);
}

void LocalizationText::Reindex() {
    index_.clear();
    index_.reserve(data.size());
    std::size_t duplicates = 0;
    std::string first;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // emplace fails for a key already indexed, so the earliest position stays: for keys a, b,
        // a the index has a at 0 and b at 1, with one duplicate counted.
        if (!index_.emplace(data[i].key, i).second) {
            if (duplicates++ == 0) first = data[i].key;
        }
    }
    if (duplicates > 0)
        KorviDebugExtensions::Warning(KorviDebug::Localization,
                                      "Text table " + Languages::LanguageName(loaded_lang) + ": " +
                                          std::to_string(duplicates) + " duplicate keys (first '" + first +
                                          "'); the first text of each stays");
}

bool LocalizationText::TryParse(std::string_view content, TextFormat format,
                                std::shared_ptr<LocalizationText>& result, std::string_view lang_key) {
    std::string error;
    return TryParse(content, format, result, lang_key, error);
}

bool LocalizationText::TryParse(std::string_view content, TextFormat format,
                                std::shared_ptr<LocalizationText>& result, std::string_view lang_key,
                                std::string& error) {
    // Cleared first, so that each failure leaves null, whatever the caller passed in.
    result = nullptr;
    auto table = std::make_shared<LocalizationText>();
    content = StripBom(content);
    bool ok = false;
    try {
        switch (format) {
            case TextFormat::JsonSingleRoot:
            case TextFormat::JsonSeveralRoot:
                ok = ParseJson(content, *table, error);
                break;
            case TextFormat::XmlSingleRoot:
            case TextFormat::XmlSeveralRoot:
                ok = ParseXml(content, *table, error);
                break;
            case TextFormat::Obsolete:
                ok = ParseCsv(content, *table, lang_key, error);
                break;
            case TextFormat::none:
                error = "no text format";
                break;
        }
    } catch (const std::exception& e) {
        // An exception out of a parser becomes an ordinary refusal that carries its message.
        error = e.what();
        ok = false;
    }
    if (!ok) return false;
    // A key that names no language leaves None and does not fail the parse. This comes before
    // Reindex because its duplicate warning names the language.
    if (auto lang = ParseEnum<Languages::Language>(lang_key, false)) table->loaded_lang = *lang;
    table->Reindex();
    result = std::move(table);
    return true;
}

}  // namespace Korvi
