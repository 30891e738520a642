/*
 * Builds a printable copy of a byte string in one pass, escaping single bytes and letting whole
 * valid UTF-8 sequences through. The limit counts input bytes, so the result can be longer: an
 * invalid byte takes four characters.
 */
#include "engine/log/escaped_text.h"

#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence starting at text[at] (2 to 4), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned minimum = 0;
  unsigned code = 0;
  // The high bits of the lead byte give the length and its low bits start the code; minimum is the
  // smallest code that needs that length.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not text.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendHex(std::string& out, unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

}  // namespace

std::string EscapedText(std::string_view text, std::size_t maxBytes) {
  const bool cut = text.size() > maxBytes;
  // The cut may split a sequence; its leftover bytes then fail the length check and appear as
  // \xNN.
  if (cut) text = text.substr(0, maxBytes);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (std::size_t length = c >= 0x80 ? Utf8SequenceLength(text, i) : 0; length > 0) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    } else {
      // Only this byte is consumed, so decoding resumes at the very next one.
      AppendHex(out, c);
    }
    ++i;
  }
  if (cut) out += "...";
  return out;
}
