#pragma once
// Helpers shared by the io tests: a scratch folder removed afterwards, and a world-local
// storage whose log sink counts error and warning lines.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

// A current world-local storage whose log sink counts error and warning lines and keeps
// every line (also echoed to stderr).
class LoggedWorld {
public:
    LoggedWorld() : scope_(&storage_) {
        engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) ++errors_;
            if (line.level == engine::LogLevel::Warning) ++warnings_;
            lines_.push_back(line.text);
        });
    }
    int Errors() const { return errors_; }
    int Warnings() const { return warnings_; }
    // Every line written so far, oldest first.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    engine::WorldLocalStorage storage_;
    engine::WorldLocalStorage::Scope scope_;
    int errors_ = 0;
    int warnings_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace iotest
