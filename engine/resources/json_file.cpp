#include "engine/resources/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/log/escaped_text.h"
#include "engine/resources/quick_json_reader.h"

namespace JsonFile {

namespace {

// The deepest nesting of brackets outside strings. Counting before parsing
// keeps the parser and every later walk of the value off deep recursion.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > kMaxDepth) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// "[json.exception.parse_error.101] parse error at line 1, ..." without the tag.
std::string ParseMessage(const std::string& what) {
  std::size_t close = what.find("] ");
  return EscapedText(close == std::string::npos ? what : what.substr(close + 2));
}

std::string SizeLimitText(std::size_t maxBytes) {
  if (maxBytes % (std::size_t{1} << 20) == 0) return std::to_string(maxBytes >> 20) + " MiB";
  return std::to_string(maxBytes) + " bytes";
}

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                    const std::atomic<bool>* stop) {
  if (text.size() > kMaxBytes) {
    error = "larger than " + SizeLimitText(kMaxBytes);
    return std::nullopt;
  }
  // Plain JSON within the nesting limit: the quick reader's value is the full parser's.
  if (auto quick = QuickJsonRead(text, kMaxDepth, stop)) return quick;
  if (stop && stop->load()) {
    error = "stopped";
    return std::nullopt;
  }
  if (NestingDepth(text) > kMaxDepth) {
    error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = "not valid JSON: " + ParseMessage(e.what());
    return std::nullopt;
  }
}

std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& error,
                                    std::size_t maxBytes, const std::atomic<bool>* stop) {
  auto stopped = [&] {
    const bool now = stop && stop->load();
    if (now) error = "stopped";
    return now;
  };
  if (stopped()) return std::nullopt;
  // Not blocking: a pipe in the file's place is refused, not waited on.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot be read";
    return std::nullopt;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = "cannot be read";
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a file";
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > maxBytes) {
    error = "larger than " + SizeLimitText(maxBytes);
    return std::nullopt;
  }
  // Read a piece at a time into room kept for the size the file has (and
  // one byte more, to see it grow): a scene is read on a loading thread that
  // the engine may be waiting for once it has dropped the load, and only the
  // pieces read are touched.
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string all;
  all.reserve(size + 1);
  std::size_t have = 0;
  for (;;) {
    if (stopped()) return std::nullopt;
    const std::size_t kept = all.capacity() - have;
    const std::size_t room = std::min({kPiece, maxBytes + 1 - have, kept > 0 ? kept : kPiece});
    all.resize(have + room);
    const ssize_t got = ::read(fd, all.data() + have, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot be read";
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
    if (have > maxBytes) {  // grew while it was read
      error = "larger than " + SizeLimitText(maxBytes);
      return std::nullopt;
    }
  }
  all.resize(have);
  return all;
}

std::optional<nlohmann::json> Read(const std::filesystem::path& file, std::string& error) {
  std::optional<std::string> text = ReadText(file, error);
  if (!text) return std::nullopt;
  return Parse(*text, error);
}

}  // namespace JsonFile
