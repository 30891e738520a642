/*
 * Starts the game with posix_spawn, waits for it and returns its exit code and both output streams
 * as strings. A caller first empties a folder with FreshRunDir, since the output files are created
 * inside it, then builds arguments with HeadlessArgs and passes both to a run function. A plain
 * run sends both streams to files and reads them after the exit; the signalled run takes stdout
 * through a pipe so that it can react while the child is still going. Both prepare the environment
 * the same way. The log helpers then work on the captured text by whole lines.
 */
#include "tests/app/e2e/fishfling_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Variables through which a developer's own credentials could reach the child.
bool Withheld(const std::string& entry) {
  // The "=" belongs to each prefix, so only the exact name is withheld; a variable whose name
  // merely starts the same way passes.
  for (const char* name : {"SOLVANY_MAX_KEY=", "SOLVANY_SINGULAR_API_KEY=",
                           "SOLVANY_SINGULAR_SECRET_KEY=", "FISHFLING_KEYS_FILE="})
    if (entry.rfind(name, 0) == 0) return true;
  return false;
}

// The filter applies to inherited entries only, so a test can still hand over its own values under
// the withheld names.
std::vector<std::string> ChildEnvironment(const EnvironmentVariables& env) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e)
    if (!Withheld(*e)) entries.emplace_back(*e);
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

// Builds the null-terminated array that posix_spawn expects. The pointers refer into strings,
// which must therefore outlive the result and stay unchanged while it is used.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Whatever an earlier run left under this name is deleted, so tests that may run side by side need
// different names.
fs::path FreshRunDir(const std::string& name) {
  fs::path dir = fs::path(FISHFLING_BINARY_DIR) / "e2e" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path DataDir(const fs::path& runDir) {
  return runDir / "data";
}

std::vector<std::string> HeadlessArgs(const fs::path& runDir,
                                      const std::vector<std::string>& more) {
  std::vector<std::string> args = {"--headless", "--seed", "1", "--data-dir",
                                   DataDir(runDir).string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

FishflingRun RunFishfling(const fs::path& runDir, const std::vector<std::string>& args,
                          const EnvironmentVariables& env) {
  return RunFishflingAt(FISHFLING_EXE, runDir, args, env);
}

FishflingRun RunFishflingAt(const fs::path& exe, const fs::path& runDir,
                            const std::vector<std::string>& args, const EnvironmentVariables& env) {
  const fs::path outFile = runDir / "stdout.txt";
  const fs::path errFile = runDir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With /dev/null as stdin the child reads end of file at once instead of waiting for a terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<std::string> argv = {exe.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = ChildEnvironment(env);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);

  FishflingRun run;
  pid_t pid = 0;
  int spawned =
      posix_spawn(&pid, exe.c_str(), &actions, nullptr, argvPointers.data(), envpPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, not -1. There is no child to wait for here, so
  // exitCode stays -1 and err carries the reason into the test's failure message.
  if (spawned != 0) {
    run.err = "cannot start " + exe.string();
    return run;
  }
  int status = 0;
  // A signal that reaches this process can interrupt the wait, in which case it is simply
  // repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The status holds an exit code only after a normal exit: exit(3) gives 3, while death by a
  // signal gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(outFile);
  run.err = ReadFile(errFile);
  return run;
}

FishflingRun RunFishflingSignalled(const fs::path& runDir, const std::vector<std::string>& args,
                                   const std::string& sendAfter, int signal) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const fs::path errFile = runDir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate has to be made before the originals are closed. Afterwards the child's stdout is
  // its only hold on the pipe.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv = {FISHFLING_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = ChildEnvironment({});
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, FISHFLING_EXE, &actions, nullptr, argvPointers.data(), envpPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before reading starts, or read would never report
  // end of file and the loop below would not finish.
  close(pipeEnds[1]);
  FishflingRun run;
  if (spawned != 0) {
    close(pipeEnds[0]);
    return run;
  }
  bool sent = false;
  std::string pending;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    run.out.append(buffer, static_cast<std::size_t>(n));
    pending.append(buffer, static_cast<std::size_t>(n));
    // A read can end in the middle of a line, so pending keeps the rest until its newline comes.
    // If sendAfter is "ready" and the reads bring "rea" and then "dy\n", nothing is sent after the
    // first and the signal goes out after the second.
    for (std::size_t end; !sent && (end = pending.find('\n')) != std::string::npos;) {
      // A failed kill leaves sent false, so the next matching line tries again. The child has not
      // been waited for yet, so pid still refers to it even if it has just ended.
      if (pending.rfind(sendAfter, 0) == 0) sent = kill(pid, signal) == 0;
      pending.erase(0, end + 1);
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFile(errFile);
  return run;
}

std::vector<std::string> SdkLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[SOLVANY]", 0) == 0) lines.push_back(line);
  return lines;
}

// getline strips the newline, so line must be given without one; a last line that lacks its
// newline still counts.
int CountLines(const std::string& log, const std::string& line) {
  int count = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) count += l == line;
  return count;
}

// A file that cannot be opened reads as empty input, on which parse throws.
nlohmann::json ReadAsset(const std::string& relativePath) {
  std::ifstream in(fs::path(FISHFLING_ASSET_DIR) / relativePath);
  return nlohmann::json::parse(in);
}
