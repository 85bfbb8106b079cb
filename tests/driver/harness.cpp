/*
 * Stands in for the screen, clock, power and scheduling functions that the driver calls, and
 * records in `world` what they are told. It also watches the squarings: the "Starting" or
 * "Resuming" text sets next_bit, ReserveProgressLine puts WatchedSquare into the square slot, and
 * from then on each squaring reports its bit to world.in_squaring. The rest gives tests their
 * numbers, a full disk and a fixture that starts the driver afresh.
 */
#include "driver/harness.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <optional>

#include "driver/arithmetic_errors.h"
#include "driver/candidates.h"
#include "driver/control.h"
#include "driver/messages.h"
#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "driver/worker.h"
#include "fftcore/fft.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/power.h"
#include "support/failing_open.h"

namespace vok {

using test::world;

namespace {

std::uint32_t next_bit;
fft_procedure real_square;

/// Every squaring, careful or not, goes through the square slot exactly once.
void WatchedSquare() {
  // The real squaring comes first, so the hook sees the state it left and can overwrite it, as a
  // test does with fft_max_roundoff.
  real_square();
  const std::uint32_t bit = next_bit++;
  if (world.in_squaring) world.in_squaring(bit);
}

}  // namespace

void PrintToScreen(std::string_view text) {
  world.screen += text;
  constexpr std::string_view kAtBit = " at bit ";
  if (text.starts_with("Starting")) next_bit = 1;
  // atoi stops at the first character that is no digit: " at bit 129 [12.89%]" gives 129.
  if (text.starts_with("Resuming")) next_bit = std::atoi(&text[text.find(kAtBit) + kAtBit.size()]);
}

// A test reserves its line between the setup and the first squaring.
void ReserveProgressLine() { real_square = std::exchange(fft_slot_square, WatchedSquare); }
void RewriteProgressLine(std::string_view line) { world.screen.append("\r").append(line); }
void ShowProgressTitle(std::string_view text) { world.titles.emplace_back(text); }
void SetStatusIcon(int status) { world.icons += status == kStatusIdle ? "idle " : "working "; }
void FlashStatusIcon(int seconds) { world.icons += Format("flash%d ", seconds); }
void AddTrayIconAgain() { world.icons += "add "; }
void RequestExit(int exit_code) { world.exit_code = exit_code; }

std::int64_t CalendarMilliseconds() { return world.calendar_ms; }
std::uint64_t UptimeMilliseconds() { return world.uptime_ms; }
// No time really passes: the calendar jumps ahead, and the hook then runs with the new time in
// place. The uptime stays as the test set it.
void SleepMilliseconds(std::uint32_t milliseconds) {
  world.calendar_ms += milliseconds;
  world.slept_ms += milliseconds;
  if (world.in_sleep) world.in_sleep();
}

bool IsOnBattery() { return world.on_battery; }
SystemVersion QuerySystemVersion() { return world.version; }
void SetSchedulingPriority(PriorityClass process, ThreadPriority thread) {
  world.priority = {process, thread};
}
void PinThreadToProcessor(int processor) { world.processor = processor; }
ThreadHandle OpenCurrentThread() { return nullptr; }
void CloseThreadHandle(ThreadHandle) {}

namespace test {

std::string Number::text() const { return fft_number_text(k, b, n, c); }

// The value 7 gives z0000006. A remainder of ten million or more loses its leading 1, as 11170564
// becomes z1170564, so different numbers can share a name.
std::string Number::save_name() const {
  return Format("z%07lu", mod(value() - 1, 19'999'981).get_ui() % 10'000'000);
}

// Adds a hash of the whole value to the save name, always as 16 digits. Words are taken lowest
// first and split by shifts, so the machine's byte order does not matter.
std::string Number::spare_name() const {
  std::vector<std::uint32_t> words(limb_count(value()));
  mpz_export(words.data(), nullptr, -1, 4, 0, 0, value().get_mpz_t());
  std::uint64_t hash = 0xCBF29CE484222325;
  for (const std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ (word >> shift & 0xFF)) * 0x100000001B3;
  }
  return Format("%s.%016llX", save_name().c_str(), static_cast<unsigned long long>(hash));
}

int Number::Test() const {
  bool is_prime = false;
  const int result = TestKBNC(k, b, n, c, is_prime);
  // A stopped or failed test has no verdict to compare.
  if (result == kTestFinished) {
    EXPECT_EQ(is_prime, PassesFermat(value())) << text();
  }
  EXPECT_EQ(fft_length, 0) << "the setup must be torn down after " << text();
  return result;
}

// For next_bit = 3 the stop is asked for during bit 1, bit 2 is still done, and a resumed test
// begins at 3. Bits count from 1, so next_bit must be at least 3. The hook and the stop are
// cleared so that the next test runs through.
void Number::TestUpTo(std::uint32_t next_bit) const {
  // A stop asked for during one bit is seen before the next, which is still done.
  world.in_squaring = [=](std::uint32_t bit) { gStopRequested = gStopRequested || bit + 2 == next_bit; };
  EXPECT_EQ(Test(), kTestStopped) << text();
  world.in_squaring = nullptr;
  gStopRequested = false;
}

FullDisk::FullDisk(rlim_t bytes) {
  // A write past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write fail with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &before_);
  // Only the soft limit drops. With the hard one kept, the destructor can raise it again without
  // special rights.
  const rlimit limit{bytes, before_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() { setrlimit(RLIMIT_FSIZE, &before_); }

// In process 123 the first name for vok.ini is vok.ini.123.tmp and the second vok.ini.123.2.tmp.
std::string SettingsTemporary(const std::string& settings, int count) {
  return count == 1 ? Format("%s.%u.tmp", settings.c_str(), ProcessNumber())
                    : Format("%s.%u.%d.tmp", settings.c_str(), ProcessNumber(), count);
}

namespace {
// Held here so that the refusal outlasts the call that sets it up.
std::optional<RefusedCreation> refused_settings_writes;
}

void RefuseSettingsWrites() { refused_settings_writes.emplace("vok.ini.", EACCES); }

void AllowSettingsWrites() { refused_settings_writes.reset(); }

void DriverTest::Start(const std::string& settings) {
  Write("vok.ini", settings + kCommonSettings);
  Restart();
}

// Acts like a new process in the same folder: files stay, while the globals and `world` go back to
// their start. That drops the hooks too, so a test sets them after this. The old settings are
// forgotten before the names are set up and loaded again.
void DriverTest::Restart() {
  setenv("TZ", "UTC", 1);
  tzset();
  world = {};
  gWorkerRunning = gStopRequested = gPowerCheckPending = gRestartPending = gTrayAddFailed = false;
  gBatteryStop = kNoBatteryStop;
  gFailureReported = false;
  gLastResultsStamp = gLastLogStamp = 0;
  gLastSumErrorBit = gLastRoundoffErrorBit = 0;
  gCommandLineNumber.reset();
  ForgetSettingsFiles();
  SetupFileNames(kNoInstance);
  LoadSettings();
}

// Runs the worker's procedure on the test's own thread, after the mark that it has started.
void DriverTest::RunWorker() {
  MarkWorkerStart();
  WorkerThreadProc();
}

std::string DriverTest::Stored(const std::string& key) {
  for (const std::string& line : Lines(Read("vok.ini"))) {
    // The '=' keeps a key from matching a longer one that begins with it.
    if (line.starts_with(key + '=')) return line.substr(key.size() + 1);
  }
  return "unset";
}

}  // namespace test
}  // namespace vok
