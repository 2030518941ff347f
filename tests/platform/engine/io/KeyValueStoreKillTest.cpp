// A writer process is killed at arbitrary moments while it sets, overwrites and deletes
// values; after each kill the database must be intact and hold every write that had
// returned. The writer acknowledges each finished operation through a pipe; the kill lands
// after a chosen number of acknowledgements plus a short random pause, so the checks never
// depend on timing: at most the one operation after the last acknowledgement may or may not
// have been committed, and the test accepts exactly those two states.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "platform/engine/io/KeyValueStore.h"
#include "tests/platform/engine/io/IoTestSupport.h"

using engine::KeyValueStore;

namespace {

constexpr int kKeys = 40;
constexpr int kRounds = 30;
constexpr std::uint32_t kMaxAcksBeforeKill = 300;
constexpr int kMaxPauseMicroseconds = 400;

using Value = std::variant<int, float, std::string>;
using State = std::map<int, Value>;  // key index -> value

std::string KeyName(int index) {
    switch (index % 4) {
        case 0:
            return "key" + std::to_string(index);
        case 1:
            return "it's \"" + std::to_string(index) + "\"";
        case 2:
            return "ключ-" + std::to_string(index);
        default:
            return "'; DELETE FROM settings; --" + std::to_string(index);
    }
}

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

struct Op {
    enum Kind { kSetInt, kSetFloat, kSetString, kDelete, kDeleteAll } kind;
    int key = 0;
    Value value;
};

// The writer's operation number `index` of round `round`: the same in both processes.
Op MakeOp(std::uint32_t round, std::uint32_t index) {
    std::uint64_t h = Mix((std::uint64_t{round} << 32) | index);
    Op op{Op::kSetInt, static_cast<int>(h % kKeys), 0};
    std::uint64_t pick = (h >> 8) % 1000;
    auto number = static_cast<int>(h >> 32);
    if (pick < 300) {
        op.value = number;
    } else if (pick < 550) {
        op.kind = Op::kSetFloat;
        op.value = static_cast<float>(number % 100000) / 64.f;
    } else if (pick < 850) {
        op.kind = Op::kSetString;
        // Now and then a value longer than a database page.
        std::size_t length = (h >> 20) % 16 == 0 ? 6000 : (h >> 24) % 64;
        op.value = std::string(length, static_cast<char>('a' + (h >> 40) % 26)) + std::to_string(index);
    } else if (pick < 998) {
        op.kind = Op::kDelete;
    } else {
        op.kind = Op::kDeleteAll;
    }
    return op;
}

void Apply(const Op& op, State& state) {
    switch (op.kind) {
        case Op::kDelete:
            state.erase(op.key);
            break;
        case Op::kDeleteAll:
            state.clear();
            break;
        default:
            state[op.key] = op.value;
            break;
    }
}

void Apply(const Op& op, KeyValueStore& store) {
    const std::string key = KeyName(op.key);
    switch (op.kind) {
        case Op::kSetInt:
            store.SetInt(key, std::get<int>(op.value));
            break;
        case Op::kSetFloat:
            store.SetFloat(key, std::get<float>(op.value));
            break;
        case Op::kSetString:
            store.SetString(key, std::get<std::string>(op.value));
            break;
        case Op::kDelete:
            store.DeleteKey(key);
            break;
        case Op::kDeleteAll:
            store.DeleteAll();
            break;
    }
}

// What the store holds, read without knowing the types: a getter that returns the same for
// two different defaults found a value of its type.
State Read(const KeyValueStore& store) {
    State state;
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = KeyName(i);
        if (!store.HasKey(key)) continue;
        if (store.GetInt(key, 1) == store.GetInt(key, 2)) {
            state[i] = store.GetInt(key);
        } else if (store.GetFloat(key, 1.f) == store.GetFloat(key, 2.f)) {
            state[i] = store.GetFloat(key);
        } else {
            state[i] = store.GetString(key);
        }
    }
    return state;
}

// Runs in the forked child until it is killed; never returns.
[[noreturn]] void RunWriter(const std::filesystem::path& file, std::uint32_t round, int ackFd) {
    KeyValueStore store(file);
    if (!store.IsPersistent()) ::_exit(2);
    for (std::uint32_t index = 0; index < 1'000'000; ++index) {
        Apply(MakeOp(round, index), store);
        while (::write(ackFd, &index, sizeof index) < 0) {
            if (errno != EINTR) ::_exit(3);
        }
    }
    ::_exit(4);
}

// Reads one acknowledgement; false at end of stream.
bool ReadAck(int fd, std::uint32_t& ack) {
    auto* bytes = reinterpret_cast<char*>(&ack);
    std::size_t got = 0;
    while (got < sizeof ack) {
        ssize_t n = ::read(fd, bytes + got, sizeof ack - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Created when the writer was killed before it made the file: an empty database is intact.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

TEST(KeyValueStoreKill, EveryReturnedWriteSurvivesSigkill) {
    iotest::ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "settings.db";
    std::mt19937 random(20240611);  // fixed: the same kill points are asked for on every run
    State state;                    // verified contents after the previous round
    int roundsWithUnacknowledgedCommit = 0;

    for (std::uint32_t round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Round 0 kills the writer at once, possibly while it creates the database.
        const std::uint32_t acksBeforeKill = round == 0 ? 0 : random() % kMaxAcksBeforeKill;
        const int pause = static_cast<int>(random() % kMaxPauseMicroseconds);

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(file, round, fds[1]);
        }
        ::close(fds[1]);

        std::optional<std::uint32_t> last;
        std::uint32_t ack = 0;
        bool open = true;
        for (std::uint32_t n = 0; n < acksBeforeKill && (open = ReadAck(fds[0], ack)); ++n)
            last = ack;
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(open && WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        while (ReadAck(fds[0], ack))
            last = ack;
        ::close(fds[0]);

        ASSERT_EQ(IntegrityCheck(file), "ok");

        State acknowledged = state;
        const std::uint32_t next = last ? *last + 1 : 0;
        for (std::uint32_t i = 0; i < next; ++i)
            Apply(MakeOp(round, i), acknowledged);
        State withNext = acknowledged;
        Apply(MakeOp(round, next), withNext);

        KeyValueStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        State found = Read(store);
        if (found != acknowledged) {
            ASSERT_EQ(found, withNext) << "lost or invented values after op " << next;
            ++roundsWithUnacknowledgedCommit;
        }
        state = found;
    }
    RecordProperty("rounds_with_unacknowledged_commit", roundsWithUnacknowledgedCommit);
}

}  // namespace
