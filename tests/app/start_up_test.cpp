// The real program's command line, and the rule of one process for each settings file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <thread>
#include <utility>

#include "app/application.h"
#include "app/main_frame.h"
#include "app/paths.h"
#include "app/program.h"
#include "app/single_instance.h"
#include "app/substitute.h"
#include "driver/run_settings.h"
#include "driver/text.h"

namespace vok::test {
namespace {

// Folders made one after another have neighbouring numbers, and the instances' settings files neighbouring
// names.
TEST(StartUp, NeighbouringFoldersAndSettingsFilesHaveHashesOfTheirOwn) {
  std::map<std::int32_t, std::string> seen;
  for (const std::uint32_t volume : {0u, 1u, 0x5A000000u}) {
    for (std::uint64_t index = 0; index < 64; ++index) {
      for (int instance = kNoInstance; instance < 8; ++instance) {
        const std::string name = instance == kNoInstance ? "vok.ini" : Format("vok%04d.ini", instance);
        const std::string folder = Format("volume %X, folder %llu, %s", volume, index, name.c_str());
        const auto [earlier, fresh] = seen.emplace(InstanceHash({volume, index}, name), folder);
        EXPECT_TRUE(fresh) << folder << " has the hash of " << earlier->second;
      }
    }
  }
  EXPECT_EQ(InstanceHash({1, 2}, "VOK.INI"), InstanceHash({1, 2}, "vok.ini"));
}

TEST(StartUp, TheProgramsPathMayBeOfAnyLength) {
  static const std::string folder = "C:\\" + std::string(1500, 'a') + '\\', path = folder + "vok.exe";
  const Substitute module_name(&GetModuleFileNameW, [](HMODULE, wchar_t* buffer, DWORD room) {
    const std::wstring wide(path.begin(), path.end());
    return static_cast<DWORD>(wide.copy(buffer, room));
  });
  EXPECT_EQ(ProgramPath(), path);
  EXPECT_EQ(ProgramFolder(), folder);
}

// The program has no standard error of its own, so the message must be one that the user sees.
TEST(StartUp, MemoryThatRunsOutAtTheStartIsShownInABoxThatNeedsNone) {
  static std::string shown;
  static UINT style;
  shown.clear();
  const Substitute module_name(&GetModuleFileNameW,
                               [](HMODULE, wchar_t*, DWORD) -> DWORD { throw std::bad_alloc(); });
  const Substitute no_screen(&GetStdHandle, [](DWORD) -> HANDLE { return nullptr; });
  const Substitute box(&MessageBoxA, [](HWND, const char* text, const char*, UINT type) {
    shown = text;
    style = type;
    return IDOK;
  });
  EXPECT_EQ(theApp.Run(SW_HIDE), 1);
  EXPECT_EQ(shown, "VOK stops: out of memory (error 1005).\n");
  EXPECT_EQ(style & (MB_ICONHAND | MB_SYSTEMMODAL), UINT{MB_ICONHAND | MB_SYSTEMMODAL});
}

TEST(StartUp, TheMutexIsGlobalAndOpenToEveryoneOrElseIsLocal) {
  static std::map<std::string, DWORD> granted;
  const Substitute create(&CreateMutexA, [](SECURITY_ATTRIBUTES* security, BOOL, const char* name) -> HANDLE {
    void* entry = nullptr;
    if (security) GetAce(static_cast<SECURITY_DESCRIPTOR*>(security->lpSecurityDescriptor)->Dacl, 0, &entry);
    granted[name] = entry ? static_cast<ACCESS_ALLOWED_ACE*>(entry)->Mask : 0;
    return nullptr;
  });
  gInstanceHash = -5;
  EXPECT_FALSE(ClaimInstance(nullptr));
  EXPECT_EQ(granted, (decltype(granted){{"Global\\QUORL-5", 0x1F0003}, {"QUORL-5", 0}}));
}

TEST(StartUp, ASecondProcessBringsUpTheFirstAndEnds) {
  const TestFolder folder;
  folder.WriteSettings("HideIcon=1\n");
  Program first(folder);
  ASSERT_FALSE(IsWindowVisible(first.Window()));

  EXPECT_EQ(Program(folder).WaitForExitCode(), 0u);
  EXPECT_TRUE(IsWindowVisible(first.Window()) && !IsIconic(first.Window()));
  EXPECT_EQ(Program(folder, "97").WaitForExitCode(), 1u);

  Send(first.Window(), kHideAndReleaseMessage);
  EXPECT_FALSE(IsWindowVisible(first.Window()));
  folder.WriteWork({470}, "HideIcon=1\n");
  Program next(folder);
  EXPECT_NE(next.Window(), first.Window());
  folder.WaitForText("results.txt", "3*2^470-1 is a probable prime.");
}

// The first process locks the settings file before it marks its window, and a second start may come between.
TEST(StartUp, ASecondStartThatComesBeforeTheFirstHasMarkedItsWindowStillBringsItUp) {
  const HWND first = CreateWindowA("STATIC", "first", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
  gInstanceHash = -7;
  std::atomic<bool> answered = false;
  bool brought_up = false;
  // The second start runs on a thread of its own, so that this one can serve the window's messages.
  std::thread second([&] {
    brought_up = ShowFirstProcess();
    answered = true;
  });
  const auto marked = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  WaitUntil("the first process marks its window", [&] { return std::chrono::steady_clock::now() >= marked; });
  EXPECT_TRUE(ClaimInstance(first));
  WaitUntil("the second start's answer", [&] { return answered.load(); });
  second.join();
  EXPECT_TRUE(brought_up);
  EXPECT_TRUE(IsWindowVisible(first));
  CloseHandle(std::exchange(gInstanceMutex, nullptr));
  DestroyWindow(first);
}

// WorkingDir moves a process from the folder that it was started in, and prime.ini gives an instance the
// settings file of another.
TEST(StartUp, EveryRouteToASettingsFileLeadsToTheProcessThatWorksIt) {
  const TestFolder work, elsewhere(" elsewhere");
  work.WriteWork({kEndlessExponent}, "HideIcon=1\n");
  work.Write("vok0001.ini", "prime.ini=vok.ini\n");
  elsewhere.Write("vok.ini", "WorkingDir=" + work.path() + '\n');
  Program first(work);
  work.WaitForText("results.txt", "Bit 1000 /");

  const struct {
    const TestFolder& start_in;
    std::string arguments;
  } routes[] = {{elsewhere, ""}, {work, "-A1"}, {elsewhere, "-W \"" + work.path() + "\" -A1"}};
  for (const auto& [start_in, arguments] : routes) {
    ASSERT_FALSE(IsWindowVisible(first.Window()));
    DWORD exit_code = 0;
    // A start that missed the first one would go on working.
    ASSERT_NO_THROW(exit_code = Program(start_in, arguments).WaitForExitCode())
        << start_in.path() << arguments;
    EXPECT_EQ(exit_code, 0u) << start_in.path() << arguments;
    EXPECT_TRUE(IsWindowVisible(first.Window())) << start_in.path() << arguments;
    ShowWindow(first.Window(), SW_HIDE);
  }
  // A test of one number then gives no answer, which a script must not take for one.
  EXPECT_EQ(Program(work, "97", Program::kFromScript).WaitForExitCode(), 1u);
  EXPECT_EQ(work.Read("stdout.txt"), "");
}

// The second start finds the first one's mutex, by whichever name it reaches the folder. Were it to miss it,
// the lock on the folder would keep it out too, but only with a message and nothing brought up.
TEST(StartUp, ASecondStartInTheFolderUnderAnotherNameBringsUpTheFirst) {
  const TestFolder folder, elsewhere(" elsewhere");
  folder.WriteWork({kEndlessExponent}, "HideIcon=1\n");
  const std::string last_name = folder.path().substr(folder.path().rfind('\\') + 1);
  // Beside the test's folders, for Wine would empty a folder through a link when it removes another one.
  const std::string link = folder.path() + " link";
  folder.RunShell("ln -sfn \"$PWD\" '../" + last_name + " link'");
  Program first(folder);
  folder.WaitForText("results.txt", "Bit 1000 /");

  std::string upper = folder.path(), lower = folder.path(), short_name(MAX_PATH, '\0');
  CharUpperA(upper.data());
  CharLowerA(lower.data());
  short_name.resize(GetShortPathNameA(folder.path().c_str(), short_name.data(), MAX_PATH));
  ASSERT_NE(short_name, folder.path());
  for (const std::string& name :
       {upper, lower, folder.path() + '.', ".\\..\\" + last_name, link, short_name}) {
    ASSERT_FALSE(IsWindowVisible(first.Window()));
    DWORD exit_code = 0;
    // A start that missed the first one would wait in a box that tells of the lock.
    ASSERT_NO_THROW(exit_code = Program(elsewhere, "-W \"" + name + '"').WaitForExitCode()) << name;
    EXPECT_EQ(exit_code, 0u) << name;
    EXPECT_TRUE(IsWindowVisible(first.Window())) << name;
    ShowWindow(first.Window(), SW_HIDE);
  }
  EXPECT_EQ(first.Exit(), 0u);
  EXPECT_EQ(Program(elsewhere, "-W \"" + upper + "\" 97").WaitForExitCode(), 0u);
}

TEST(StartUp, OtherInstancesAndFoldersRunSideBySide) {
  const TestFolder home, other(" elsewhere");
  home.WriteSettings("");
  home.WriteWork({470}, "", "vok0003.ini");
  other.WriteWork({827}, "", "vok0003.ini");

  const std::string missing_folder(2000, 'x');
  Program plain(home), third(home, "-A 3 -w" + missing_folder), moved(home, "-a3 -W \"" + other.path() + '"');
  home.WaitForText("resu0003.txt", "3*2^470-1 is a probable prime.");
  other.WaitForText("resu0003.txt", "3*2^827-1 is a probable prime.");
  for (Program* program : {&plain, &third, &moved}) EXPECT_EQ(program->Exit(), 0u);
}

TEST(StartUp, AScriptReadsTheAnswerForOneNumber) {
  const struct {
    const char* argument;
    const char* answer;
    int exit_code;
  } cases[] = {
      {"170141183460469231731687303715884105729", "0\r\n", 0},  // 2^127+1
      {"number.txt", "1\r\n", 0},
      {"97x", "", -1},
  };
  const TestFolder folder;
  folder.WriteSettings("TrayIcon=1\n");
  folder.Write("number.txt", "170141183460469231731687303715884105727\r\n");  // 2^127-1
  for (const auto& [argument, answer, exit_code] : cases) {
    EXPECT_EQ(static_cast<int>(Program(folder, argument).WaitForExitCode()), exit_code) << argument;
    EXPECT_EQ(folder.Read("stdout.txt"), answer) << argument;
  }
}

// Such a start, as `vok 1000003 > answer.txt` makes it, looks like one by the service manager. The
// dispatcher tells them apart, and under Wine takes ten seconds for it, so the three starts run at once.
TEST(StartUp, AStartWithRedirectedOutputOutsideTheServiceManagerIsAnOrdinaryOne) {
  const TestFolder prime(" prime"), composite(" composite"), windowed(" windowed");
  windowed.WriteSettings("");
  Program prime_start(prime, "1000003", Program::kFromScript);
  Program composite_start(composite, "1000001", Program::kFromScript);  // 101 * 9901
  Program windowed_start(windowed, "", Program::kFromScript);
  EXPECT_EQ(prime_start.WaitForExitCode(), 0u);
  EXPECT_EQ(prime.Read("stdout.txt"), "1\r\n");
  EXPECT_EQ(composite_start.WaitForExitCode(), 0u);
  EXPECT_EQ(composite.Read("stdout.txt"), "0\r\n");
  // Its window belongs to the process's first thread, where no service would have put it.
  EXPECT_EQ(windowed_start.Exit(), 0u);
}

}  // namespace
}  // namespace vok::test
