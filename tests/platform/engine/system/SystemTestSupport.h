#pragma once
// Helpers shared by the system tests: a world to run in, the error lines it logged, a
// scratch folder, and a made-up environment.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/system/Environment.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine::testing {

// A fresh folder under the system temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "system-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Sub(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An environment made of the given variables only.
inline EnvLookup FakeEnvironment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    };
}

// A world of its own, current for the fixture's lifetime, that records its log lines.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        LogSink* sink = CurrentLogSink();
        sink->SetConsoleLevel(LogLevel::None);
        sink->Subscribe([this](const LogLine& line) { lines_.push_back(line); });
    }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> errors;
        for (const LogLine& line : lines_) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }
    void ClearLines() { lines_.clear(); }

    // Declared first so that it outlives the world, whose teardown may still log.
    std::vector<LogLine> lines_;
    WorldLocalStorage storage_;
    WorldLocalStorage::Scope scope_{&storage_};
};

}  // namespace engine::testing
