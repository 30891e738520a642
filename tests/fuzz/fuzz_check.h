#pragma once
// What every fuzz target asks of a refused input: one line that names the
// source, with no raw bytes of the input in it. A violation aborts, so that
// libFuzzer (or the corpus replay) reports it as a finding.

#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void RequireOneLineMessage(std::string_view message, std::string_view source) {
  bool printable = !message.empty();
  for (char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) printable = false;
  }
  if (!printable || message.find(source) == std::string_view::npos) {
    std::fprintf(stderr, "bad error message: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::abort();
  }
}
