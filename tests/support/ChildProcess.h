#pragma once
// A program of the project run as a child process for end-to-end tests: its standard output and
// error are merged into one pipe and read without blocking.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess(const std::string& binary, const std::vector<std::string>& args) {
        int pipes[2];
        if (pipe(pipes) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipes[1], 1);
            dup2(pipes[1], 2);
            close(pipes[0]);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(pipes[1]);
        fd_ = pipes[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Everything the program has printed so far.
    const std::string& Output() {
        char buffer[4096];
        ssize_t n;
        while (fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<std::size_t>(n));
        return output_;
    }

    // Whether `text` was printed within `ms`; false at once when the program ends without it.
    bool WaitForOutput(const std::string& text, int ms) {
        for (int t = 0; t < ms; t += 10) {
            if (Output().find(text) != std::string::npos) return true;
            if (Exited()) return Output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void Signal(int signal) const { kill(pid_, signal); }

    // The exit status (128 + the signal when killed by one), or -1 when it did not exit within `ms`.
    int WaitForExit(int ms) {
        for (int t = 0; t < ms && !Exited(); t += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Output();
        return exited_ ? status_ : -1;
    }

    bool Started() const { return pid_ > 0 && fd_ >= 0; }

private:
    bool Exited() {
        if (exited_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    int status_ = -1;
    std::string output_;
};

}  // namespace testsupport
