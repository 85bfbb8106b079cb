// The Windows side of durable files.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/paths.h"
#include "app/program.h"
#include "app/shell.h"
#include "app/substitute.h"
#include "app/test_folder.h"
#include "driver/files.h"
#include "driver/settings.h"

namespace vok::test {
namespace {

TEST(Files, ARenameOutwaitsAReaderOfTheOldFile) {
  const TestFolder folder;
  folder.Write("file", "old");
  folder.Write("temporary", "new");
  static File reader;
  reader = OpenFile(folder / "file", Access::kRead);
  const Substitute pause(&Sleep, [](DWORD) { reader.reset(); });

  EXPECT_TRUE(RenameOver(folder / "temporary", folder / "file"));
  EXPECT_FALSE(RenameOver(folder / "temporary", folder / "file"));
  EXPECT_EQ(folder.Read("file"), "new");
}

TEST(Files, AFileOpenForAppendingIsCutToItsFirstBytes) {
  const TestFolder folder;
  folder.Write("file", "whole\r\nhal");
  const File file = OpenFile(folder / "file", Access::kAppend);
  EXPECT_EQ(CutOpenFile(file.get(), 7), Cut::kDone);
  EXPECT_EQ(folder.Read("file"), "whole\r\n");
}

// The runtime seeks to the end before each write, and writes on where the file stands if that seek fails.
// Wine reopens a file by its name, which may lead to another file by the moment of the cut.
TEST(Files, ACutBackReachesOnlyTheFileThatWasWritten) {
  static const TestFolder folder;
  folder.Write("out.txt", "whole\r\nhal");
  const std::string decoy(1412, 'd');
  folder.Write("decoy.txt", decoy);
  const File file = OpenFile(folder / "out.txt", Access::kAppend);
  // The address that the program's own calls take is that of the substitute, while it lives.
  static const auto real = reinterpret_cast<decltype(&ReOpenFile)>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "ReOpenFile")));
  const Substitute renamed(&ReOpenFile, [](HANDLE handle, DWORD access, DWORD sharing, DWORD flags) {
    folder.RunShell("mv decoy.txt out.txt");
    return real(handle, access, sharing, flags);
  });
  EXPECT_EQ(CutOpenFile(file.get(), 7), Cut::kNotThisFile);
  EXPECT_EQ(folder.Read("out.txt"), decoy);
}

using AppendedFile = Shell;

// A line that the disk takes only in part, and a file put at its name before the cut-back.
TEST_F(AppendedFile, ACutBackThatFindsAnotherFileAtTheNameSaysSo) {
  static const TestFolder* where = &folder;
  folder.Write("out.txt", "1000:P:1:2\r\n");
  const std::string decoy(1412, 'd');
  folder.Write("decoy.txt", decoy);
  // A short name, so that the whole message fits a line of the screen.
  const std::string before = CurrentFolder();
  EnterFolder(folder.path());
  AppendFile file("out.txt");
  // The program's own calls take the address of the runtime's function, which the import table holds.
  static const auto real_write = reinterpret_cast<decltype(&std::fwrite)>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), "fwrite")));
  const Substitute short_write(real_write, [](const void* bytes, size_t size, size_t count, FILE* stream) {
    return real_write(bytes, size, count / 2, stream);
  });
  static const auto real_reopen = reinterpret_cast<decltype(&ReOpenFile)>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "ReOpenFile")));
  const Substitute renamed(real_reopen, [](HANDLE handle, DWORD access, DWORD sharing, DWORD flags) {
    where->RunShell("mv decoy.txt out.txt");
    return real_reopen(handle, access, sharing, flags);
  });
  EXPECT_FALSE(file.Append("3 2208\r\n"));
  EnterFolder(before);
  EXPECT_EQ(folder.Read("out.txt"), decoy);
  EXPECT_EQ(LastLines(1),
            "The end of out.txt was not cut back after the failed write, for the name leads to another file "
            "now.\n");
}

TEST(Files, WhatIsAppendedLandsAtTheEndWhereverTheFileStands) {
  const TestFolder folder;
  folder.Write("out.txt", "1000:P:1:2\r\n3 2208\r\n");
  const File file = OpenFile(folder / "out.txt", Access::kAppend);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
  ASSERT_TRUE(SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN));
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(handle, "3 2816\r\n", 8, &written, nullptr));
  EXPECT_EQ(folder.Read("out.txt"), "1000:P:1:2\r\n3 2208\r\n3 2816\r\n");
}

TEST(Files, OneFileHasManyNames) {
  const TestFolder folder;
  folder.Write("in.txt", "");
  EXPECT_TRUE(IsSameFile(folder / "in.txt", folder / "sub/../IN.TXT"));
  EXPECT_FALSE(IsSameFile(folder / "in.txt", folder / "out.txt"));
}

// Wine finds names whatever their case, but the disk below it may hold two names that differ only so.
TEST(Files, TwoFilesAreTwoWhateverTheirNames) {
  const TestFolder folder;
  folder.RunShell("mkdir A a && touch A/vok.exe a/vok.exe");
  EXPECT_FALSE(IsSameFile(folder / "A\\vok.exe", folder / "a\\vok.exe"));
  EXPECT_FALSE(IsSameFile(folder / "A", folder / "a"));
  EXPECT_TRUE(IsSameFile(folder / "A", folder / "A\\..\\A\\"));
}

TEST(Files, AFileThatIsNotThereYetIsKnownHoweverItIsSpelled) {
  const TestFolder folder;
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  char short_folder[MAX_PATH];
  ASSERT_NE(GetShortPathNameA(folder.path().c_str(), short_folder, MAX_PATH), 0u);
  ASSERT_NE(std::string(short_folder), folder.path());
  const std::string results = folder / "results.txt";
  const struct {
    std::string name;
    bool same;
  } kCases[] = {
      {results, true},
      {"\\\\?\\" + results, true},
      {"\\\\.\\" + results, true},
      {std::string(short_folder) + "\\results.txt", true},
      {folder / "RESULTS.TXT", true},
      {folder / "results.txt.", true},
      {folder / "sub/../results.txt", true},
      {folder / "sub\\results.txt", false},
      {folder / "results.txt2", false},
      {folder / "missing\\results.txt", false},
  };
  for (const bool exists : {false, true}) {
    if (exists) folder.Write("results.txt", "");
    for (const auto& c : kCases) {
      EXPECT_EQ(IsSameFile(results, c.name), c.same) << c.name << (exists ? ", there" : ", not there");
      EXPECT_EQ(IsSameFile(c.name, results), c.same) << c.name << (exists ? ", there" : ", not there");
    }
  }
}

TEST(Files, AFileThatIsNotThereYetIsKnownThroughALinkedFolderOrAnotherDrive) {
  const TestFolder folder;
  folder.RunShell(R"(mkdir real && ln -s real linked && ln -sfn "$PWD/real" "$WINEPREFIX/dosdevices/y:")");
  // Y: would outlive the test, and a removal of the folder would go through the link.
  const struct Links {
    ~Links() {
      try {
        folder.RunShell(R"(rm -f "$WINEPREFIX/dosdevices/y:" linked)");
      } catch (const std::exception&) {
      }
    }
    const TestFolder& folder;
  } links{folder};
  const std::string results = folder / "real\\results.txt";
  EXPECT_TRUE(IsSameFile(results, folder / "linked\\results.txt"));
  EXPECT_TRUE(IsSameFile("Y:\\RESULTS.TXT", results));
  EXPECT_FALSE(IsSameFile("Y:\\other.txt", results));
}

// The runtime reports no failed flush when it closes a file. A file-size limit fails the writes as a full
// disk would, and only from outside can the program's runtime be made to fail.
TEST(Files, AResultLineThatTheDiskCannotTakeIsToldAndLeavesNoPartOfItself) {
  const TestFolder folder;
  Install(folder);
  folder.Write("in.txt", "1000:P:1:2\r\n3 2209\r\n3 2208\r\n");
  folder.WriteSettings(
      "ResultsFileIterations=99999999\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\nWorkDone=0\n");
  const std::string earlier = std::string(2000, 'x') + "\r\n";
  folder.Write("results.txt", earlier);
  // Four blocks of 512 bytes: room for the second result line, not for the first after its time stamp.
  folder.RunShell(
      "ulimit -f 4; trap '' XFSZ; /usr/bin/wine vok.exe & "
      "while ! grep -qs WorkDone=1 vok.ini; do sleep 0.1; done; kill $!");
  EXPECT_EQ(folder.Read("results.txt"), earlier + "3*2^2208+1 is a probable prime.\r\n");
  EXPECT_TRUE(Contains(folder.Read("prime.log"), "Error writing the results file.\r\n"))
      << folder.Read("prime.log");
}

TEST(Files, NamesThatCannotBeReadAsLettersAreOneOnlyByteForByte) {
  const TestFolder folder;
  const Substitute unreadable(&MultiByteToWideChar, [](UINT, DWORD, LPCCH, int, LPWSTR, int) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  });
  EXPECT_FALSE(IsSameFile(folder / "in.txt", folder / "out.txt"));
  EXPECT_TRUE(IsSameFile(folder / "in.txt", folder / "in.txt"));
}

TEST(Files, OnlyAFileMissingFromAFolderThatIsThereIsGone) {
  const TestFolder folder;
  EXPECT_TRUE(HasFolder(folder / "in.txt"));
  EXPECT_TRUE(HasFolder("in.txt"));
  EXPECT_FALSE(HasFolder(folder / "later\\in.txt"));
  EXPECT_FALSE(HasFolder("Q:\\in.txt"));
}

/// The handles that this process holds open. Wine counts none for GetProcessHandleCount, but lists them
/// among the system's.
DWORD HandleCount() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  struct Handle {
    ULONG process;
    BYTE type, flags;
    USHORT value;
    void* object;
    ACCESS_MASK access;
  };
  struct Handles {
    ULONG count;
    Handle handles[1];
  };
  constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
  std::vector<std::byte> room(std::size_t{1} << 24);
  if (!NT_SUCCESS(NtQuerySystemInformation(kSystemHandleInformation, room.data(),
                                           static_cast<ULONG>(room.size()), nullptr)))
    return 0;
  const auto& list = *reinterpret_cast<const Handles*>(room.data());
  const std::span handles(list.handles, list.count);
  return static_cast<DWORD>(std::ranges::count(handles, GetCurrentProcessId(), &Handle::process));
}

// Each held file holds its folder open, until it is dropped: a work whose settings file is taken afresh again
// and again must not run out of handles.
TEST(Files, AHeldFileClosesItsFolderOnceDropped) {
  const TestFolder folder;
  const DWORD before = HandleCount();
  ASSERT_GT(before, 0u);
  {
    std::vector<HeldFile> held;
    for (int i = 0; i < 1'000; ++i) held.emplace_back(folder / "vok.ini");
    HeldFile moved = std::move(held.back());
    moved = std::move(held.front());
    held.clear();
  }
  for (int i = 0; i < 1'000; ++i) static_cast<void>(HeldFile(folder / "vok.ini"));
  // A few to spare, for what the system may open meanwhile for itself.
  EXPECT_LE(HandleCount(), before + 10);
}

/// The folder that the system refuses to open, as it would for a user who may not look into it, and whether
/// it refuses what lies below it too, as for one who may not search it.
std::string gClosed;
bool gClosedBelow = true;
decltype(&CreateFileA) gCreateFile = nullptr;

HANDLE WINAPI RefuseBelowTheClosedFolder(LPCSTR name, DWORD access, DWORD share,
                                         LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                         HANDLE model) {
  if (name == gClosed || (gClosedBelow && std::string_view(name).starts_with(gClosed + '\\'))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return gCreateFile(name, access, share, security, disposition, flags, model);
}

// Where the system refuses to open a folder on the way, whether the name still leads to the file cannot be
// told, and the folder that refuses is named; elsewhere the look goes on as before.
TEST(Files, AHeldFileCannotBeReachedThroughAFolderThatRefusesToOpen) {
  const TestFolder folder;
  std::filesystem::create_directories(folder / "P\\Q");
  const HeldFile held(folder / "P\\Q\\real.ini");
  gCreateFile = &CreateFileA;
  for (const auto& [closed, below] : {std::pair{"P", true}, {"P\\Q", true}, {"P\\Q", false}}) {
    SCOPED_TRACE(std::string(closed) + (below ? " and below it" : ""));
    gClosed = folder / closed;
    gClosedBelow = below;
    const Substitute refuse(&CreateFileA, RefuseBelowTheClosedFolder);
    const Reaching reaching = held.ReachedBy(folder / "P\\Q\\real.ini");
    EXPECT_EQ(reaching.reach, Reach::kUnknown);
    EXPECT_EQ(reaching.closed_folder, gClosed);
    EXPECT_EQ(held.ReachedBy(folder / "other.ini").reach, Reach::kElsewhere);
  }
  EXPECT_EQ(held.ReachedBy(folder / "P\\Q\\real.ini").reach, Reach::kReached);
}

using SettingsFile = Shell;

// Another program writes the file in two writes, a second and a half apart.
TEST_F(SettingsFile, AFileLeftHalfWrittenForAMomentIsReadOnceWhole) {
  static const std::string name = folder / "vok.ini";
  static const std::string whole = "PgenInputFile=in.txt\r\nPgenOutputFile=out.txt\r\nPgenLine=3\r\n";
  folder.Write("vok.ini", whole.substr(0, whole.find("PgenOutputFile") + 1));
  ForgetSettingsFiles();
  static DWORD slept_ms = 0;
  const Substitute pause(&Sleep, [](DWORD milliseconds) {
    if ((slept_ms += milliseconds) == 1500) static_cast<void>(WriteWholeFile(name, whole, Content::kBinary));
  });
  EXPECT_TRUE(SettingSetInt(name, "PgenLine", 4));
  EXPECT_EQ(folder.Read("vok.ini"), "PgenInputFile=in.txt\r\nPgenOutputFile=out.txt\r\nPgenLine=4\r\n");
  // Then the file, written just now, has held still for a second.
  EXPECT_EQ(slept_ms, 2500u);
}

// The settings are written with CR LF, which the limit on what is read counts too.
TEST_F(SettingsFile, NoFileIsWrittenThatTheNextStartWouldRefuse) {
  constexpr size_t kLongest = 185'355;
  // A short name, so that the whole message fits a line of the screen.
  const std::string before = CurrentFolder();
  EnterFolder(folder.path());
  for (const size_t size : {kLongest - 5, kLongest - 4}) {
    std::string text;
    for (int key = 0; text.size() < size; ++key) {
      const std::string head = "Unknown" + std::to_string(key) + '=';
      text += head + std::string(std::min<size_t>(4000, size - text.size() - head.size() - 2), 'v') + "\r\n";
    }
    folder.Write("vok.ini", text);
    ForgetSettingsFiles();
    const bool fits = size == kLongest - 5;
    EXPECT_EQ(SettingSetInt("vok.ini", "B", 1), fits) << size;
    EXPECT_EQ(folder.Read("vok.ini").size(), fits ? kLongest : size);
  }
  EnterFolder(before);
  EXPECT_EQ(LastLines(1),
            "Error writing INI file: vok.ini, which would be longer than the 185355 bytes that all settings "
            "fill\n");
}

}  // namespace
}  // namespace vok::test
