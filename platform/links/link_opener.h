#pragma once
// The platform's link opener: opens store pages and web pages in the
// desktop's browser or store app. Only two kinds of link are opened, each
// checked whole before anything runs:
//   https://HOST[:PORT][/PATH][?QUERY][#FRAGMENT]
//   market://details?id=PACKAGE[&MORE]
// A link is at most MaxLength characters of visible ASCII, with no spaces,
// no control characters and none of the characters a shell or a command line
// would treat specially (; ' " ` $ \ | < > ( ) { } [ ] ^ *). Anything else is
// refused with one warning line naming the reason.
//
// An accepted link is handed to `xdg-open` as its single argument, started
// directly (never through a shell), when launching is on (the window); off
// (headless runs and tests, the default) the link is only logged.
//
// Main thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LinkOpener {
 public:
  static constexpr std::size_t MaxLength = 2048;

  /// Starts a program with these arguments (argv[0] is the program, looked
  /// up in PATH); true when it started.
  using ProcessStarter = std::function<bool(const std::vector<std::string>& argv)>;

  /// Opens link (or logs it, launching off). False when it was refused or
  /// the opener could not be started, each with its warning line.
  static bool Open(std::string_view link);

  /// Empty when link may be opened, else the reason it may not.
  static std::string Check(std::string_view link);

  /// Window: really start the opener. Off by default.
  static void SetLaunching(bool launching);
  static bool Launching();
  /// Replaces how the opener is started (tests); an empty function restores
  /// the real starter (posix_spawnp, no shell).
  static void SetProcessStarter(ProcessStarter starter);
};
