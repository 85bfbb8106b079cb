// Where messages go besides the screen: the results file and the log file.
//
// Each message opens its file, appends and closes it, so the files are whole at every moment. A time stamp
// precedes a message when the file's last one is more than five minutes old. Worker thread only, except
// for `ReportFailure`.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "driver/files.h"

namespace vok {

/// Something could not be read, tested or written. The terminal program's exit code tells of it.
inline std::atomic<bool> gFailureReported = false;

/// The last words of a program whose memory has run out before its work began, and which has none left to
/// build others with.
inline constexpr std::string_view kNoMemoryLeft = "VOK stops: out of memory (error 1005).\n";

/// Calendar seconds of each file's last time stamp.
inline std::int64_t gLastResultsStamp = 0, gLastLogStamp = 0;

/// Returns whether the text was written; if not, the log and the screen say so.
bool AppendToResults(std::string_view text, Durability durability = Durability::kCached);
/// Also shows the text on the screen.
void AppendToLog(std::string_view text);

void PrintToScreenAndResults(std::string_view text);

/// Shows the text on the screen and sets `gFailureReported`.
void ReportFailure(std::string_view text);
/// The same, with a copy in the results file.
void RecordFailure(std::string_view text);

}  // namespace vok
