#pragma once
// Opening web and store links outside the program. Which links may be opened is decided here
// (IsOpenableUrl); how they are opened is a replaceable function, so that tests record the
// links instead of starting a browser.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/system/Environment.h"

namespace engine {

// Hands `url` (already checked) to something that opens it. Returns false when nothing could
// take it (no opener program, launch failed).
using UrlOpener = std::function<bool(const std::string& url)>;

// Longest link accepted, in bytes; longer ones are refused rather than cut.
inline constexpr std::size_t kMaxOpenableUrlLength = 8192;

// True for an http, https or market link: a scheme (compared without regard to case)
// followed by "://" and a non-empty authority, printable ASCII only (no spaces, no control
// characters; other characters must be percent-encoded), at most kMaxOpenableUrlLength bytes.
// On refusal, `reason` (when given) receives a short explanation.
bool IsOpenableUrl(std::string_view url, std::string* reason = nullptr);

// `url` made safe to put in a log line: unprintable bytes become '?', and long links are cut.
std::string UrlForLog(std::string_view url);

// The full path of an executable `name` found in the colon-separated `searchPath` (empty
// entries, which would mean the working folder, are skipped). A name with a slash is taken
// as a path. Empty when not found.
std::optional<std::string> FindExecutable(std::string_view name, std::string_view searchPath);

// Starts `program` with `argument` as its only argument, without a shell, detached from this
// process (it is not a child of ours once this returns, so it needs no reaping), with stdin on
// /dev/null and no descriptors of ours beyond stdout and stderr. Returns false when the
// process could not be started (fork failed); an exec failure shows only in the child.
bool LaunchDetached(const std::string& program, const std::string& argument);

// The desktop opener: finds `program` in $PATH (read from `env` at each call) and launches it
// with the URL as its single argument. When the program is absent it does nothing and
// returns false.
UrlOpener MakeDesktopUrlOpener(std::string program = "xdg-open", EnvLookup env = ProcessEnvironment());

}  // namespace engine
