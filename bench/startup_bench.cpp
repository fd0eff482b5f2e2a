// Start-up to the main menu with the intro skipped by a key, against a bare Qt main window
// shown, each as a whole process started from nothing: scripts/startup_bench.sh prints the
// ratio of the two.
#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/options_file.h"
#include "app/program.h"
#include "support/recording_services.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

// One start in this process, then the process ends: "bare" shows a plain main window,
// "startup" runs the program's start-up to the main menu with the intro skipped by a key.
int StartOnce(const std::string& mode, int argc, char** argv) {
    QApplication application(argc, argv);
    if (mode == "bare") {
        QMainWindow window;
        window.show();
        QApplication::processEvents();
        return 0;
    }
    const fs::path data = fs::temp_directory_path() / "vellumar-startup-bench";
    vellumar::test::RecordingServices services;
    vellumar::Program program;
    vellumar::MainWindow window(program);
    vellumar::Game game(services, program.Options);
    window.SetGame(&game);
    vellumar::StartupHost host;
    host.ProgramFolder = VELLUMAR_PROGRAM_DIR;
    host.Store.Read = [&] { return std::optional<std::string>(data.string()); };
    host.Store.Write = [](const std::string&) {};
    host.Store.Forget = [] {};
    unsigned long presses = 0;
    host.KeyPresses = [&] { return ++presses; }; // a key is pressed at once
    vellumar::DesktopProgram desktop(program, window, services, game, host);
    if (!desktop.Start({"vellumar"})) return 1;
    QApplication::processEvents();
    return 0;
}

// Wall time of a whole process that starts once: loading, Qt's own start and ours.
void RunChild(benchmark::State& state, const char* mode) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        char self[] = "/proc/self/exe";
        char child[] = "--child";
        std::string modeText = mode;
        char* arguments[] = {self, child, modeText.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_BareWindow(benchmark::State& state) {
    RunChild(state, "bare");
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartupToMainMenu(benchmark::State& state) {
    RunChild(state, "startup");
}
BENCHMARK(BM_StartupToMainMenu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child") return StartOnce(argv[2], argc, argv);
    const fs::path data = fs::temp_directory_path() / "vellumar-startup-bench";
    fs::create_directories(data);
    vellumar::SaveOptionsFile(vellumar::GameOptions{}, data);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(data);
    return 0;
}
