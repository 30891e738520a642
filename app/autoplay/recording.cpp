#include "app/autoplay/recording.h"

#include <fmt/format.h>

#include <sstream>

#include "engine/core/enum_names.h"

namespace {

constexpr const char* kHeader = "fishfling-recording 1";

constexpr auto kActionNames = MakeEnumNames<PointerAction>({
    {PointerAction::Press, "press"},
    {PointerAction::Move, "move"},
    {PointerAction::Release, "release"},
});

bool ParseAction(const std::string& word, PointerAction& out) {
  std::optional<PointerAction> action = kActionNames.Parse(word);
  if (action) out = *action;
  return action.has_value();
}

}  // namespace

std::optional<Recording> Recording::Load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = fmt::format("cannot read recording {}", path.string());
    return std::nullopt;
  }
  Recording r;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}: line {}: {}", path.string(), number, what);
    return std::nullopt;
  };
  if (!std::getline(in, line) || (++number, line != kHeader))
    return fail("not a fishfling recording");
  if (!std::getline(in, line)) return fail("no seed line");
  ++number;
  {
    std::istringstream words(line);
    std::string key;
    long long seed = -1;
    std::string rest;
    if (!(words >> key >> seed) || key != "seed" || seed < 0 || seed > 0xffffffffLL ||
        (words >> rest))
      return fail("expected 'seed N'");
    r.seed = static_cast<std::uint32_t>(seed);
  }
  std::int64_t lastFrame = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::istringstream words(line);
    RecordedPointerEvent e;
    std::string action, rest;
    if (!(words >> e.frame >> action >> e.position.x >> e.position.y) || (words >> rest))
      return fail("expected 'FRAME ACTION X Y'");
    if (!ParseAction(action, e.action)) return fail(fmt::format("unknown action '{}'", action));
    if (e.frame < lastFrame) return fail("frames out of order");
    lastFrame = e.frame;
    r.events.push_back(e);
  }
  return r;
}

bool RecordingWriter::Open(const std::filesystem::path& path, std::uint32_t seed,
                           std::string& error) {
  if (out_.is_open()) out_.close();
  out_.clear();
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = fmt::format("cannot write recording {}", path.string());
    return false;
  }
  out_ << kHeader << '\n' << "seed " << seed << '\n';
  out_.flush();
  return true;
}

void RecordingWriter::Write(const RecordedPointerEvent& e) {
  if (!out_.is_open()) return;
  // Shortest exact text of each float, so a replay gets the same bits back.
  out_ << fmt::format("{} {} {} {}\n", e.frame, kActionNames.Name(e.action, "?"), e.position.x,
                      e.position.y);
  out_.flush();
}
