#pragma once
// Text from outside the program (file contents, parser messages that quote
// them, paths) made safe to print on one line: printable ASCII and valid
// UTF-8 stay as they are, every other byte becomes \xNN, and newlines, tabs
// and backslashes their usual escapes. Any thread.

#include <string>
#include <string_view>

/// text with control characters and invalid UTF-8 escaped; at most maxBytes
/// bytes of text are shown, followed by "..." when it was longer.
std::string EscapedText(std::string_view text, std::size_t maxBytes = 200);
