/*
 * Checks links, prepares them for log lines and hands them to an external program. The desktop
 * opener does not call IsOpenableUrl itself, so the caller must check a link first. Each opening
 * searches PATH again and then starts the program through two forks. A true result means that the
 * process was forked, not that the program ran or the link opened.
 */
#include "platform/engine/system/UrlOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/system/AsciiText.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {

constexpr std::size_t kLoggedUrlLength = 200;

// Plain ASCII ranges, so the C locale has no influence and negative char values simply fall
// outside.
bool IsSchemeStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSchemeChar(char c) {
    return IsSchemeStart(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Returns false in every case, so a check can set the reason and refuse in one statement.
bool Refuse(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string* reason) {
    if (url.empty()) return Refuse(reason, "empty link");
    if (url.size() > kMaxOpenableUrlLength) return Refuse(reason, "link too long");
    for (char c : url) {
        // Where char is signed, a byte above 0x7F would be negative and be reported as a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') return Refuse(reason, "link contains a space");
        if (byte < 0x20 || byte == 0x7F) return Refuse(reason, "link contains a control character");
        if (byte > 0x7F) return Refuse(reason, "link contains a byte outside printable ASCII");
    }

    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsSchemeStart(url[0])) {
        return Refuse(reason, "link has no scheme");
    }
    // Starts at 1 because the first character was tested above. "example.com/a:b" stops at the
    // slash; "localhost:80" passes here and is refused by the scheme list below.
    for (std::size_t i = 1; i < colon; ++i) {
        if (!IsSchemeChar(url[i])) return Refuse(reason, "link has no scheme");
    }
    const std::string scheme = ToLowerAscii(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        return Refuse(reason, "link scheme is not http, https or market");
    }

    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return Refuse(reason, "link has no authority");
    // The search starts after the two slashes, and - 2 turns the position into a length:
    // "//example.com/x" finds 13 and takes 11 characters. Without a delimiter, npos - 2 still
    // exceeds the length limit, so the rest is taken whole.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    if (host.starts_with('[')) {
        // An IPv6 literal: its colons are not a port separator.
        const std::size_t close = host.find(']');
        // "[::1]:80" has close = 4 and gives "::1". A missing bracket gives an empty host, refused
        // below.
        host = close == std::string_view::npos ? std::string_view() : host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return Refuse(reason, "link has no host");
    return true;
}

std::string UrlForLog(std::string_view url) {
    std::string out;
    const std::size_t shown = std::min(url.size(), kLoggedUrlLength);
    out.reserve(shown + 3);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(url[i]);
        out.push_back(byte < 0x20 || byte >= 0x7F ? '?' : url[i]);
    }
    if (url.size() > shown) out += "...";
    return out;
}

std::optional<std::string> FindExecutable(std::string_view name, std::string_view searchPath) {
    if (name.empty()) return std::nullopt;
    auto executable = [](const std::string& path) {
        struct stat info {};
        // Directories can carry the execute bit too, hence the regular-file test.
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return executable(path) ? std::optional<std::string>(path) : std::nullopt;
    }
    while (!searchPath.empty()) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        // Without the npos case, npos + 1 would wrap to 0 and the loop would never end.
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
        if (folder.empty()) continue;
        std::string path(folder);
        if (path.back() != '/') path.push_back('/');
        path.append(name);
        if (executable(path)) return path;
    }
    return std::nullopt;
}

bool LaunchDetached(const std::string& program, const std::string& argument) {
    // Everything the children need is prepared here: between fork and exec only
    // async-signal-safe calls are allowed (other threads may hold the allocator's locks).
    std::string programCopy = program;
    std::string argumentCopy = argument;
    char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
    // Close-on-exec keeps this descriptor out of the new program; the copy dup2 makes on stdin
    // lacks the flag and survives exec.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        if (devNull >= 0) ::close(devNull);
        Log::Error(std::string("could not start ") + program + ": " + std::strerror(error));
        return false;
    }
    if (child == 0) {
        // The intermediate child forks the real one and exits at once, so the program is
        // adopted by init and we never leave a zombie behind.
        const pid_t grandchild = ::fork();
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent.
        // Status 1 reports a failed second fork.
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        ::setsid();  // a terminal's Ctrl+C aimed at us should not close the browser
        if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
        ::close_range(3, ~0U, 0);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    if (devNull >= 0) ::close(devNull);
    // Zero reads as a normal exit with status 0, which is what remains if waitpid fails without
    // filling it in.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // With SIGCHLD ignored waitpid reports ECHILD; the launch itself still happened.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        Log::Error("could not start " + program + ": fork failed");
        return false;
    }
    return true;
}

UrlOpener MakeDesktopUrlOpener(std::string program, EnvLookup env) {
    return [program = std::move(program), env = std::move(env)](const std::string& url) {
        const char* searchPath = env ? env("PATH") : nullptr;
        // A missing lookup or an unset PATH becomes an empty search path: a bare name is then not
        // found, while one with a slash still can be.
        const std::optional<std::string> path = FindExecutable(program, searchPath ? searchPath : "");
        if (!path) {
            Log::Debug("no " + program + " on this machine; link not opened");
            return false;
        }
        // execv does not search PATH, so it needs the resolved path.
        return LaunchDetached(*path, url);
    };
}

}  // namespace engine
