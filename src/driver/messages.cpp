/*
 * Sends messages to the screen, the results file or the log, opening the file afresh for each one.
 * A failure to write the results is told in the log, and a log that cannot be opened is told on
 * the screen alone, so the reports cannot go round in a circle.
 */
#include "driver/messages.h"

#include <ctime>
#include <string>

#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/text.h"
#include "platform/clock.h"

namespace vok {
namespace {

constexpr std::int64_t kStampIntervalSeconds = 300;
constexpr std::int64_t kLogFullBytes = 250'000;
constexpr std::int64_t kLogNoticesEndBytes = 251'000;
constexpr const char* kVersion = "3.0";

/// The text, after a line such as "[Mon Dec 21 05:31:11 2026<remark>]" if one is due.
std::string Stamped(std::string_view text, std::int64_t& last_stamp, const std::string& remark = {}) {
  const std::time_t now = CalendarSeconds();
  // The stamps start at 0, so a run's first message to either file is due one; later, 300 seconds
  // is still too soon and 301 is enough.
  if (now - last_stamp <= kStampIntervalSeconds) return std::string(text);
  last_stamp = now;
  return Format("[%.24s%s]\n", std::ctime(&now), remark.c_str()).append(text);
}

}  // namespace

bool AppendToResults(std::string_view text, Durability durability) {
  AppendFile results(gResultsFileName);
  const bool opened = results.is_open();
  if (opened && results.AppendLine(Stamped(text, gLastResultsStamp), durability)) return true;

  gFailureReported = true;
  AppendToLog(opened ? "Error writing the results file.\n" : "Error opening the results file.\n");
  return false;
}

void AppendToLog(std::string_view text) {
  PrintToScreen(text);
  AppendFile log(gLogFileName);
  if (!log.is_open()) {
    ReportFailure("Unable to open log file.\n");
  } else if (log.size() < kLogFullBytes) {
    // The size is taken before the write, so the last message let in may carry the log past the
    // limit.
    log.AppendLine(Stamped(text, gLastLogStamp, Format(" - ver %s", kVersion)));
  } else {
    constexpr std::string_view kNotice = "Prime.log file full.  Please delete it.\n";
    PrintToScreen(kNotice);
    // The message itself is now on the screen only. Notices stop too, after about 25 of 40 bytes.
    if (log.size() < kLogNoticesEndBytes) log.AppendLine(kNotice);
  }
}

void PrintToScreenAndResults(std::string_view text) {
  PrintToScreen(text);
  AppendToResults(text);
}

void ReportFailure(std::string_view text) {
  gFailureReported = true;
  PrintToScreen(text);
}

void RecordFailure(std::string_view text) {
  ReportFailure(text);
  AppendToResults(text);
}

}  // namespace vok
