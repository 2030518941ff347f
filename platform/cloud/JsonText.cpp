/*
 * Guards the JSON parser with a cheap scan: text that is too long or too deeply nested is refused
 * before a value is built from it.
 */
#include "platform/cloud/JsonText.h"

namespace cloud {

int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash shields the next character, so an escaped quote does not end the string.
            // {"a":["]"]} has depth 2.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> ParseJsonBounded(std::string_view text) {
    if (text.size() > kMaxJsonBytes || JsonNestingDepth(text) > kMaxJsonDepth) return std::nullopt;
    // The last argument turns exceptions off; bad text yields a discarded value instead.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace cloud
