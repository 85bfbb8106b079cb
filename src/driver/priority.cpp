/*
 * Gives the calling thread its scheduling class, priority and processor from the global settings,
 * and publishes its handle so that other threads can reach it.
 */
#include "driver/priority.h"

#include <iterator>

#include "driver/run_settings.h"
#include "platform/system_version.h"

namespace vok {
namespace {

constexpr unsigned kLastIdleClassSetting = 6;

/// The settings 1 to 6 climb through the idle class, and 7 to 10 through the normal class.
constexpr ThreadPriority ThreadPriorityOf(unsigned setting) {
  using enum ThreadPriority;
  constexpr ThreadPriority kBySetting[] = {kHighest,     kIdle,        kLowest,     kBelowNormal,
                                           kNormal,      kAboveNormal, kHighest,    kLowest,
                                           kBelowNormal, kNormal,      kAboveNormal};
  // Setting 6 is the highest priority of the idle class and 7 the lowest of the normal class; 0
  // and anything past 10 give kHighest.
  return setting < std::size(kBySetting) ? kBySetting[setting] : kHighest;
}

}  // namespace

void ApplyWorkerPriority() {
  const unsigned setting = gPriority;
  // The exchange hands back the handle of the previous call, which is closed here so that repeated
  // calls leak none.
  CloseThreadHandle(gWorkerThread.exchange(OpenCurrentThread()));
  SetSchedulingPriority(setting <= kLastIdleClassSetting ? PriorityClass::kIdle : PriorityClass::kNormal,
                        ThreadPriorityOf(setting));

  const int affinity = gAffinity;
  // The test for 99 comes before the mask, as 99 & 31 would pin the thread to processor 3.
  if (affinity != kAnyProcessor && !IsWindows9x()) PinThreadToProcessor(affinity & 31);
}

bool IsWindows9x() { return QuerySystemVersion().family == SystemVersion::kWindows9x; }

bool IsWindows2000OrLater() {
  const SystemVersion version = QuerySystemVersion();
  return version.family == SystemVersion::kWindowsNT && version.major > 4;
}

}  // namespace vok
