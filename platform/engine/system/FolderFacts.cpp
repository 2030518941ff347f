/*
 * Derives the persistent and cache folders from an environment lookup and creates them when their
 * paths are asked for; the resources path comes from the build. Ensure does this for both, using
 * flags kept beside each path.
 */
#include "platform/engine/system/FolderFacts.h"

#include <sys/stat.h>

#include "platform/engine/system/Log.h"
#include "platform/engine/system/MachineProbe.h"

#ifndef SANDBOX_RESOURCES_DIR
#error "SANDBOX_RESOURCES_DIR must name the resources folder of the build"
#endif

namespace engine {

FolderFacts::FolderFacts() : FolderFacts(ProcessEnvironment()) {}

FolderFacts::FolderFacts(const EnvLookup& env) : streamingAssets_(SANDBOX_RESOURCES_DIR) {
    persistent_.path = DefaultPersistentDataPath(env);
    cache_.path = DefaultTemporaryCachePath(env);
}

// stat follows symbolic links, so a link to a directory counts, while a plain file at the path
// does not.
bool FolderFacts::StillThere(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const std::string& FolderFacts::Ensure(Folder& folder) {
    // Checked again on every use: the user may wipe the cache while the game runs.
    if (folder.ensured && StillThere(folder.path)) return folder.path;
    std::string error;
    if (EnsureDirectory(folder.path, &error)) {
        folder.ensured = true;
    } else if (!folder.failureLogged) {
        // Stays set even after a later success, so one path logs one failure at most.
        folder.failureLogged = true;
        Log::Error("could not create the folder " + folder.path + ": " + error);
    }
    return folder.path;
}

void FolderFacts::Set(Folder& folder, std::string path) {
    if (path.empty()) {
        Log::Error("folder path refused: empty");
        return;
    }
    // A new Folder clears both flags, so the new path is created and reported afresh.
    folder = Folder{std::move(path)};
}

void FolderFacts::SetStreamingAssetsPath(std::string path) {
    if (path.empty()) {
        Log::Error("folder path refused: empty");
        return;
    }
    streamingAssets_ = std::move(path);
}

}  // namespace engine
