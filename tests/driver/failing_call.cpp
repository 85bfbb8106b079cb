/*
 * Puts its own fstat, fseek, ftell, rewind and remove in front of the C library's, so that a test
 * can make a chosen call fail. Each replacement asks ShouldFail first and goes on to the real
 * function, found by Real, only if the answer is no. What FailingCall and AfterEachFstat set up
 * lies in globals, not in the objects, so only one of each can be in force at a time.
 */
#include "driver/failing_call.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace vok::test {
namespace {

std::string failing_function;
std::atomic<std::int64_t> calls_left = -1;  // Negative when no failure is due.
std::atomic<int> failing_error = 0;
std::atomic<bool> has_failed = false;
std::function<void(int)> after_fstat;
bool in_action = false;

// Runs the action only after a real success. The action may itself call fstat, and in_action keeps
// that from starting it again without end. errno is put back so that the caller sees what the real
// call left.
int AfterFstat(int descriptor, int result) {
  if (result == 0 && after_fstat && !in_action) {
    in_action = true;
    const int error = errno;
    after_fstat(descriptor);
    errno = error;
    in_action = false;
  }
  return result;
}

std::atomic<int> failures_left = 0;  // of the calls in a row from the n-th

// With n = 1 and in_a_row = 2, call 0 takes calls_left from 1 to 0 and passes, call 1 takes it to
// -1 and fails, call 2 fails through failures_left, and call 3 passes. Calls of other functions
// are not counted.
bool ShouldFail(std::string_view function) {
  if (failing_function != function) return false;
  if (calls_left < 0 && failures_left > 0) {
    --failures_left;
    errno = failing_error;
    return true;
  }
  if (calls_left < 0 || calls_left-- != 0) return false;
  has_failed = true;
  errno = failing_error;
  return true;
}

template <class Function>
Function Real(const char* symbol) {
  // RTLD_NEXT finds the library's definition behind this one; a plain call by name would come back
  // here without end.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

FailingCall::FailingCall(std::string function, std::int64_t n, int error, int in_a_row) {
  stop();
  failing_function = std::move(function);
  failing_error = error;
  has_failed = false;
  failures_left = in_a_row - 1;
  calls_left = n;
}

bool FailingCall::stop() {
  calls_left = -1;
  failures_left = 0;
  return has_failed;
}

AfterEachFstat::AfterEachFstat(std::function<void(int)> action) { after_fstat = std::move(action); }
AfterEachFstat::~AfterEachFstat() { after_fstat = nullptr; }

std::string NameOf(int descriptor) {
  std::error_code failure;
  // With an error code given, a failed look yields an empty path, and so an empty name, instead of
  // an exception.
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), failure).filename();
}

}  // namespace vok::test

using vok::test::AfterFstat;
using vok::test::Real;
using vok::test::ShouldFail;

extern "C" {

int fstat(int descriptor, struct stat* status) {
  static const auto real = Real<int (*)(int, struct stat*)>("fstat");
  return ShouldFail("fstat") ? -1 : AfterFstat(descriptor, real(descriptor, status));
}

int fstat64(int descriptor, struct stat64* status) {
  static const auto real = Real<int (*)(int, struct stat64*)>("fstat64");
  return ShouldFail("fstat") ? -1 : AfterFstat(descriptor, real(descriptor, status));
}

int fseek(FILE* file, long offset, int origin) {
  static const auto real = Real<int (*)(FILE*, long, int)>("fseek");
  return ShouldFail("fseek") ? -1 : real(file, offset, origin);
}

// A failed move leaves the position where it was.
void rewind(FILE* file) {
  static const auto real = Real<void (*)(FILE*)>("rewind");
  if (!ShouldFail("fseek")) real(file);
}

int fseeko(FILE* file, off_t offset, int origin) {
  static const auto real = Real<int (*)(FILE*, off_t, int)>("fseeko");
  return ShouldFail("fseek") ? -1 : real(file, offset, origin);
}

int remove(const char* name) {
  static const auto real = Real<int (*)(const char*)>("remove");
  return ShouldFail("remove") ? -1 : real(name);
}

long ftell(FILE* file) {
  static const auto real = Real<long (*)(FILE*)>("ftell");
  return ShouldFail("ftell") ? -1 : real(file);
}

off_t ftello(FILE* file) {
  static const auto real = Real<off_t (*)(FILE*)>("ftello");
  return ShouldFail("ftell") ? -1 : real(file);
}

}  // extern "C"
