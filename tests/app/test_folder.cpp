/*
 * Makes a fresh folder for the running test, fills it with settings, candidates and other files,
 * and lets the test wait for what appears there. The waits all come down to WaitUntil, which polls
 * a condition while it serves messages. Shell commands are waited for in the same way, through a
 * file that they write at their end.
 */
#include "app/test_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "app/paths.h"
#include "driver/files.h"
#include "platform/clock.h"
#include "platform/names.h"

namespace vok::test {

void WaitUntil(const std::string& what, const std::function<bool()>& condition) {
  constexpr DWORD kPollMs = 10;
  const ULONGLONG limit = GetTickCount64() + kTimeLimitMs;
  theApp.PumpWhile(
      [&] {
        if (condition()) return false;
        // Comes after the condition, so one that holds at the last poll still counts as met.
        if (GetTickCount64() > limit) throw std::runtime_error("waited in vain for " + what);
        return true;
      },
      kPollMs);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != text.npos; }

// Needs a running test, since the folder takes its name. Two folders in one test need different
// suffixes, or the second would empty the first.
TestFolder::TestFolder(const std::string& suffix)
    // The runs under other code pages go on beside this one's, with the same tests.
    : path_(ProgramFolder() + "run\\" + std::to_string(GetACP()) + '\\' +
            testing::UnitTest::GetInstance()->current_test_info()->name() + " test" + suffix) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

void TestFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string TestFolder::Read(const std::string& name) const { return ReadFileContents(*this / name).bytes; }

void TestFolder::WaitForText(const std::string& name, const std::string& text) const {
  WaitUntil(text + " in " + name, [&] { return Contains(Read(name), text); });
}

bool TestFolder::HasSaveFile() const {
  WIN32_FIND_DATAA file;
  const HANDLE search = FindFirstFileA((*this / "z*").c_str(), &file);
  // FindClose runs only on a valid handle, and its nonzero result then makes the answer true.
  return search != INVALID_HANDLE_VALUE && FindClose(search);
}

void TestFolder::RunShell(const std::string& commands) const {
  // The dot and newline after the exit status show that the line is whole: "0." for success, "2."
  // for a status of 2. The status is that of the last command alone.
  Write("shell.sh", commands + "\necho \"$?.\" >shell-end.txt\n");
  // Emptied first, so that the end of an earlier run is not taken for this one's.
  Write("shell-end.txt", "");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  char command[] = "sh shell.sh";
  if (!CreateProcessA("Z:\\bin\\sh", command, nullptr, nullptr, FALSE, 0, nullptr, path_.c_str(), &startup,
                      &process))
    throw std::runtime_error("cannot start the shell");
  // Wine can start a Linux process, but not wait for it.
  WaitForText("shell-end.txt", ".\n");
  if (Read("shell-end.txt") != "0.\n") throw std::runtime_error("the shell failed at: " + commands);
}

bool TestFolder::IsLink(const std::string& name) const {
  RunShell("if [ -L '" + name + "' ]; then echo link; else echo plain; fi >kind.txt");
  return Read("kind.txt") == "link\n";
}

std::set<std::string> NamesIn(const TestFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.insert(entry.path().filename().string());
  return names;
}

ShellAtEnd::~ShellAtEnd() {
  try {
    // An exception that left the destructor would end the whole test process.
    folder_.RunShell(commands_);
  } catch (const std::runtime_error&) {
  }
}

void TestFolder::WriteSettings(const std::string& lines, const std::string& name) const {
  // The caller's lines must end in '\n': "A=1" without it would become "A=1BootDelay=0".
  Write(name, lines + "BootDelay=0\nTrayIcon=0\nPriority=9\nResultsFileIterations=1000\n");
  // As a file saved a while before the start: one written less than a second ago is waited for. The name
  // is the code page's, which the standard library's paths would read as UTF-8.
  SetWriteTime(*this / name, CalendarMilliseconds() - 5000);
}

std::string TestFolder::Setting(const std::string& key, const std::string& name) const {
  // The newline before both lets a key match on the first line, but not as the tail of a longer
  // key. In "A=1\r\n" the head "\nA=" is found at 0, and the value starts at 3.
  const std::string text = '\n' + Read(name), head = '\n' + key + '=';
  const std::size_t at = text.find(head);
  if (at == text.npos) return "none";
  const std::size_t start = at + head.size();
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

void TestFolder::WaitForSetting(const std::string& key, const std::string& value) const {
  WaitUntil(key + '=' + value, [&] { return Setting(key) == value; });
}

void TestFolder::WriteWork(const std::vector<int>& exponents, const std::string& settings,
                           const std::string& settings_name) const {
  // For {470} the file holds this header and the line "3 470".
  std::string candidates = "1000:M:1:2:2\n";
  for (const int n : exponents) candidates += "3 " + std::to_string(n) + '\n';
  Write("in.txt", candidates);
  WriteSettings(settings + "WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n", settings_name);
}

}  // namespace vok::test
