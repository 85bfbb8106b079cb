// Simulates a system that fails to tell a file's size or position, or to remove a file, as with EIO or
// EACCES. failing_call.cpp replaces the C library's fstat, fseek and ftell, in both their names, rewind (as
// "fseek") and remove, in every test that links it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vok::test {

/// While it lives, one call of `function` ("fstat", "fseek", "ftell" or "remove") fails with `error`: the
/// n-th, counted from 0, and as many after it as make `in_a_row`.
class FailingCall {
 public:
  FailingCall(std::string function, std::int64_t n, int error, int in_a_row = 1);
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;
  ~FailingCall() { stop(); }

  /// Lets all further calls succeed, and tells whether the n-th was reached.
  bool stop();
};

/// While it lives, `action` runs after each successful fstat, with its descriptor: a way to change a file at
/// a moment that no other hook reaches, such as just after the program has taken its state.
class AfterEachFstat {
 public:
  explicit AfterEachFstat(std::function<void(int descriptor)> action);
  AfterEachFstat(const AfterEachFstat&) = delete;
  AfterEachFstat& operator=(const AfterEachFstat&) = delete;
  ~AfterEachFstat();
};

/// The name under which a descriptor was opened, as the system gives it.
std::string NameOf(int descriptor);

}  // namespace vok::test
