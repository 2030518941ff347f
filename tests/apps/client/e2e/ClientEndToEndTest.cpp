// End to end: the client program, headless, as a player or a script runs it. The binary comes from
// the CLIENT environment variable (set by CTest); each run keeps its settings in a folder of its own.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

using ClientProcess = testsupport::ChildProcess;

class ClientEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* binary = std::getenv("CLIENT");
        ASSERT_NE(binary, nullptr) << "CLIENT names the client binary";
        binary_ = binary;
        data_ = std::filesystem::temp_directory_path() / ("client-e2e-" + std::to_string(getpid()));
        std::filesystem::create_directories(data_);
    }
    void TearDown() override { std::filesystem::remove_all(data_); }

    std::vector<std::string> Args(std::vector<std::string> args) const {
        args.insert(args.end(), {"--headless", "--data", data_.string(), "--nickname", "Ann"});
        return args;
    }

    std::string binary_;
    std::filesystem::path data_;
};

// Every headless way of running, stopped by either signal once it has started: one line says so,
// the status is 0, and the settings store was closed (its write-ahead log folded into the file).
TEST_F(ClientEndToEndTest, SignalsEndEveryHeadlessRunCleanly) {
    const char* kStarted = "client: player 'Ann' starting in";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* signalAfter;  // the line the signal waits for
        int signal;
        const char* stopLine;
    } cases[] = {
        {"frames", {"--frames", "10000000"}, kStarted, SIGTERM, "client: stopped by SIGTERM"},
        {"frames", {"--frames", "10000000"}, kStarted, SIGINT, "client: stopped by SIGINT"},
        {"map",
         {"--scene", "Desert", "--frames", "10000000"},
         kStarted,
         SIGTERM,
         "client: stopped by SIGTERM"},
        {"autopilot match", {}, kStarted, SIGTERM, "client: stopped by SIGTERM"},
        {"autopilot match", {}, kStarted, SIGINT, "client: stopped by SIGINT"},
        {"autopilot match playing",
         {},
         "autopilot: the match on Desert has started",
         SIGTERM,
         "client: stopped by SIGTERM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.stopLine);
        ClientProcess client(binary_, Args(c.args));
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(client.WaitForOutput(c.signalAfter, 90000)) << client.Output();
        client.Signal(c.signal);
        EXPECT_EQ(client.WaitForExit(60000), 0) << client.Output();
        const std::string& out = client.Output();
        EXPECT_NE(out.find(std::string(c.stopLine) + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("client: stopped by", out.find(c.stopLine) + 1), std::string::npos)
            << "one stop line: " << out;
        // Stopped while playing, the scoreboard so far is still printed.
        if (std::string(c.signalAfter) != kStarted) {
            EXPECT_NE(out.find("Kills"), std::string::npos) << out;
        }
        EXPECT_TRUE(std::filesystem::exists(data_ / "settings.db"));
        EXPECT_FALSE(std::filesystem::exists(data_ / "settings.db-wal"))
            << "the settings store was not closed";
    }
}

// The headless match keeps to the clock, so both players stay within what the room server lets a
// client send: after some seconds of play both are still in the match and on the scoreboard.
TEST_F(ClientEndToEndTest, TheHeadlessMatchKeepsBothPlayersInTheRoom) {
    ClientProcess client(binary_, Args({}));
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.WaitForOutput("autopilot: the match on Desert has started", 90000)) << client.Output();
    EXPECT_EQ(client.WaitForExit(4000), -1) << "the match ended at once: " << client.Output();
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(60000), 0) << client.Output();
    const std::string& out = client.Output();
    const std::size_t board = out.find("Kills");
    ASSERT_NE(board, std::string::npos) << out;
    EXPECT_NE(out.find("Ann", board), std::string::npos) << out;
    EXPECT_NE(out.find("Autopilot B", board), std::string::npos) << out;
    EXPECT_EQ(out.find("Connection lost"), std::string::npos) << out;
}

// The autopilot match on a given server that does not answer says so and how to start one.
TEST_F(ClientEndToEndTest, AnUnreachableServerIsNamedWithTheWayToStartOne) {
    // A bound socket that never answers: nothing else can take the port while the client tries it.
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    ClientProcess client(binary_, Args({"--server", server}));
    ASSERT_TRUE(client.Started());
    EXPECT_EQ(client.WaitForExit(60000), 1) << client.Output();
    const std::string& out = client.Output();
    EXPECT_NE(out.find("client: cannot reach the room server at " + server +
                       " (no answer after 5 s): is it running? start one with ./scripts/server"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("embedded room server"), std::string::npos) << out;
    close(silent);
}

}  // namespace
