// Start-up of the executable: a headless run of one frame against `--help`
// of the same binary, each run as a fresh process, in turn, in one run. The
// counter ratio is the one-frame run's wall time over `--help`'s (what the
// dynamic loader, the SDK's start and the scene load add to parsing the
// command line).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

/// Runs the executable with args, its output thrown away; the wall time in
/// nanoseconds, or a negative value when it failed.
double TimedRun(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string exe = FISHFLING_EXE;
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ok = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
                  waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return ok ? std::chrono::duration<double, std::nano>(end - start).count() : -1;
}

void BM_OneHeadlessFrameAgainstHelp(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path data =
      fs::temp_directory_path() / ("fishfling-startup-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::vector<std::string> help{"--help"};
  const std::vector<std::string> frame{"--headless", "--seconds", "0.01", "--data-dir",
                                       data.string()};
  // The first run makes the data directory's stores.
  if (TimedRun(frame) < 0) {
    state.SkipWithError("the one-frame run failed");
    return;
  }
  double helpNs = 0, frameNs = 0;
  for (auto _ : state) {
    const double h = TimedRun(help);
    const double f = TimedRun(frame);
    if (h < 0 || f < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    helpNs += h;
    frameNs += f;
  }
  fs::remove_all(data);
  const double n = static_cast<double>(state.iterations());
  state.counters["help_ms"] = helpNs / n / 1e6;
  state.counters["frame_ms"] = frameNs / n / 1e6;
  state.counters["ratio"] = helpNs > 0 ? frameNs / helpNs : 0;
}
BENCHMARK(BM_OneHeadlessFrameAgainstHelp)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
