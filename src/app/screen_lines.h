// The text of the window: a fixed ring of lines. Scrolling moves pointers, never text, so a line that is
// rewritten in place keeps its buffer while it moves up.
//
//   59   the oldest line, drawn highest
//   ..
//    1   the newest finished line, drawn at the bottom
//    0   the buffer of the next line, never drawn; the document's breaker holds the line being built
#pragma once

#include <array>
#include <mutex>

#include "driver/line_breaker.h"

namespace vok {

inline constexpr int kScreenLineCount = 60;
inline constexpr int kScreenLineBytes = 128;
static_assert(kScreenLineBytes == kScreenLineWidth + 1, "a line and its terminating zero");

/// Zero-terminated strings; all null until the first text arrives.
extern std::array<char*, kScreenLineCount> gScreenLines;

/// Guards the lines. It is never held across a call into a window: the worker's calls wait for the
/// window's thread, which needs the lock to paint.
extern std::mutex gScreenLock;

}  // namespace vok
