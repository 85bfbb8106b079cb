// The world around the driver, as the tests set and observe it. harness.cpp takes the place of the screen
// and of the platform's clock, power, scheduling and version; the files and the arithmetic are real.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scheduling.h"
#include "platform/system_version.h"
#include "support/work_folder.h"

namespace vok::test {

using namespace ::testing;

struct World {
  std::int64_t calendar_ms = 1'797'831'071'000;  ///< Mon Dec 21 05:31:11 2026; only sleeping moves it
  std::uint64_t uptime_ms = 3'600'000;
  bool on_battery = false;
  SystemVersion version;

  /// Runs inside each squaring of a test, after the FFT routine and before the checks. x is `fft_dest`.
  std::function<void(std::uint32_t bit)> in_squaring;
  std::function<void()> in_sleep;

  std::string screen;  ///< a rewritten line follows a '\r'
  std::vector<std::string> titles;
  std::string icons;  ///< such as "working flash10 idle "
  std::int64_t slept_ms = 0;
  std::optional<int> exit_code;
  std::optional<std::pair<PriorityClass, ThreadPriority>> priority;
  std::optional<int> processor;
};
inline World world;

/// k * b^n + c, with its value and its result line by GMP.
struct Number {
  double k;
  std::uint32_t b, n;
  std::int32_t c;

  mpz_class value() const { return kbnc(k, b, n, c); }
  std::string text() const;
  std::string result_line() const { return ResultLine(text(), value()); }
  std::string save_name() const;
  /// The save's name followed by the identity, the FNV-1a hash of N's 32-bit words, lowest byte first.
  std::string spare_name() const;

  /// Runs the driver's test and returns its result.
  int Test() const;
  /// Runs it until a stop leaves `next_bit` in the save file.
  void TestUpTo(std::uint32_t next_bit) const;
};

/// While it lives, no file can grow beyond `bytes`.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes);
  ~FullDisk();

 private:
  rlimit before_{};
};

/// The second of the names through which a settings file is replaced, with this process's number; and the
/// further ones, which carry a count from 2 on as well.
std::string SettingsTemporary(const std::string& settings, int count = 1);

/// Refuses to create any file at the names through which vok.ini is replaced, as a folder that takes no new
/// file does, so that every settings write fails until `AllowSettingsWrites`.
void RefuseSettingsWrites();
void AllowSettingsWrites();

class DriverTest : public Test {
 protected:
  DriverTest() { Start(""); }

  /// Writes vok.ini and restarts.
  void Start(const std::string& settings);
  /// As a new process would begin, in a new world and among the files that are there.
  void Restart();
  void RunWorker();
  /// A setting as it stands on the disk.
  std::string Stored(const std::string& key);

 private:
  WorkFolder folder_;
};

}  // namespace vok::test
