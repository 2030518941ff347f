#pragma once
// The application's folders: persistent data (settings store, device id, downloaded files),
// the temporary cache (may be wiped by the user) and the read-only data shipped with the build.

#include <string>

#include "platform/engine/system/Environment.h"

namespace engine {

class FolderFacts {
public:
    // Folders of the current user from the process environment (XDG base folders).
    FolderFacts();
    // Folders derived from `env`, for tests of the derivation.
    explicit FolderFacts(const EnvLookup& env);

    // Absolute path of the persistent data folder. Created (0700, with its parents) when it
    // is missing at a call (so on the first use, and again if it was deleted); a failure is logged once per
    // path and the path is still returned, so the caller's own file error says what went wrong. Main thread
    // only.
    const std::string& PersistentDataPath() { return Ensure(persistent_); }
    // The cache folder, created when missing like the persistent one.
    const std::string& TemporaryCachePath() { return Ensure(cache_); }
    // The read-only data folder (the build's resources; never written, never created).
    const std::string& StreamingAssetsPath() const { return streamingAssets_; }

    // Replace a folder (tests, command line). An empty path is refused with an error line.
    void SetPersistentDataPath(std::string path) { Set(persistent_, std::move(path)); }
    void SetTemporaryCachePath(std::string path) { Set(cache_, std::move(path)); }
    void SetStreamingAssetsPath(std::string path);

    // The configured paths without creating anything.
    const std::string& PersistentDataPathValue() const { return persistent_.path; }
    const std::string& TemporaryCachePathValue() const { return cache_.path; }

private:
    struct Folder {
        std::string path;
        bool ensured = false;
        bool failureLogged = false;
    };
    static bool StillThere(const std::string& path);
    static const std::string& Ensure(Folder& folder);
    static void Set(Folder& folder, std::string path);

    Folder persistent_;
    Folder cache_;
    std::string streamingAssets_;
};

}  // namespace engine
