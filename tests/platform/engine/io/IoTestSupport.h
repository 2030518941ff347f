#pragma once
// Helpers shared by the io tests: a scratch folder removed afterwards, and a world-local
// storage whose log sink counts error lines.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace iotest {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sandbox-io-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `bytes` to `relative` under the folder, creating parent folders.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const {
        std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

// A current world-local storage whose log sink counts error lines (also echoed to stderr).
class LoggedWorld {
public:
    LoggedWorld() : scope_(&storage_) {
        engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) ++errors_;
        });
    }
    int Errors() const { return errors_; }

private:
    engine::WorldLocalStorage storage_;
    engine::WorldLocalStorage::Scope scope_;
    int errors_ = 0;
};

}  // namespace iotest
