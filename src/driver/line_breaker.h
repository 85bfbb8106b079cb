// The lines of text on its way to the screen, each short enough for a line of the Windows window, so that
// the window loses nothing of any message; the terminal shows the same lines. Both fronts pass all their
// text through one breaker, which keeps the start of a line that is still being built.
//
// A line is measured in columns, letter by letter as the screen shows it (`LetterAt`): a letter of two bytes
// of a Windows code page such as 932 takes two, any other letter one. A line wider than the window's is
// broken between two letters, and the rest is broken in the same way:
//
//   at a space       the first of the last run of spaces with at most 125 columns before it and no
//                    folder separator just before it: that one goes, and the rest begin the next line
//   after a / or \   the last one within 127 columns, in a word too long for a line such as a full name
//   where it is full in a part of a name without one: as many letters as 127 columns hold, which is 126
//                    columns before a letter of two; a space that would end the line begins the next
//
// So a line that ends in a separator or holds 126 or 127 columns goes on in the next directly, and any
// other line that was broken goes on after one space: the lines joined so give the message back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vok {

/// The most columns that a line of the Windows window keeps, which are as many bytes there.
inline constexpr std::size_t kScreenLineWidth = 127;
/// A line broken where it is full holds at least this many columns, for no letter takes more than two.
inline constexpr std::size_t kFullLineWidth = kScreenLineWidth - 1;

/// Not safe for two threads at once; each front guards its own.
class LineBreaker {
 public:
  /// The lines that this piece of text finishes or breaks off, each with its '\n'. The rest of an
  /// unfinished line waits for the next piece.
  std::string Add(std::string_view text);
  /// What is held of an unfinished line, finished with a '\n'; empty where nothing is held.
  std::string Finish();

 private:
  std::string unfinished_;  ///< at most a line's width
};

}  // namespace vok
