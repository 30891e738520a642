// fishfling: the game, its report and its tools.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "app/game_run.h"
#include "app/options.h"
#include "app/report/report.h"
#include "app/sdk_test_run.h"
#include "app/stop_signals.h"
#include "app/validate.h"
#include "app/window_module_loader.h"
#include "engine/store/store_write_queue.h"
#include "sdk/bootstrap/solvany.h"

namespace {

// The exit code of a run that went well but whose stores closed with writes
// they could not save (see --help).
constexpr int kLostWritesExitCode = 3;

int RunCommand(const AppOptions& options) {
  switch (options.command) {
    case AppCommand::Report: {
      ReportOptions report;
      report.dataDir = options.dataDir;
      report.pngFile = options.reportPng;
      report.htmlFile = options.reportHtml;
      // The chart is drawn by the window module, loaded only for it.
      report.writeChart = [](const std::map<int, StageCounts>& funnel,
                             const std::filesystem::path& path, std::string& error) {
        const WindowModuleApi* drawing = LoadWindowModule(error);
        return drawing && drawing->writeFunnelChart(funnel, path, error);
      };
      return RunReport(report);
    }
    case AppCommand::Validate:
      return RunValidate(options);
    case AppCommand::SdkTest:
      return RunSdkTest(options);
    case AppCommand::Play:
      return RunGame(options);
  }
  return 0;
}

// A run whose writes were lost does not end as a success: one line says so.
int WithLostWritesReported(int code) {
  const std::size_t lost = LostStoreWrites();
  if (lost == 0) return code;
  std::fflush(stdout);
  std::fprintf(stderr,
               "fishfling: %zu store writes could not be saved (their files stayed locked or "
               "unwritable, see above); this run's data is incomplete\n",
               lost);
  return code == 0 ? kLostWritesExitCode : code;
}

// A write past the file size limit (ulimit -f) fails as a full disk's does,
// which the stores and the files we write report in a line of their own;
// by default the kernel would end the process on the spot.
void FailWritesPastTheFileSizeLimit() {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Progress lines and log lines (stderr) keep their order in a pipe or file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  FailWritesPastTheFileSizeLimit();
  ParsedOptions parsed = ParseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  if (!Brindlo::Solvany::StartupRegistered()) return 1;
  // The report is over in a moment; the other commands play until stopped.
  if (parsed.options->command != AppCommand::Report) CatchStopSignals();
  int code = RunCommand(*parsed.options);
  if (StopSignal() != 0) code = ReportStopSignal();
  return WithLostWritesReported(code);
}
