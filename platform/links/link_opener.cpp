/*
 * Checks a link against a small grammar, then either logs it or passes it to a process starter.
 * Open calls Check first and goes on only when the reason comes back empty; the helpers share that
 * convention of an empty string for success. The launching flag and the replaceable starter sit in
 * one mutex-guarded state, which Open copies before acting on it.
 */
#include "platform/links/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include "engine/log/log.h"

extern char** environ;

namespace {

struct OpenerState {
  std::mutex mutex;
  bool launching = false;
  LinkOpener::ProcessStarter starter;
};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
OpenerState& State() {
  static OpenerState state;
  return state;
}

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kMarket = "market://details?id=";
constexpr std::string_view kSpecial = ";'\"`$\\|<>(){}[]^*";

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

bool IsPackageChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Every character visible ASCII and none that a command line treats specially.
std::string CheckCharacters(std::string_view link) {
  for (char c : link) {
    // Plain char may be signed: without the cast, a byte such as 0xC3 could turn negative and be
    // reported as a control character.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "it contains a control character";
    if (u == ' ') return "it contains a space";
    if (u > 0x7e) return "it contains a character outside ASCII";
    if (kSpecial.find(c) != std::string_view::npos)
      return std::string("it contains the character '") + c + "'";
  }
  return "";
}

// Takes what follows the scheme. "host:8443/a?b" splits into authority "host:8443", then host
// "host" and port "8443"; with no delimiter the whole rest is the authority.
std::string CheckHttps(std::string_view rest) {
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view host = authority.substr(0, authority.find(':'));
  if (host.empty()) return "it names no host";
  // An @ is neither a host character nor a digit, so user information in front of the host is
  // refused here or by the port check.
  for (char c : host)
    if (!IsHostChar(c)) return "its host is not a plain host name";
  if (host.front() == '-' || host.front() == '.') return "its host is not a plain host name";
  // A host shorter than the authority means a colon was found; the + 1 skips it, and a colon with
  // nothing after it leaves an empty port, which is refused.
  if (host.size() < authority.size()) {
    std::string_view port = authority.substr(host.size() + 1);
    if (port.empty() || port.size() > 5) return "its port is not a number";
    for (char c : port)
      if (c < '0' || c > '9') return "its port is not a number";
  }
  return "";
}

// Only the part before the first & must be a package name; further parameters have passed just the
// character check.
std::string CheckMarket(std::string_view rest) {
  std::string_view package = rest.substr(0, rest.find('&'));
  if (package.empty()) return "it names no package";
  for (char c : package)
    if (!IsPackageChar(c)) return "its package is not a package name";
  return "";
}

bool SpawnDirect(const std::vector<std::string>& argv) {
#if defined(__EMSCRIPTEN__)
  // A browser build has no processes; the page opens links itself.
  (void)argv;
  return false;
#else
  std::vector<char*> args;
  // posix_spawnp wants non-const pointers but does not change the strings. They still belong to
  // argv, which must outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Reaped off the main thread: xdg-open may wait for the browser to start.
  std::thread([pid] {
    int status = 0;
    // Without this wait the finished child would remain a zombie. The pid is captured by value
    // because the detached thread outlives this function.
    waitpid(pid, &status, 0);
  }).detach();
  // True means only that the process started; its exit status is discarded.
  return true;
#endif
}

}  // namespace

std::string LinkOpener::Check(std::string_view link) {
  if (link.empty()) return "it is empty";
  if (link.size() > MaxLength)
    return "it is " + std::to_string(link.size()) + " characters long (at most " +
           std::to_string(MaxLength) + ")";
  const bool https = link.starts_with(kHttps);
  if (!https && !link.starts_with(kMarket))
    return "only https:// and market://details?id= links are opened";
  // This covers the whole link, which is why the two checks below need not look at path, query or
  // fragment.
  if (std::string reason = CheckCharacters(link); !reason.empty()) return reason;
  return https ? CheckHttps(link.substr(kHttps.size())) : CheckMarket(link.substr(kMarket.size()));
}

bool LinkOpener::Open(std::string_view link) {
  if (std::string reason = Check(link); !reason.empty()) {
    // The link itself is not echoed: it may hold anything, control characters included.
    Debug::LogWarning("links: refused a link of " + std::to_string(link.size()) +
                      " characters: " + reason);
    return false;
  }
  OpenerState& s = State();
  bool launching;
  ProcessStarter starter;
  {
    // Copying lets the starter run without the lock; one that called a setter while it was held
    // would deadlock on this non-recursive mutex.
    std::lock_guard lock(s.mutex);
    launching = s.launching;
    starter = s.starter;
  }
  if (!launching) {
    Debug::Log("links: would open " + std::string(link));
    // With launching off an accepted link still counts as opened, so callers see false only for a
    // refusal.
    return true;
  }
  Debug::Log("links: opening " + std::string(link));
  std::vector<std::string> argv{"xdg-open", std::string(link)};
  bool started = starter ? starter(argv) : SpawnDirect(argv);
  if (!started) Debug::LogWarning("links: xdg-open could not open " + std::string(link));
  return started;
}

void LinkOpener::SetLaunching(bool launching) {
  std::lock_guard lock(State().mutex);
  State().launching = launching;
}

bool LinkOpener::Launching() {
  std::lock_guard lock(State().mutex);
  return State().launching;
}

void LinkOpener::SetProcessStarter(ProcessStarter starter) {
  std::lock_guard lock(State().mutex);
  State().starter = std::move(starter);
}
