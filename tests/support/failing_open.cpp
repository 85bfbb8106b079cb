// Both names of the C library's open are replaced; the next definition, the sanitizer's or the library's,
// does the work.
#include "support/failing_open.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <string_view>
#include <utility>

namespace vok::test {
namespace {

std::string failing_name;
std::atomic<int64_t> opens_left = -1;  // Negative when no failure is due.
std::atomic<int> failing_error = 0;
std::atomic<bool> has_failed = false;
std::string refused_part;
std::atomic<int> refusal_error = 0;  // 0 when no creation is refused

bool ShouldFail(const char* name, int flags) {
  if (refusal_error != 0 && flags & O_EXCL &&
      std::string_view(name).find(refused_part) != std::string_view::npos) {
    errno = refusal_error;
    return true;
  }
  if (opens_left < 0 || failing_name != name || opens_left-- != 0) return false;
  has_failed = true;
  errno = failing_error;
  return true;
}

using Open = int (*)(const char*, int, ...);

int OpenOrFail(const char* symbol, const char* name, int flags, va_list rest) {
  static const auto real_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
  static const auto real_open64 = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
  // Only a file that is created has its permissions among the arguments.
  const mode_t mode = flags & (O_CREAT | O_TMPFILE) ? va_arg(rest, mode_t) : 0;
  if (ShouldFail(name, flags)) return -1;
  return (symbol[4] == '6' ? real_open64 : real_open)(name, flags, mode);
}

}  // namespace

FailingOpen::FailingOpen(const std::string& name, int64_t n, int error) {
  stop();
  failing_name = name;
  failing_error = error;
  has_failed = false;
  opens_left = n;
}

bool FailingOpen::stop() {
  opens_left = -1;
  return has_failed;
}

RefusedCreation::RefusedCreation(std::string part, int error) {
  refusal_error = 0;
  refused_part = std::move(part);
  refusal_error = error;
}

RefusedCreation::~RefusedCreation() { refusal_error = 0; }

}  // namespace vok::test

extern "C" int open(const char* name, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int descriptor = vok::test::OpenOrFail("open", name, flags, rest);
  va_end(rest);
  return descriptor;
}

extern "C" int open64(const char* name, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int descriptor = vok::test::OpenOrFail("open64", name, flags, rest);
  va_end(rest);
  return descriptor;
}
