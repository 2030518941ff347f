#pragma once
// Quoting of outside text (keys, resource paths) for log lines: control bytes and NUL are
// written as \xNN so that a line always shows what was asked for and stays one line.

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// Returns `text` in double quotes with control bytes, quotes and backslashes escaped.
inline std::string QuoteForLog(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace engine
