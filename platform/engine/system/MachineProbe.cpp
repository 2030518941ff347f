/*
 * Asks the running Linux machine about its folders, processors, memory, kernel and model, through
 * system calls and small text files under /sys and /proc. The data and cache paths build on each
 * other's helpers: an XDG variable wins, else HomeFolder supplies the base. The probes keep no
 * state between calls and answer a failed reading with a fallback such as 0 or "PC".
 * EnsureDirectory is the one function here that changes the disk.
 */
#include "platform/engine/system/MachineProbe.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// Null, empty and relative values all fail here, so callers can pass an environment result
// straight in.
bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// The separator is added only when missing: "/home/a" and ".cache" give "/home/a/.cache", while
// "/" gives "/.cache". An empty base becomes "/".
std::string JoinPath(std::string base, std::string_view child) {
    if (base.empty() || base.back() != '/') base.push_back('/');
    base.append(child);
    return base;
}

std::string XdgFolder(const EnvLookup& env, const char* variable, const char* underHome) {
    // An empty lookup counts as an unset variable, which leads to the folder under home.
    const char* value = env ? env(variable) : nullptr;
    if (IsAbsolute(value)) return value;
    return JoinPath(HomeFolder(env), underHome);
}

std::string Trim(std::string text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks ends here, so the search for the last character below always finds
    // one.
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The first line of a small text file (sysfs attributes), trimmed; empty when unreadable.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return Trim(std::move(line));
}

}  // namespace

std::string HomeFolder(const EnvLookup& env) {
    const char* home = env ? env("HOME") : nullptr;
    if (IsAbsolute(home)) return home;

    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fixed size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so `found` must be checked too. The
    // strings of the entry lie in `buffer`; returning a std::string copies the path before the
    // buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir)) {
        return found->pw_dir;
    }

    std::vector<char> cwd(4096);
    // getcwd fails when the path does not fit or the folder was removed; "/" then keeps the result
    // absolute.
    if (::getcwd(cwd.data(), cwd.size())) return cwd.data();
    return "/";
}

std::string DefaultPersistentDataPath(const EnvLookup& env) {
    return JoinPath(XdgFolder(env, "XDG_DATA_HOME", ".local/share"), kApplicationFolderName);
}

std::string DefaultTemporaryCachePath(const EnvLookup& env) {
    return JoinPath(XdgFolder(env, "XDG_CACHE_HOME", ".cache"), kApplicationFolderName);
}

bool EnsureDirectory(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    // Each prefix ending before a '/' (and the whole path) is made in turn, like mkdir -p.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        // For "/a/b" the search starts after the root slash, so the prefixes are "/a" and, once
        // `end` is npos, the whole "/a/b".
        const std::string prefix = path.substr(0, end);
        // EEXIST is expected for parents already there; they keep their own permissions.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = prefix + ": " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) break;
    }
    struct stat info {};
    // mkdir reports EEXIST for a plain file as well, so only this check proves that the path is a
    // folder. stat follows links, so a link to a folder passes.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (error) *error = path + ": exists and is not a folder";
        return false;
    }
    return true;
}

int ProcessorCount() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

int ProcessorFrequencyMHz() {
    const std::string khz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long long value = 0;
    if (!khz.empty() && std::from_chars(khz.data(), khz.data() + khz.size(), value).ec == std::errc() &&
        value > 0) {
        // The file counts in kHz: 3400000 becomes 3400.
        return static_cast<int>(value / 1000);
    }
    // Virtual machines rarely expose cpufreq; the kernel's own reading is the next best.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("cpu MHz")) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        // from_chars does not skip leading blanks, so the space after the colon has to go first.
        const std::string number = Trim(line.substr(colon + 1));
        double mhz = 0.0;
        // The upper bound comes before the cast because converting an out-of-range double to int
        // is undefined. A reading of 2893.702 plus 0.5 is cut to 2894.
        if (std::from_chars(number.data(), number.data() + number.size(), mhz).ec == std::errc() &&
            mhz > 0.0 && mhz < std::numeric_limits<int>::max()) {
            return static_cast<int>(mhz + 0.5);
        }
        break;
    }
    return 0;
}

int SystemMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so that a 32-bit long cannot overflow: 4194304 pages of 4096
    // bytes give 16384 MiB.
    const long long mib = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return mib > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(mib);
}

std::string OperatingSystemDescription() {
    utsname names{};
    if (::uname(&names) != 0) return "Linux";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::string DeviceModel() {
    const std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // The product decides: a vendor without a product still yields "PC".
    if (product.empty()) return "PC";
    return vendor.empty() ? product : vendor + " " + product;
}

std::string DeviceName() {
    utsname names{};
    if (::uname(&names) != 0) return {};
    return names.nodename;
}

}  // namespace engine
