// Simulates a system that fails to tell a file's size or position, or to remove a file, as with EIO or
// EACCES. failing_call.cpp replaces the C library's fstat, fseek and ftell, in both their names, rewind (as
// "fseek") and remove, in every test that links it.
#pragma once

#include <cstdint>
#include <string>

namespace vok::test {

/// While it lives, one call of `function` ("fstat", "fseek", "ftell" or "remove") fails with `error`: the
/// n-th, counted from 0.
class FailingCall {
 public:
  FailingCall(std::string function, std::int64_t n, int error);
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;
  ~FailingCall() { stop(); }

  /// Lets all further calls succeed, and tells whether the n-th was reached.
  bool stop();
};

}  // namespace vok::test
