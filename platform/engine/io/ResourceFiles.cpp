/*
 * Turns a resource path into a file under the current world's root folder and reads it as text,
 * raw bytes or JSON. Lookups and loads go through Locate, which checks the path before it touches
 * the disk and then tries candidate names. The loaders add ReadAll on top, and JSON is parsed from
 * the loaded text. The root is the only state kept, one per world, so the same path can name
 * different files in different worlds.
 */
#include "platform/engine/io/ResourceFiles.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "platform/engine/io/LogText.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

#ifndef SANDBOX_RESOURCES_DIR
#error "SANDBOX_RESOURCES_DIR must name the resources folder of the build"
#endif

namespace engine {

namespace {

struct ResourceRoot {
    std::filesystem::path root = SANDBOX_RESOURCES_DIR;
};
WorldLocal<ResourceRoot> g_root;

bool RegularFile(const std::filesystem::path& file) {
    // With the error_code overload a missing or inaccessible file gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Finds the file, logging a refused path.
std::optional<std::filesystem::path> Locate(std::string_view path) {
    if (!Resources::IsSafePath(path)) {
        Log::Error("Resources: refused path " + QuoteForLog(path) +
                   " (a resource path is relative, without \"..\", backslashes or NUL)");
        return std::nullopt;
    }
    std::filesystem::path base = Resources::Root() / std::filesystem::path(path);
    if (RegularFile(base)) return base;
    for (std::string_view extension : Resources::kExtensions) {
        std::filesystem::path candidate = base;
        // Appends to the whole name rather than replacing an extension, so "a.b" is tried as
        // "a.b.json", not "a.json".
        candidate += extension;
        if (RegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

template <class Container>
std::optional<Container> ReadAll(std::string_view path) {
    std::optional<std::filesystem::path> file = Locate(path);
    if (!file) return std::nullopt;
    // Opening at the end makes tellg report the file size, so the buffer is sized once; the seekg
    // below must rewind before reading.
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    Container bytes;
    // An empty file skips the read and yields an empty container, which callers can tell apart
    // from nullopt.
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
    }
    // A short read sets the stream's fail state, so a partly filled buffer is never returned.
    if (size < 0 || !in) {
        Log::Error("Resources: cannot read " + QuoteForLog(file->string()));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    if (!WorldLocalStorage::Current()) {
        Log::Error("Resources::SetRoot called outside a world; ignored");
        return;
    }
    g_root->root = root.empty() ? std::filesystem::path(SANDBOX_RESOURCES_DIR) : std::move(root);
}

std::filesystem::path Resources::Root() {
    return WorldLocalStorage::Current() ? g_root->root : std::filesystem::path(SANDBOX_RESOURCES_DIR);
}

// Splits on '/' and compares whole segments: "a/../b" is refused at its second segment, while
// "a..b" passes. After the last segment, start becomes size + 1, which ends the loop.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    return Locate(path);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    return ReadAll<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    return ReadAll<std::vector<std::uint8_t>>(path);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    std::optional<std::string> text = LoadText(path);
    if (!text) return std::nullopt;
    // The parser reports bad input by throwing; catching it here gives callers the same nullopt as
    // for a missing file, with only the log telling them apart.
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        Log::Error("Resources: " + QuoteForLog(path) + " is not valid JSON: " + error.what());
        return std::nullopt;
    }
}

}  // namespace engine
