#pragma once
// Helpers shared by the fuzz targets: failing with a message, a quiet world for code that keeps
// per-world state or logs, a scratch folder for inputs that must be files, and a strict UTF-8
// check written from the encoding's definition (independent of the decoders under test).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace fuzz {

// A broken property: the fuzzer keeps the input as a crash, the replay stops at it.
[[noreturn]] inline void Fail(const char* target, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", target, what.c_str());
    std::abort();
}

// A world made current for the life of the process, whose log reaches no console: the parsers
// report bad input in error lines, and printing one per input would make the fuzzer crawl.
class QuietWorld {
public:
    QuietWorld() : scope_(&storage_) { engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None); }

private:
    engine::WorldLocalStorage storage_;
    engine::WorldLocalStorage::Scope scope_;
};

// A fresh folder under the system's temporary folder, removed with its contents on destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name) {
        std::string pattern = (std::filesystem::temp_directory_path() / name).string() + ".XXXXXX";
        if (!mkdtemp(pattern.data())) Fail("ScratchFolder", "cannot create a folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// True when `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
inline bool IsWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes the length and the allowed range of the second byte.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;   // overlong below U+0800
            if (b0 == 0xED) high = 0x9F;  // surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;   // overlong below U+10000
            if (b0 == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if (b1 < low || b1 > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (b < 0x80 || b > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace fuzz
