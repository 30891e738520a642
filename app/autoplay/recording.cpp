/*
 * Reads and writes the text format of pointer recordings and checks that a replay starts where its
 * recording did. A file holds a version line, the origin (seed, scene digest, stored progress and
 * perhaps a clock line), a check digest over the origin, then one line per event. OriginLines
 * makes the origin text for both the writer and Parse, so the two have to change together.
 * RecordingWriter adds events one at a time and keeps the length of the last whole line, to which
 * it cuts the file after a failed write.
 */
#include "app/autoplay/recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/enum_names.h"
#include "engine/log/escaped_text.h"
#include "engine/resources/json_file.h"
#include "engine/store/player_prefs.h"

namespace {

constexpr const char* kHeader = "fishfling-recording 2";
// Pointer positions are window pixels; anything past this is not one.
constexpr float kMaxCoordinate = 1e6f;
// The persisted counters, in the order the progress line lists them.
constexpr const char* kProgressKeys[] = {"STAGE", "EVENTSTAGE", "JUMPCOUNT", "DEATHCOUNT",
                                         "CLEAR", "ENTERHELL",  "NOADS"};

// These words are the file format: the writer prints them and ParseAction reads them back, so
// renaming one makes existing recordings unreadable.
constexpr auto kActionNames = MakeEnumNames<PointerAction>({
    {PointerAction::Press, "press"},
    {PointerAction::Move, "move"},
    {PointerAction::Release, "release"},
    {PointerAction::Cancel, "cancel"},
});

bool ParseAction(const std::string& word, PointerAction& out) {
  std::optional<PointerAction> action = kActionNames.Parse(word);
  if (action) out = *action;
  return action.has_value();
}

std::string Digest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (char c : bytes) {
    // The cast keeps bytes above 0x7f from being sign-extended, which would change the upper bits
    // of the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Padding to 16 digits gives a fixed width, which Parse relies on when it checks the scene
  // line's length.
  return fmt::format("{:016x}", hash);
}

constexpr std::string_view kWindowClockLine = "clock window";

// The clock line appears only for a window run, and being part of this text it is covered by the
// check digest as well.
std::string OriginLines(const RunOrigin& origin) {
  return fmt::format("seed {}\nscene {}\nprogress {}\n{}", origin.seed, origin.scene,
                     origin.progress,
                     origin.windowClock ? std::string(kWindowClockLine) + "\n" : std::string());
}

// Splits text into lines, without their "\n" or "\r\n".
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // For "a\nb" this gives "a" as terminated and then "b" as not terminated. A newline at the very
  // end does not produce an extra empty line.
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    terminated_ = end < text_.size();
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end + 1;
    ++number_;
    return true;
  }
  int number() const { return number_; }
  /// Whether the line Next gave last ended in a newline.
  bool terminated() const { return terminated_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
  bool terminated_ = false;
};

// "key rest" with the key checked; rest holds what follows the single space.
bool KeyedLine(std::string_view line, std::string_view key, std::string& rest) {
  // Something must follow the space: "seed 7" gives "7", while "seed " alone is refused.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
    return false;
  rest = std::string(line.substr(key.size() + 1));
  return true;
}

bool ParseSeed(const std::string& text, std::uint32_t& seed) {
  // Ten digits are enough for 4294967295 and always fit 64 bits, so stoull cannot throw here. A
  // value such as 9999999999 passes this test and is refused by the range check below.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long long value = std::stoull(text);
  if (value > 0xffffffffull) return false;
  seed = static_cast<std::uint32_t>(value);
  return true;
}

// The words of a line, split at spaces and tabs.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  bool Next(std::string_view& word) {
    const std::size_t start = rest_.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    rest_.remove_prefix(start);
    // When no blank follows, find_first_of gives npos, and the minimum turns that into the rest of
    // the line.
    const std::size_t end = std::min(rest_.find_first_of(" \t"), rest_.size());
    word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return true;
  }

 private:
  std::string_view rest_;
};

// A whole word in decimal digits and signs, as the writer makes them (no
// hexadecimal, no "nan" or "inf"), that the type holds.
template <typename Number, typename Convert>
bool ParseNumber(std::string_view word, const char* allowed, Convert convert, Number& out) {
  // The character filter alone would let "1-2" through; the end pointer check below refuses it,
  // because the conversion stops at the second sign.
  if (word.empty() || word.size() > 64 || word.find_first_not_of(allowed) != std::string_view::npos)
    return false;
  const std::string text(word);
  char* end = nullptr;
  // The conversions set errno on overflow but do not clear it, so an earlier error would otherwise
  // be taken for this word's.
  errno = 0;
  out = convert(text.c_str(), &end);
  return end == text.c_str() + text.size() && errno != ERANGE;
}

// Takes exactly four words, as in "120 move 640.5 360"; a fifth is an error. The action comes back
// as text so that Parse can name an unknown one in its message. Signs are accepted in the frame,
// but a negative frame is refused at the end.
bool ParseEvent(std::string_view line, RecordedPointerEvent& e, std::string& action) {
  Words words(line);
  std::string_view frame, name, x, y, rest;
  if (!words.Next(frame) || !words.Next(name) || !words.Next(x) || !words.Next(y) ||
      words.Next(rest))
    return false;
  action = std::string(name);
  long long number = 0;
  auto wholeNumber = [](const char* text, char** end) { return std::strtoll(text, end, 10); };
  const char* decimal = "0123456789+-.eE";
  if (!ParseNumber(frame, "0123456789+-", wholeNumber, number) ||
      !ParseNumber(x, decimal, std::strtof, e.position.x) ||
      !ParseNumber(y, decimal, std::strtof, e.position.y))
    return false;
  e.frame = number;
  return e.frame >= 0;
}

// ": No space left on device" for a write that set errno, else "".
std::string Reason(int error) {
  return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

// Negative positions are allowed, since a drag may leave the window; a readable but huge number
// such as 1e30 is refused.
bool OnScreen(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxCoordinate &&
         std::fabs(p.y) <= kMaxCoordinate;
}

}  // namespace

std::optional<Recording> Recording::Load(const std::filesystem::path& path, std::string& error) {
  std::string why;
  std::optional<std::string> text = JsonFile::ReadText(path, why, kMaxBytes);
  if (!text) {
    error = fmt::format("recording {}: {}", EscapedText(path.string()), why);
    return std::nullopt;
  }
  return Parse(*text, path.string(), error);
}

std::optional<Recording> Recording::Parse(std::string_view text, const std::string& source,
                                          std::string& error) {
  Recording r;
  LineReader lines(text);
  std::string_view line;
  // The line number is that of the line read last, so fail has to be called before reading on.
  auto fail = [&](const std::string& what) {
    error = fmt::format("recording {}: line {}: {}", EscapedText(source), lines.number(), what);
    return std::nullopt;
  };
  if (text.empty()) {
    error =
        fmt::format("recording {}: an empty file, not a fishfling recording", EscapedText(source));
    return std::nullopt;
  }
  if (!lines.Next(line) || line != kHeader) {
    // The right name with a different version number gets its own message, so that an outdated
    // recording is not mistaken for some other file.
    if (line.starts_with("fishfling-recording "))
      return fail("made by another version of fishfling; record the run again");
    return fail("not a fishfling recording");
  }
  std::string value;
  if (!lines.Next(line) || !KeyedLine(line, "seed", value) || !ParseSeed(value, r.origin.seed))
    return fail("expected 'seed N' (N from 0 to 4294967295)");
  if (!lines.Next(line) || !KeyedLine(line, "scene", r.origin.scene) || r.origin.scene.size() != 16)
    return fail("expected 'scene DIGEST'");
  if (!lines.Next(line) || !KeyedLine(line, "progress", r.origin.progress))
    return fail("expected 'progress KEY=N ...'");
  if (!lines.Next(line)) return fail("expected 'check DIGEST'");
  // The clock line is optional: when present it is consumed and the check line must follow;
  // otherwise the line already read is the check line itself.
  if (line == kWindowClockLine) {
    r.origin.windowClock = true;
    if (!lines.Next(line)) return fail("expected 'check DIGEST'");
  }
  if (!KeyedLine(line, "check", value)) return fail("expected 'check DIGEST'");
  // The digest is taken over the origin text made anew from the parsed values, not over the file's
  // bytes, so "\r\n" line ends do not break it. It covers the origin only; event lines are not
  // part of it.
  if (value != Digest(OriginLines(r.origin)))
    return fail("its seed, scene or progress line was changed after it was recorded");
  std::int64_t lastFrame = 0;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    // A cut line can still look valid: "120 move 640.5 360" cut to "120 move 640.5 36" would parse
    // with a wrong position. The missing newline is the sign, so the line is left out and its
    // number kept for ReplayNotes.
    if (!lines.terminated()) {
      r.cutLine = lines.number();
      break;
    }
    RecordedPointerEvent e;
    std::string action;
    if (!ParseEvent(line, e, action)) return fail("expected 'FRAME ACTION X Y'");
    if (!ParseAction(action, e.action))
      return fail(fmt::format("unknown action '{}'", EscapedText(action, 40)));
    if (!OnScreen(e.position)) return fail("position out of range");
    // Equal frames are fine, as one frame can hold several events. Falling ones are not:
    // PointerFeed walks the list forward and would hand a late one over in the wrong frame.
    if (e.frame < lastFrame) return fail("frames out of order");
    lastFrame = e.frame;
    r.events.push_back(e);
  }
  return r;
}

// The two notes are independent, so a recording can get both, one or none; neither stops the
// replay.
std::string ReplayNotes(const Recording& recording, const std::string& source, bool fixedClock) {
  std::string notes;
  if (recording.cutLine != 0)
    notes += fmt::format(
        "fishfling: recording {}: its last line (line {}) was cut short as it was written; the "
        "replay leaves it out and plays the {} events before it\n",
        EscapedText(source), recording.cutLine, recording.events.size());
  if (recording.origin.windowClock && fixedClock)
    notes += fmt::format(
        "fishfling: recording {} was made in a window, whose frames last as long as the machine "
        "took; its replay plays the same input on the fixed clock and may not end as the run "
        "did\n",
        EscapedText(source));
  return notes;
}

std::string SceneDigest(const std::filesystem::path& sceneFile) {
  std::string error;
  std::optional<std::string> text = JsonFile::ReadText(sceneFile, error);
  return text ? Digest(*text) : "";
}

std::string StoredProgress() {
  std::string progress;
  // A counter that was never stored is listed as 0. CheckReplayOrigin compares the whole text, so
  // the order and spelling of the keys matter as much as the values.
  for (const char* key : kProgressKeys) {
    if (!progress.empty()) progress += ' ';
    progress += fmt::format("{}={}", key, PlayerPrefs::GetInt(key, 0));
  }
  return progress;
}

// The seed and the clock are not compared: the replay takes over the recorded seed, and a
// difference in clocks is left to ReplayNotes.
bool CheckReplayOrigin(const Recording& recording, const std::string& source, const RunOrigin& here,
                       std::string& error) {
  const RunOrigin& there = recording.origin;
  const std::string name = EscapedText(source);
  if (there.scene != here.scene) {
    error = fmt::format(
        "recording {} was made on another version of the game scene; it cannot be replayed on "
        "this build",
        name);
    return false;
  }
  if (there.progress != here.progress) {
    error = fmt::format(
        "recording {} starts from progress {}, but the data directory holds {}; replay it on a "
        "data directory with that progress",
        name, EscapedText(there.progress, 160), here.progress);
    return false;
  }
  return true;
}

bool RecordingWriter::Open(const std::filesystem::path& path, const RunOrigin& origin,
                           std::string& error) {
  // The writer can be opened again: the old file is closed, and stream errors and the failed mark
  // are reset before the new one.
  if (out_.is_open()) out_.close();
  out_.clear();
  failed_ = false;
  file_ = path;
  path_ = EscapedText(path.string());
  errno = 0;
  out_.open(path, std::ios::out | std::ios::trunc);
  if (out_) {
    const std::string lines = OriginLines(origin);
    const std::string head = fmt::format("{}\n{}check {}\n", kHeader, lines, Digest(lines));
    out_ << head;
    out_.flush();
    // From here whole_ is the length up to the end of the last line known to be written, starting
    // with the header.
    whole_ = head.size();
  }
  if (!out_) {
    error = fmt::format("cannot write recording {}{}", path_, Reason(errno));
    out_.close();
    return false;
  }
  return true;
}

void RecordingWriter::Write(const RecordedPointerEvent& e) {
  // After the first failure later events are dropped silently, so the message below appears once
  // per recording.
  if (!out_.is_open() || failed_) return;
  errno = 0;
  // Shortest exact text of each float, so a replay gets the same bits back.
  const std::string line = fmt::format("{} {} {} {}\n", e.frame, kActionNames.Name(e.action, "?"),
                                       e.position.x, e.position.y);
  out_ << line;
  // Flushing per event brings a write error to light at the event that caused it, and leaves
  // little to lose if the process ends abruptly.
  out_.flush();
  if (out_) {
    whole_ += line.size();
    return;
  }
  // The reason is read before the close and the resize, which may change errno.
  const std::string reason = Reason(errno);
  failed_ = true;
  // The stream may have written part of the line, and writes the rest of
  // its buffer at close: the file is cut back to its last whole line, so
  // that it replays up to there.
  out_.close();
  std::error_code ignored;
  std::filesystem::resize_file(file_, whole_, ignored);
  // Pending stdout text goes out first, so that the message appears after the progress lines
  // printed before it.
  std::fflush(stdout);
  std::fprintf(stderr, "fishfling: recording %s cannot be written%s; it stops before frame %lld\n",
               path_.c_str(), reason.c_str(), static_cast<long long>(e.frame));
}
