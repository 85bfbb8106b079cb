// The program as a service: the real one against the service manager, and the failures with substitutes.
#include "app/service.h"

#include <gtest/gtest.h>
#include <process.h>

#include <thread>

#include "app/paths.h"
#include "app/program.h"
#include "app/shell.h"
#include "app/single_instance.h"
#include "app/substitute.h"

namespace vok::test {
namespace {

/// The service of a name, if there is one.
class InstalledService {
 public:
  // The manager is opened first because the service is opened through it; this holds only while
  // manager_ is declared before service_. A name that is not registered leaves service_ null,
  // which the conversion below makes usable as a plain true or false test.
  explicit InstalledService(const char* name)
      : manager_(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)),
        service_(OpenServiceA(manager_, name, SERVICE_ALL_ACCESS)) {}
  InstalledService(const InstalledService&) = delete;
  ~InstalledService() {
    if (service_) CloseServiceHandle(service_);
    CloseServiceHandle(manager_);
  }

  operator SC_HANDLE() const { return service_; }

  // A failed query leaves the zeroed status as it is, so the result is then 0, which equals none
  // of the service states that a test may wait for.
  DWORD State() const {
    SERVICE_STATUS status{};
    QueryServiceStatus(service_, &status);
    return status.dwCurrentState;
  }

 private:
  SC_HANDLE manager_, service_;
};

/// Removes the service of a name when the test ends, however it ends, so that no failed test leaves one that
/// starts with the system.
class RemovedAtTheEnd {
 public:
  // Keeps the pointer and not a copy, so the name must outlive this object; the tests pass string
  // literals.
  explicit RemovedAtTheEnd(const char* name) : name_(name) {}
  RemovedAtTheEnd(const RemovedAtTheEnd&) = delete;
  ~RemovedAtTheEnd() {
    // Windows only marks the service here: it goes once it has stopped and its last handle is
    // closed. A test therefore declares this object before any InstalledService of its own, whose
    // handles are then closed first.
    if (const InstalledService service(name_); service) DeleteService(service);
  }

 private:
  const char* name_;
};

// Stands in for the service manager: the service's main function is called directly, so
// RunAsService comes back only after that function has returned. The name has 44 characters, of
// which the failure test below expects the first 31 to be kept.
Substitute DispatchOnThisThread() {
  return {&StartServiceCtrlDispatcherA, [](const SERVICE_TABLE_ENTRYA* services) -> BOOL {
            char name[] = "A name that is far too long to be kept whole";
            char* arguments[] = {name};
            services->lpServiceProc(1, arguments);
            return TRUE;
          }};
}

TEST(Service, StartAtBootInstallsAndRemovesIt) {
  const RemovedAtTheEnd cleanup("Primes");
  const TestFolder folder;
  folder.WriteSettings("ServiceName=Primes\nDisplayName=Prime search\n");
  Program program(folder);
  program.Command(ID_START_AT_BOOT);
  EXPECT_EQ(folder.Setting("Windows95Service"), "1");
  {
    // The block closes these handles before the second command, since an open one would keep the
    // deleted service registered and the wait for its removal would not end.
    const InstalledService service("Primes");
    // Holds the structure and, behind it, the strings that its pointers lead to. The second query
    // overwrites both, so config must not be used after it.
    alignas(QUERY_SERVICE_CONFIGA) BYTE answer[8192];
    DWORD size;
    auto* const config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(answer);
    ASSERT_TRUE(QueryServiceConfigA(service, config, sizeof answer, &size));
    // The quotes keep a path with spaces whole as the program's name.
    EXPECT_EQ(config->lpBinaryPathName, '"' + folder / "vok.exe" + '"');
    EXPECT_STREQ(config->lpDisplayName, "Prime search");
    EXPECT_EQ(config->dwStartType, DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(config->dwServiceType, 0x110u);
    ASSERT_TRUE(QueryServiceConfig2A(service, SERVICE_CONFIG_DESCRIPTION, answer, sizeof answer, &size));
    EXPECT_STREQ(reinterpret_cast<SERVICE_DESCRIPTIONA*>(answer)->lpDescription,
                 "Program to find probable prime numbers");
  }
  program.Command(ID_START_AT_BOOT);
  WaitUntil("the service's removal", [] { return !InstalledService("Primes"); });
}

// Each copy of the program finds the other's registration under the same name at its start.
TEST(Service, AnotherCopyInAnotherFolderLeavesTheServiceAloneAndItsOwnCopyRemovesIt) {
  const RemovedAtTheEnd cleanup("Primes of A");
  const TestFolder first(" A"), second(" B");
  first.WriteSettings("ServiceName=Primes of A\nWindows95Service=1\n");
  ASSERT_EQ(Program(first).Exit(), 0u);
  ASSERT_TRUE(InstalledService("Primes of A"));

  // The second copy leaves Windows95Service at its default, which is off. Going by the service's
  // name alone, it would remove the first copy's registration.
  second.WriteSettings("ServiceName=Primes of A\n");
  ASSERT_EQ(Program(second).Exit(), 0u);
  EXPECT_TRUE(InstalledService("Primes of A"));

  first.WriteSettings("ServiceName=Primes of A\nWindows95Service=0\n");
  ASSERT_EQ(Program(first).Exit(), 0u);
  EXPECT_FALSE(InstalledService("Primes of A"));
}

// A copy works in its own folder, so its program file does not tell whose the service is.
TEST(Service, ACopyInAFolderOfAnotherCaseOrWithALinkToTheProgramLeavesTheServiceAlone) {
  const RemovedAtTheEnd cleanup("Primes of A");
  const TestFolder folders;
  // Wine can remove neither the folder that holds a link to a file gone, nor "a" beside "A".
  const struct Links {
    // Declared after the folders, so it runs before their own clean-up. An exception that left a
    // destructor would end the whole test program, hence the catch.
    ~Links() {
      try {
        folders.RunShell("rm -rf a B C");
      } catch (const std::exception&) {
      }
    }
    const TestFolder& folders;
  } links{folders};
  CreateDirectoryA((folders / "A").c_str(), nullptr);
  const TestFolder first = folders.In("A");
  // Has to come before the shell command, which copies and links A/vok.exe.
  Install(first);
  // Wine would take "a" for "A", and has no symbolic links.
  folders.RunShell(
      "mkdir a && cp A/vok.exe a/ && mkdir B && ln A/vok.exe B/ && mkdir C && ln -s ../A/vok.exe C/");
  for (const char* copy : {"a", "B", "C"}) {
    SCOPED_TRACE(copy);
    // Each round starts the owner again, so the service is known to be there before the other copy
    // is tried.
    first.WriteSettings("ServiceName=Primes of A\nWindows95Service=1\n");
    ASSERT_EQ(Program(first).Exit(), 0u);
    ASSERT_TRUE(InstalledService("Primes of A"));
    const TestFolder other = folders.In(copy);
    other.WriteSettings("ServiceName=Primes of A\n");
    ASSERT_EQ(Program(other).Exit(), 0u);
    EXPECT_TRUE(InstalledService("Primes of A"));
  }
}

// Only defaults are known of a file that was refused or is missing, and they would switch start at boot off.
TEST(Service, ARefusedOrMissingSettingsFileLeavesTheProgramsOwnServiceAlone) {
  // Such settings name no service either, so the program's own is the one of the default name.
  const RemovedAtTheEnd cleanup("VOK Service");
  const TestFolder folder;
  folder.WriteSettings("Windows95Service=1\n");
  ASSERT_EQ(Program(folder).Exit(), 0u);
  ASSERT_TRUE(InstalledService("VOK Service"));
  // The first line is a good setting of 19 characters, 185,375 with the empty lines, so length
  // alone is the reason to refuse the file.
  const std::string too_long = "Windows95Service=1\n" + std::string(185'356, '\n');
  for (const char* kind : {"too long", "a folder", "missing"}) {
    // Clears what the round before left, a file or a folder; the call that does not fit just
    // fails. The last round makes nothing new, and so has no settings file.
    DeleteFileA((folder / "vok.ini").c_str());
    RemoveDirectoryA((folder / "vok.ini").c_str());
    if (kind == std::string("a folder")) CreateDirectoryA((folder / "vok.ini").c_str(), nullptr);
    if (kind == std::string("too long")) folder.Write("vok.ini", too_long);
    ASSERT_EQ(Program(folder).Exit(), 0u) << kind;
    EXPECT_TRUE(InstalledService("VOK Service")) << kind;
  }
}

// The first run, with -A5, only registers the service. The launcher later starts vok.exe without
// that option, so the number 5, and with it vok0005.ini and resu0005.txt, can come only from the
// service's name.
TEST(Service, WorksAsTheInstanceInItsNameAndSavesAndEndsWhenStopped) {
  const RemovedAtTheEnd cleanup("VOK Service-5");
  const TestFolder folder;
  folder.WriteSettings("Windows95Service=1\n", "vok0005.ini");
  ASSERT_EQ(Program(folder, "-A5").Exit(), 0u);
  folder.WriteWork({kEndlessExponent}, "Windows95Service=1\n", "vok0005.ini");

  const InstalledService service("VOK Service-5");
  // Two quoted parts: the launcher, then vok.exe, which reaches the launcher as arguments[1].
  const std::string command = '"' + ProgramFolder() + "service_launcher.exe\" \"" + folder / "vok.exe" + '"';
  // On demand, so that a failed test leaves nothing that would start with the next run.
  ASSERT_TRUE(ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_DEMAND_START, SERVICE_NO_CHANGE,
                                   command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(StartServiceA(service, 0, nullptr)) << GetLastError();
  // Shows that the worker is in the middle of a test, so the stop below has work to save.
  folder.WaitForText("resu0005.txt", "Bit 1000 /");
  SERVICE_STATUS status;
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_INTERROGATE, &status));
  EXPECT_EQ(status.dwCurrentState, DWORD{SERVICE_RUNNING});
  // The folder and the settings name together identify the window, so another copy's window is not
  // taken for it.
  const HWND window = FindTopWindow([&](HWND w) {
    return GetWindowLongPtrA(w, GWLP_USERDATA) == InstanceHash(*IdentifyFolder(folder.path()), "vok0005.ini");
  });
  ASSERT_TRUE(window);

  ControlService(service, SERVICE_CONTROL_STOP, &status);
  // The save file must be there as soon as the service counts as stopped. The window may last a
  // little longer, so its end is awaited separately before its saved position is looked for.
  WaitUntil("the service's stop", [&] { return service.State() == SERVICE_STOPPED; });
  EXPECT_TRUE(folder.HasSaveFile());
  WaitUntil("the window's end", [&] { return !IsWindow(window); });
  EXPECT_TRUE(Contains(folder.Read("vok0005.ini"), "Bottom="));
  DeleteService(service);
}

TEST(Service, FailuresGoToTheEventLogAndTheProgramDoesNotRun) {
  // Static because a lambda that stands in for a Windows function can capture nothing; it is
  // cleared since it outlives a run of the test.
  static std::string logged;
  logged.clear();
  const Substitute report(
      &ReportEventA, [](HANDLE, WORD, WORD, DWORD, PSID, WORD, DWORD, const char** texts, void*) -> BOOL {
        logged += std::string(texts[0]) + ", " + texts[1] + '\n';
        return TRUE;
      });
  // Throws if it is called, so a RunAsService that went on after a failure would fail the test.
  const auto program = []() -> int { throw std::logic_error("the program ran"); };
  {
    const Substitute dispatcher = FailWith<ERROR_INVALID_DATA>(&StartServiceCtrlDispatcherA);
    EXPECT_TRUE(RunAsService(program));
    // No service name is known yet, so the entry begins with the blank before "error". The
    // exchange also empties the log for the second half.
    EXPECT_EQ(std::exchange(logged, ""), " error: 13, StartServiceCtrlDispatcher failed.\n");
  }
  const Substitute dispatcher = DispatchOnThisThread();
  // Any value but null will do as the handle, since null is how the real function reports failure.
  const Substitute handler(&RegisterServiceCtrlHandlerA, [](const char*, LPHANDLER_FUNCTION) {
    return reinterpret_cast<SERVICE_STATUS_HANDLE>(&logged);
  });
  const Substitute status = FailWith<ERROR_INVALID_HANDLE>(&SetServiceStatus);
  EXPECT_TRUE(RunAsService(program));
  const std::string entry = "A name that is far too long to  error: 6, SetServiceStatus\n";
  EXPECT_EQ(logged, entry + entry);  // for "running", then for "stopped"
  // The name is global and would otherwise carry over into later tests of the same process.
  gServiceName[0] = '\0';
}

using StoppingService = Shell;

// A new priority or returning power would start it between two of the handler's looks, which then never end.
TEST_F(StoppingService, StartsNoFurtherWorker) {
  static LPHANDLER_FUNCTION control;
  const Substitute dispatcher = DispatchOnThisThread();
  const Substitute handler(&RegisterServiceCtrlHandlerA, [](const char*, LPHANDLER_FUNCTION function) {
    control = function;
    // Null means that registration failed. RunAsService is given no program to run here; the call
    // serves only to get hold of the control function.
    return SERVICE_STATUS_HANDLE{};
  });
  const Substitute status(&SetServiceStatus, [](SERVICE_STATUS_HANDLE, SERVICE_STATUS*) { return TRUE; });
  RunAsService(nullptr);
  gServiceName[0] = '\0';

  // Set before the stop is requested, so that the handler finds a worker to wait for and stays in
  // its loop.
  gWorkerRunning = true;
  // Joined at the end of the test, before the substitutes declared above it are taken away, so the
  // handler still reports its status to them.
  const std::jthread first_thread(control, SERVICE_CONTROL_STOP);
  WaitUntil("the stop request", [] { return gStopRequested.load(); });
  // Put in place only after the thread above has started, as a thread library on Windows may start
  // its threads through this same function.
  const Substitute begin_thread(&_beginthreadex,
                                [](void*, unsigned, unsigned (*)(void*), void*, unsigned, unsigned*) {
                                  ADD_FAILURE() << "a worker was started";
                                  return uintptr_t{};
                                });
  gWorkerRunning = false;
  Send(WM_COMMAND, ID_CONTINUE);
}

TEST_F(StoppingService, IsPendingWithRisingCheckPointsAndThenStopped) {
  static LPHANDLER_FUNCTION control;
  static std::vector<std::vector<DWORD>> reports;
  reports.clear();
  const Substitute dispatcher = DispatchOnThisThread();
  const Substitute handler(&RegisterServiceCtrlHandlerA, [](const char*, LPHANDLER_FUNCTION function) {
    control = function;
    return reinterpret_cast<SERVICE_STATUS_HANDLE>(&control);
  });
  const Substitute status(&SetServiceStatus, [](SERVICE_STATUS_HANDLE, SERVICE_STATUS* reported) {
    // Copies the values at the time of the call, as the caller may change the structure for its
    // next report.
    reports.push_back({reported->dwCurrentState, reported->dwCheckPoint, reported->dwControlsAccepted});
    return TRUE;
  });
  RunAsService([] { return 0; });
  gServiceName[0] = '\0';

  control(SERVICE_CONTROL_INTERROGATE);
  control(SERVICE_CONTROL_STOP);
  control(SERVICE_CONTROL_SHUTDOWN);
  constexpr DWORD kAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;
  // Must hold before reports[2] is read. The six are one from the start, one from the
  // interrogation, and a pending and a stopped one from each of the last two controls.
  ASSERT_EQ(reports.size(), 6u);
  // The count may have risen in an earlier test of this process, so only its steps are checked: if
  // the stop reports 3, the shutdown must report 4.
  const DWORD first = reports[2][1];
  EXPECT_GT(first, 0u);
  EXPECT_EQ(reports, (std::vector<std::vector<DWORD>>{{SERVICE_RUNNING, 0, kAccepted},
                                                      {SERVICE_RUNNING, 0, kAccepted},
                                                      {SERVICE_STOP_PENDING, first, kAccepted},
                                                      {SERVICE_STOPPED, 0, kAccepted},
                                                      {SERVICE_STOP_PENDING, first + 1, kAccepted},
                                                      {SERVICE_STOPPED, 0, kAccepted}}));
}

}  // namespace
}  // namespace vok::test
