/*
 * Maps a zero-based index to a capital letter, also in constant expressions.
 */
#pragma once
#include <array>

// The read-only letter table.
struct Constants {
  // Indexes run 0 to 25, so 2 gives C; no terminator follows Z.
  static constexpr std::array<char16_t, 26> Alphabet = {u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I',
                                                        u'J', u'K', u'L', u'M', u'N', u'O', u'P', u'Q', u'R',
                                                        u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z'};
};
