#pragma once
// The device's unique identifier: a random id made on first use and kept in a file of the
// persistent data folder, so it is stable for as long as that folder is (and says nothing
// about the machine or the player).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// File name of the id under the persistent data folder.
inline constexpr const char* kDeviceIdFileName = "device-id";

// 32 lowercase hexadecimal digits (128 random bits).
bool IsValidDeviceId(std::string_view id);
std::string NewRandomDeviceId();

// Reads the id kept in `folder` (which must exist), or stores a new one when the file is
// missing or damaged. Safe against another process or world doing the same at once: the
// first id written wins and both return it. Empty, with the reason in `error`, when the file
// can be neither read nor written.
std::optional<std::string> LoadOrCreateDeviceId(const std::string& folder, std::string* error = nullptr);

}  // namespace engine
