#pragma once
// Text taken from a file (names, keys, paths) on its way into a message.
// Messages are one line and stay short whatever the file holds, so every
// such piece goes through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How much of one piece of file text a message shows.
inline constexpr std::size_t kShownChars = 200;

// `text` with control characters (and backslashes) written as escapes, cut
// after about `limit` bytes with a marker giving the full size.
std::string Printable(std::string_view text, std::size_t limit = kShownChars);
// Printable(text) in single quotes.
std::string Quoted(std::string_view text);

}  // namespace engine
