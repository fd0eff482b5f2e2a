/*
 * Runs a private speech daemon for a test, or makes sure that none can be reached. Start builds
 * folders and configuration under a temporary root, spawns the daemon, waits until the socket
 * accepts, and only then sets SPEECHD_ADDRESS. Stop ends and reaps the process; the destructor
 * calls it before it clears the variable and removes the folder. NoSpeechServer uses the same
 * variable for a path without a socket. As the variable belongs to the whole process, two of these
 * objects must not live at the same time. Two sanitizer hooks close the code.
 */
#include "speech_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "support/wait_until.h"

extern char** environ;

namespace vellumar::test {

namespace {

constexpr const char* kDaemon = "/usr/bin/speech-dispatcher";

// Gives an empty path on failure, which Start and the destructors test for before they touch the
// folder.
std::filesystem::path MakeTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Tries a real connection: the socket file appears at bind, but connecting succeeds only once the
// daemon listens.
bool SocketAccepts(const std::filesystem::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return accepted;
}

} // namespace

SpeechServer::SpeechServer() : root_(MakeTempFolder("vellumar-speechd-")) {
    socket_ = root_ / "run" / "speechd.sock";
}

SpeechServer::~SpeechServer() {
    // The daemon must be gone before its folder is removed, or it could still write there.
    Stop();
    unsetenv("SPEECHD_ADDRESS");
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

bool SpeechServer::Start(std::string& error) {
    if (root_.empty()) {
        error = "cannot make a temporary folder";
        return false;
    }
    if (access(kDaemon, X_OK) != 0) {
        error = std::string(kDaemon) + " is not installed (scripts/setup.sh installs it)";
        return false;
    }
    for (const char* folder : {"home", "run", "conf", "log"})
        std::filesystem::create_directories(root_ / folder);
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    // The dummy module only reports that it spoke; libao's null driver stands in for a
    // sound device the test machine does not have.
    std::ofstream(root_ / "conf" / "speechd.conf") << "LogLevel 3\n"
                                                      "AddModule \"dummy\" \"sd_dummy\" \"\"\n"
                                                      "DefaultModule dummy\n"
                                                      "AudioOutputMethod \"libao\"\n";
    std::ofstream(root_ / "home" / ".libao") << "default_driver=null\n";

    const std::string home = "HOME=" + (root_ / "home").string();
    const std::string runtime = "XDG_RUNTIME_DIR=" + (root_ / "run").string();
    const std::string config = "XDG_CONFIG_HOME=" + (root_ / "home").string();
    // This is the child's whole environment, so the user's own settings do not reach the daemon
    // through it.
    std::vector<std::string> environment = {home, runtime, config, "PATH=/usr/bin:/bin"};
    // These pointers lead into the strings of environment, which must stay unchanged until
    // posix_spawn; a null pointer ends the list. The same holds for argv and args.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // --run-single keeps the daemon in the spawned process, so pid_ is the one to wait for and
    // signal. Timeout 0 keeps it from leaving while no client is connected.
    std::vector<std::string> args = {kDaemon,
                                     "--run-single",
                                     "--timeout",
                                     "0",
                                     "--communication-method",
                                     "unix_socket",
                                     "--socket-path",
                                     socket_.string(),
                                     "--config-dir",
                                     (root_ / "conf").string(),
                                     "--pid-file",
                                     (root_ / "run" / "speechd.pid").string(),
                                     "--log-dir",
                                     (root_ / "log").string()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The daemon's own messages go to a file beside its log, not into the test's output.
    const std::string output = (root_ / "log" / "daemon.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so stderr follows stdout into the file; the other way round it
    // would still reach the test's output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&pid_, kDaemon, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error = "cannot start " + std::string(kDaemon);
        return false;
    }
    bool ended = false;
    const ::testing::AssertionResult listening = WaitUntil(
        [&] {
            int status = 0;
            // With WNOHANG waitpid returns 0 while the daemon runs and its pid once it has ended,
            // so a daemon that dies at start-up ends the wait early.
            ended = waitpid(pid_, &status, WNOHANG) == pid_;
            return ended || SocketAccepts(socket_);
        },
        kWaitLimit, "speech-dispatcher to open its socket");
    if (ended) {
        // waitpid has already reaped the process, so its pid may be reused and Stop must not
        // signal it.
        pid_ = -1;
        error = "speech-dispatcher ended at start-up; see its log in " + root_.string();
        return false;
    }
    if (!listening) {
        Stop();
        error = listening.message();
        return false;
    }
    setenv("SPEECHD_ADDRESS", Address().c_str(), 1);
    return true;
}

void SpeechServer::Stop() {
    // Makes a second Stop do nothing, and keeps kill from being called with -1, which would signal
    // every process it is allowed to.
    if (pid_ <= 0) return;
    // The daemon can hang on its way out waiting for a module that already ended: it gets
    // two seconds, then it is killed.
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

NoSpeechServer::NoSpeechServer() : root_(MakeTempFolder("vellumar-nospeechd-")) {
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + (root_ / "nobody.sock").string()).c_str(), 1);
}

NoSpeechServer::~NoSpeechServer() {
    unsetenv("SPEECHD_ADDRESS");
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

} // namespace vellumar::test

// libspeechd leaks a short copy of its reason when it cannot reach a server (a library
// fault, not ours); the leak checker of sanitizer builds is told to pass over it. Its
// allocations come through glib, which has no frame pointers: the full unwind is needed to
// see spd_open2 on the stack.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its C name, hence the extern "C" outside the namespace. The
    // pattern is matched against the functions on a leak's stack.
    return "leak:spd_open2\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
