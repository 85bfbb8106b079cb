// Whole files are created at names where someone else may place a link at any moment.
#include "platform/files.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "support/work_folder.h"

namespace {

/// Runs right after each removal, in the moment before the file is created.
std::function<void(const char* name)> after_removal;

}  // namespace

// The removals of the code under test come here, so that the test can be whoever plants the link.
extern "C" int remove(const char* name) noexcept {
  static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "remove"));
  const int result = real(name);
  if (after_removal) after_removal(name);
  return result;
}

namespace vok::test {
namespace {

TEST(Files, ALinkPlantedJustAfterTheRemovalIsNotWrittenThrough) {
  const std::pair<const char*, std::function<void(const char*)>> kLinks[] = {
      {"symbolic", [](const char* name) { std::filesystem::create_symlink("elsewhere", name); }},
      {"hard", [](const char* name) { std::filesystem::create_hard_link("elsewhere", name); }},
  };
  for (const auto& [kind, plant] : kLinks) {
    const WorkFolder folder;
    Write("elsewhere", "precious");
    after_removal = plant;
    std::FILE* const file = CreateNewFile("y0012345", false);
    after_removal = nullptr;
    EXPECT_EQ(file, nullptr) << kind;
    if (file) {
      std::fputs("save", file);
      std::fclose(file);
    }
    EXPECT_EQ(Read("elsewhere"), "precious") << kind;
  }
}

}  // namespace
}  // namespace vok::test
