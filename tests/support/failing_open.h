// Simulates a disk or a system that fails to open a file, as with EIO. The program opens its files through
// the C library's open, which failing_open.cpp replaces in every test that links it.
#pragma once

#include <cstdint>
#include <string>

namespace vok::test {

/// While it lives, one open of the name fails with `error`: the n-th, counted from 0.
class FailingOpen {
 public:
  FailingOpen(const std::string& name, int64_t n, int error);
  FailingOpen(const FailingOpen&) = delete;
  FailingOpen& operator=(const FailingOpen&) = delete;
  ~FailingOpen() { stop(); }

  /// Lets all further opens succeed, and tells whether the n-th was reached.
  bool stop();
};

/// While it lives, every open that creates a file only where nothing stands, with a name that contains
/// `part`, fails with `error`: as in a folder that takes no new file, which even root meets on a disk mounted
/// read-only.
class RefusedCreation {
 public:
  RefusedCreation(std::string part, int error);
  RefusedCreation(const RefusedCreation&) = delete;
  RefusedCreation& operator=(const RefusedCreation&) = delete;
  ~RefusedCreation();
};

}  // namespace vok::test
