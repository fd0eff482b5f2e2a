// The real vellumar-server, started for a test on 127.0.0.1 on a free port with a fresh
// data folder, and stopped when the test ends.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/wait_until.h"

extern char** environ;

namespace vellumar::test {

// The arguments of the server most tests want: quick password hashes, and limits wide
// enough that many test clients from 127.0.0.1 are not taken for one abusive address.
inline const std::vector<std::string> kTestServerArguments = {
    "--test-hashes", "--connections-per-address", "100000", "--accounts-per-address", "100000"};

class ServerProcess {
  public:
    ServerProcess() : ServerProcess(kTestServerArguments) {}
    // The server with `arguments` after the port, address and data folder.
    explicit ServerProcess(const std::vector<std::string>& arguments) : arguments_(arguments) {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("vellumar-server-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        Start("0");
    }
    ~ServerProcess() {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::filesystem::path Folder() const { return folder_; }
    std::filesystem::path Data() const { return folder_ / "data"; }
    std::filesystem::path Certificate() const { return Data() / "server.crt"; }
    // Whether the server still runs.
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }
    // Asks the server to stop; one that has not stopped within the wait limit fails the test
    // and is killed.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        const ::testing::AssertionResult ended =
            WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, kWaitLimit,
                      "the server to stop");
        if (!ended) {
            ADD_FAILURE() << ended.message();
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    // Stops the server and starts it again on the same port with the same data, as its
    // operator restarts it.
    void Restart() {
        Stop();
        StartAgain();
    }
    // Holds the server where it is: what reaches it meanwhile waits unread.
    void Freeze() {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    // Ends the server at once, as a crash would (a frozen one too): what it had not read yet
    // is lost.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Starts the stopped server again on its port with its data.
    void StartAgain() { Start(std::to_string(port_)); }

  private:
    void Start(const std::string& port) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string data = Data().string();
        std::vector<const char*> argv = {VELLUMAR_SERVER_PATH, "--port", port.c_str(), "--address",
                                         "127.0.0.1",          "--data", data.c_str()};
        for (const std::string& argument : arguments_)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VELLUMAR_SERVER_PATH, &actions, nullptr,
                        const_cast<char**>(argv.data()), environ) != 0) {
            throw std::runtime_error("cannot start vellumar-server");
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line names the port: "vellumar-server listening on 127.0.0.1:PORT".
        const std::string line = FirstLine(out[0]);
        close(out[0]);
        const auto colon = line.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error("server did not start: " + line);
        port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }

    // The server's first line on `fd`, as far as it came within the wait limit (a server
    // that hangs before listening fails the test instead of holding it).
    static std::string FirstLine(int fd) {
        std::string line;
        char c = 0;
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        pollfd ready{fd, POLLIN, 0};
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&ready, 1, static_cast<int>(kWaitStep.count())) == 0) continue;
            if (read(fd, &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        return line;
    }

    std::vector<std::string> arguments_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

} // namespace vellumar::test
