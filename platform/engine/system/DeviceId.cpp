#include "platform/engine/system/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

namespace engine {

namespace {

std::string RandomHex(std::size_t digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;  // the kernel's random source on Linux
    std::string out;
    out.reserve(digits);
    while (out.size() < digits) {
        std::uint32_t bits = source();
        for (int i = 0; i < 8 && out.size() < digits; ++i, bits >>= 4)
            out.push_back(kHex[bits & 0xF]);
    }
    return out;
}

std::string Describe(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// The id in `path`, or empty when the file is missing, unreadable or does not hold one.
std::string ReadId(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[64];
    std::size_t used = 0;
    while (used < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + used, sizeof buffer - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::string_view text(buffer, used);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return IsValidDeviceId(text) ? std::string(text) : std::string();
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool IsValidDeviceId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NewRandomDeviceId() {
    return RandomHex(32);
}

std::optional<std::string> LoadOrCreateDeviceId(const std::string& folder, std::string* error) {
    const std::string path = folder + "/" + kDeviceIdFileName;
    if (std::string existing = ReadId(path); !existing.empty()) return existing;

    // Write the new id to a file of our own, then publish it under the final name: a reader
    // never sees a half-written id, and of two writers racing, the first link wins.
    const std::string id = NewRandomDeviceId();
    const std::string temp = path + "." + std::to_string(::getpid()) + "." + RandomHex(8) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = Describe(temp, errno);
        return std::nullopt;
    }
    const bool written = WriteAll(fd, id + "\n") && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        if (error) *error = Describe(temp, writeError);
        return std::nullopt;
    }

    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        return id;
    }
    if (errno == EEXIST) {
        if (std::string winner = ReadId(path); !winner.empty()) {
            ::unlink(temp.c_str());
            return winner;
        }
    }
    // Damaged file, or a file system without hard links: replace whatever is there.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        if (error) *error = Describe(path, renameError);
        return std::nullopt;
    }
    return id;
}

}  // namespace engine
