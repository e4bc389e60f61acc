/*
 * Walks the text byte by byte, passing printable ASCII and well-formed UTF-8 through and turning
 * the rest into backslash escapes. A byte from 0x80 up goes to a decoder that accepts a whole
 * sequence or none of it; after a rejection that one byte is escaped and the walk resumes at the
 * next. Backslashes are doubled, so an escape in the output cannot be mistaken for the same
 * characters in the input.
 */
#include "engine/core/message_text.h"

#include <cstdio>

namespace engine {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i, char32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || b >= 0xF8 || i + n > s.size()) return 0;
  // The shift keeps just the lead byte's payload: for 0xE2, n is 3 and the mask 0x0F, leaving 2 as
  // the top bits.
  code = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[n] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return n;
}

void Escape(std::string& out, const char* format, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t i = 0;
  // The limit counts input bytes and is tested between characters, so a sequence that starts
  // before it is kept whole.
  while (i < text.size() && i < limit) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      Escape(out, "\\x%02X", c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char32_t code = 0;
      const std::size_t n = SequenceLength(text, i, code);
      if (n == 0) {
        Escape(out, "\\x%02X", c);
      } else {
        // C1 controls and the Unicode line and paragraph separators break
        // lines too.
        if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029)
          Escape(out, "\\u%04X", static_cast<unsigned>(code));
        else
          out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    ++i;
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
  return out;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

}  // namespace engine
