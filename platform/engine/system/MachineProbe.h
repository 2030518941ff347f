#pragma once
// What this Linux machine says about itself: the user's data and cache folders, processors,
// memory, the kernel, the device model. Read once when a world's platform facts are made;
// every value can be overridden afterwards.

#include <string>

#include "platform/engine/system/Environment.h"

namespace engine {

// The name of this application's folder under the user's data and cache folders.
inline constexpr const char* kApplicationFolderName = "sandbox-shooter";

// The user's home folder: $HOME when it is absolute, else the password database entry, else
// the working folder.
std::string HomeFolder(const EnvLookup& env);

// $XDG_DATA_HOME/sandbox-shooter, or ~/.local/share/sandbox-shooter when the variable is unset,
// empty or relative (a relative value is invalid for the XDG base folders and is ignored).
std::string DefaultPersistentDataPath(const EnvLookup& env);
// $XDG_CACHE_HOME/sandbox-shooter, or ~/.cache/sandbox-shooter, with the same rules.
std::string DefaultTemporaryCachePath(const EnvLookup& env);

// Creates `path` and any missing parents with permissions 0700 (the folders hold the player's
// own data). True when the folder exists afterwards; on failure `error` says why.
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);

// Processors online (at least 1).
int ProcessorCount();
// The nominal maximum frequency of the first processor in MHz; 0 when the machine does not say.
int ProcessorFrequencyMHz();
// Physical memory in MiB.
int SystemMemoryMB();
// "<kernel name> <release> <machine>" from uname, e.g. "Linux 6.1.0-18-amd64 x86_64".
std::string OperatingSystemDescription();
// The maker and model from the firmware tables, e.g. "LENOVO 20XW"; "PC" when unreadable.
std::string DeviceModel();
// The machine's network node name from uname.
std::string DeviceName();

}  // namespace engine
