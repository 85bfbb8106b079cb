// The Windows program's worker on candidate and output files that fail, shrink or are not files at all. It
// must say and do what the Linux program does.
#include <windows.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/paths.h"
#include "app/shell.h"
#include "app/substitute.h"
#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/text.h"
#include "platform/files.h"

namespace vok::test {
namespace {

constexpr const char* kHeader = "1000:M:1:2:2\r\n";  // 3*2^n-1 is prime for n = 458 and 470, not 471
constexpr const char* kHalted = "Execution halted.\nChoose Test/Continue to restart.\n";
constexpr const char* kDone = "Choose Test / Input Data to test more numbers.\n";

/// Runs the shell's own worker, as the program's start does, in the test's folder.
class WorkFiles : public WorkerScreen {
 protected:
  WorkFiles() : before_(CurrentFolder()) { EnterFolder(folder.path()); }
  ~WorkFiles() override { EnterFolder(before_); }

  void WriteWork(const std::string& settings = "") const {
    folder.Write("in.txt", std::string(kHeader) + "3 458\r\n3 471\r\n3 470\r\n");
    folder.WriteSettings(settings + "WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  }

  std::string Work() {
    Start();
    return WaitForTheEnd();
  }

 private:
  const std::string before_;
};

TEST_F(WorkFiles, AnInputFileThatCannotBeOpenedForNowIsTriedAgainAtTheNextStart) {
  WriteWork();
  // Another program that has the file open without sharing it, such as an editor or a virus scanner.
  const HANDLE holder =
      CreateFileA("in.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Work(), "Cannot test the input file in.txt: it cannot be opened.\n" + std::string(kHalted));
  EXPECT_EQ(folder.Setting("WorkDone"), "0");

  CloseHandle(holder);
  Work();
  EXPECT_EQ(folder.Setting("WorkDone"), "1");
  EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 458\r\n3 470\r\n");
}

// A network drive that is connected only after the service has started, at boot.
TEST_F(WorkFiles, AnInputFileOnADriveOrInAFolderThatIsNotThereYetIsTriedAgainAtTheNextStart) {
  for (const std::string name : {"Q:\\in.txt", "later\\in.txt"}) {
    WriteWork("PgenInputFile=" + name + "\n");
    EXPECT_EQ(Work(), "Cannot test the input file " + name + ": it cannot be opened.\n" + kHalted);
    EXPECT_EQ(folder.Setting("WorkDone"), "0") << name;
  }
  CreateDirectoryA("later", nullptr);
  MoveFileA("in.txt", "later\\in.txt");
  Work();
  EXPECT_EQ(folder.Setting("WorkDone"), "1");
  EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 458\r\n3 470\r\n");
}

TEST_F(WorkFiles, AFileCutShortBeyondThePlaceReadYieldsNoPartOfALine) {
  // The blank lines put the last ones beyond what the first read takes in.
  folder.Write("in.txt", "1000:P:1:2\n3 150000\n" + std::string(9000, '\n') + "3 2208\n3 2209\n");
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  Start();
  folder.WaitForText("results.txt", "Bit 1000 /");
  const std::string text = folder.Read("in.txt");
  std::filesystem::resize_file("in.txt", text.find("3 2208") + 3);
  const std::string screen = WaitForTheEnd();
  EXPECT_FALSE(Contains(folder.Read("results.txt"), "3*2^2+1")) << screen;
  EXPECT_EQ(folder.Read("out.txt"), "1000:P:1:2\r\n");
  // What is left of the last line may be a line that is being written, which the next start reads.
  EXPECT_TRUE(Contains(screen,
                       "The input file in.txt changed while it was read, so it is read again from line "
                       "2 at the next start.\n"))
      << screen;
  EXPECT_EQ(folder.Setting("WorkDone"), "0");
}

TEST_F(WorkFiles, AFileRewrittenToTheSameSizeWithItsTimeOfLastWritePutBackIsReadAgain) {
  folder.Write("in.txt", "1000:P:1:2\n3 150000\n3 400\n");
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  Start();
  folder.WaitForText("results.txt", "Bit 1000 /");
  // As a copy that keeps the times does it, in place.
  const HANDLE file = CreateFileA("in.txt", GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
  const std::string_view text = "1000:P:1:2\n3 150000\n3 438\n";
  DWORD count = 0;
  EXPECT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &count, nullptr));
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);

  const std::string screen = WaitForTheEnd();
  EXPECT_FALSE(Contains(folder.Read("results.txt"), "3*2^400+1")) << screen;
  EXPECT_EQ(folder.Read("out.txt"), "1000:P:1:2\r\n3 438\r\n") << screen;
  EXPECT_TRUE(
      Contains(screen, "The input file in.txt changed while it was read, so it is read again from line 2.\n"))
      << screen;
  EXPECT_EQ(folder.Setting("WorkDone"), "0");
}

/// Refuses every new file at the names through which vok.ini is replaced, as a folder that takes no new file
/// does, so that every settings write fails until `AllowSettingsWrites`.
std::optional<Substitute> refused_settings_writes;

bool RefuseSettingsWrites() {
  refused_settings_writes.emplace(
      &CreateFileA,
      [](LPCSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
         DWORD attributes, HANDLE model) -> HANDLE {
        static const auto real = reinterpret_cast<decltype(&CreateFileA)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateFileA")));
        if (disposition == CREATE_NEW && std::string_view(name).find("vok.ini.") != std::string_view::npos) {
          SetLastError(ERROR_ACCESS_DENIED);
          return INVALID_HANDLE_VALUE;
        }
        return real(name, access, sharing, security, disposition, attributes, model);
      });
  return true;
}

bool AllowSettingsWrites() {
  refused_settings_writes.reset();
  return true;
}

// As kills leave them, where every start has the same process number, as under Wine.
TEST_F(WorkFiles, FilesLeftAtTheTemporarySettingsNamesNeverStopTheWork) {
  WriteWork();
  const std::string process = std::to_string(GetCurrentProcessId());
  std::vector<std::string> leftovers = {"vok.ini.tmp", "vok.ini." + process + ".tmp"};
  for (int count = 2; count < 12; ++count)
    leftovers.push_back("vok.ini." + process + '.' + std::to_string(count) + ".tmp");
  for (const std::string& name : leftovers) folder.Write(name, "left by a kill");
  ASSERT_TRUE(CreateDirectoryA(("vok.ini." + process + ".12.tmp").c_str(), nullptr));
  const std::string screen = Work();
  EXPECT_FALSE(Contains(screen, "INI")) << screen;
  EXPECT_EQ(folder.Setting("WorkDone"), "1") << screen;
  EXPECT_EQ(folder.Setting("PgenLine"), "4") << screen;
  for (const std::string& name : leftovers) EXPECT_EQ(folder.Read(name), "left by a kill") << name;
  RemoveDirectoryA(("vok.ini." + process + ".12.tmp").c_str());
}

TEST_F(WorkFiles, AFinishedTestsSaveKeptForItsLineGoesOnceALaterLineIsDone) {
  WriteWork();
  ASSERT_TRUE(RefuseSettingsWrites());
  const std::string first = Work();
  EXPECT_TRUE(Contains(first, "Line 1 of in.txt (3 458) is done, but its place cannot be kept")) << first;
  EXPECT_TRUE(folder.HasSaveFile());
  ASSERT_TRUE(AllowSettingsWrites());
  const std::string second = Continue();
  EXPECT_EQ(folder.Setting("WorkDone"), "1") << second;
  EXPECT_FALSE(folder.HasSaveFile()) << second;
}

TEST_F(WorkFiles, AFinishedTestsSaveKeptForItsLineGoesOnceItsPlaceIsKeptAtAStop) {
  folder.Write("in.txt", std::string(kHeader) + "3 458\r\n3 150000\r\n");
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  ASSERT_TRUE(RefuseSettingsWrites());
  const std::string first = Work();
  ASSERT_TRUE(Contains(first, "Line 1 of in.txt (3 458) is done, but its place cannot be kept")) << first;
  ASSERT_TRUE(AllowSettingsWrites());
  // Continue, and a change that writes the place kept in memory, as the window's place does at the exit;
  // then a stop before the next line is done.
  Send(WM_COMMAND, ID_CONTINUE);
  folder.WaitForText("results.txt", "Bit 1000 /");
  SettingSetInt(gSettingsFileName, "Left", 10);
  Send(WM_COMMAND, ID_STOP);
  const std::string second = WaitForTheEnd();
  EXPECT_EQ(folder.Setting("PgenLine"), "2") << second;
  std::vector<std::string> saves;
  WIN32_FIND_DATAA found;
  for (HANDLE search = FindFirstFileA("z*", &found); search != INVALID_HANDLE_VALUE;) {
    saves.push_back(found.cFileName);
    if (!FindNextFileA(search, &found)) FindClose(std::exchange(search, INVALID_HANDLE_VALUE));
  }
  EXPECT_EQ(saves.size(), 1u) << "the save of 3*2^150000-1 alone";
}

TEST_F(WorkFiles, AnOutputFileThatIsAnotherOfTheProgramsFilesIsRefused) {
  for (const auto& [output, why] :
       {std::pair{"vok.ini", "is the settings file vok.ini"},
        {"results.txt", "is the results file results.txt"},
        {"RESULTS.TXT", "is the results file results.txt"},
        {".\\Vok.ini", "is the settings file vok.ini"},
        {"vok.ini.", "is the settings file vok.ini"},  // Windows drops a final dot
        {"Prime.log", "is the log file prime.log"},
        {"VOK.INI.TMP", "is the temporary settings file vok.ini.tmp"},
        {"Z1170564", "is named as a save file"},
        // Names that the system opens as a save file's, for it drops the dots and blanks at their end.
        {"z1170564.", "is named as a save file"},
        {"z1170564 ", "is named as a save file"},
        {"z1170564. .", "is named as a save file"},
        {"Z1170564.", "is named as a save file"},
        {"y1170564.0123456789abcdef", "is named as a save file"}}) {
    SCOPED_TRACE(output);
    WriteWork("PgenOutputFile=" + std::string(output) + '\n');
    folder.Write("results.txt", "");
    DeleteFileA("z1170564");
    EXPECT_EQ(Work(),
              Format("Cannot test the input file in.txt: its output file %s %s.\n", output, why) + kHalted);
    EXPECT_EQ(folder.Read("results.txt"), "");
    EXPECT_FALSE(Contains(folder.Read("vok.ini"), "3 458"));
    EXPECT_EQ(folder.Setting("WorkDone"), "0");
    // Refused before the output file is opened, which would create it.
    EXPECT_FALSE(folder.HasSaveFile());
  }
  // Another name of the results file is the results file all the same.
  WriteWork("PgenOutputFile=link.txt\n");
  folder.Write("results.txt", "");
  ASSERT_TRUE(CreateHardLinkA((folder.path() + "\\link.txt").c_str(),
                              (folder.path() + "\\results.txt").c_str(), nullptr));
  EXPECT_EQ(Work(),
            "Cannot test the input file in.txt: its output file link.txt is the results file results.txt.\n" +
                std::string(kHalted));
  EXPECT_EQ(folder.Read("results.txt"), "");

  // A link to a results file that is not there yet, which Wine shows as nothing at all until it leads to a
  // file. Following it leaves an empty results file, and no header in it.
  DeleteFileA("link.txt");
  DeleteFileA("results.txt");
  folder.RunShell("ln -s results.txt link.txt");
  EXPECT_EQ(Work(),
            "Cannot test the input file in.txt: its output file link.txt is the results file results.txt.\n" +
                std::string(kHalted));
  EXPECT_EQ(folder.Read("results.txt"), "");
  EXPECT_EQ(folder.Setting("WorkDone"), "0");
  // The link stays; a link that leads nowhere would keep Wine from removing the folder.
  folder.RunShell("test -L link.txt && rm link.txt");

  // A link to a save file's name, where that file is there.
  WriteWork("PgenOutputFile=link.txt\n");
  folder.Write("z1170564", "1000:M:1:2:2\r\n");
  folder.RunShell("ln -s z1170564 link.txt");
  EXPECT_EQ(Work(), "Cannot test the input file in.txt: its output file link.txt is named as a save file.\n" +
                        std::string(kHalted));
  EXPECT_EQ(folder.Read("z1170564"), "1000:M:1:2:2\r\n");
  folder.RunShell("rm link.txt");
}

TEST_F(WorkFiles, AnOutputFileGetsItsHeaderFirstAndNoPartOfALineStays) {
  const std::string header = kHeader, primes = "3 458\r\n3 470\r\n", mark = "\xEF\xBB\xBF";
  // As a kill between its creation and its header leaves it, an editor that saved nothing but its mark, or a
  // write that failed half way and could not be cut back.
  const std::pair<std::string, std::string> kCases[] = {
      {"", header + primes},
      {mark, mark + header + primes},
      {"1000:M:1", header + primes},
      {header.substr(0, header.size() - 1), header + primes},
      {header + "3 45", header + primes},
      {header + "3 458\r", header + primes},
  };
  for (const auto& [before, after] : kCases) {
    WriteWork();
    folder.Write("out.txt", before);
    Work();
    EXPECT_EQ(folder.Read("out.txt"), after) << before;
  }
}

TEST_F(WorkFiles, AnOutputFileBeyondTwoGigabytesGetsNoPrimeTwice) {
  WriteWork();
  // The run before was killed after it had written 3 458, and before it moved the position. A hole of 2 GiB
  // takes no room on the disk, and 32 bits cannot tell the size.
  const std::string end = "\r\n3 458\r\n";
  const std::int64_t hole_end = std::int64_t{1} << 31;
  {
    std::FILE* const out = std::fopen("out.txt", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(kHeader, out);
    ASSERT_EQ(_fseeki64(out, hole_end, SEEK_SET), 0);
    std::fputs(end.c_str(), out);
    std::fclose(out);
  }
  Work();
  const std::string added = "3 470\r\n";
  std::string last(end.size() + added.size() + 1, '\0');
  std::FILE* const out = std::fopen("out.txt", "rb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(_fseeki64(out, hole_end, SEEK_SET), 0);
  last.resize(std::fread(last.data(), 1, last.size(), out));
  std::fclose(out);
  std::filesystem::remove("out.txt");
  EXPECT_EQ(last, end + added);
}

/// Instances of a named pipe that nobody ever writes into: a reader waits for good.
class SilentPipe {
 public:
  static constexpr const char* kName = R"(\\.\pipe\vok test)";

  SilentPipe() {
    // One for each open: a connection takes up an instance.
    for (HANDLE& instance : instances_) {
      instance = CreateNamedPipeA(kName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 4096,
                                  4096, 0, nullptr);
    }
  }
  SilentPipe(const SilentPipe&) = delete;
  ~SilentPipe() {
    for (const HANDLE instance : instances_) CloseHandle(instance);
  }

 private:
  std::array<HANDLE, 8> instances_;
};

/// The name of the save file of k*2^n-1, which the driver makes from N - 1 modulo a prime.
std::string SaveNameOf(std::uint64_t k, int n) {
  constexpr std::uint64_t kModulus = 19'999'981;
  std::uint64_t value = k;
  for (int i = 0; i < n; ++i) value = value * 2 % kModulus;
  char name[16];
  std::snprintf(name, sizeof name, "z%07llu", (value + kModulus - 2) % kModulus % 10'000'000);
  return name;
}

TEST_F(WorkFiles, ANameThatIsNotARegularFileIsRefusedAndNothingWaits) {
  const SilentPipe pipe;
  const std::string pipe_name = SilentPipe::kName;
  const struct {
    std::string settings;
    std::vector<std::string> folders;
    std::string message;
    bool tested;
  } kCases[] = {
      {"PgenInputFile=in\n", {"in"}, "Cannot test the input file in: it cannot be opened.\n", false},
      {"PgenInputFile=NUL\n", {}, "Cannot test the input file NUL: it cannot be opened.\n", false},
      {"PgenInputFile=CON\n", {}, "Cannot test the input file CON: it cannot be opened.\n", false},
      {"PgenInputFile=COM1\n", {}, "Cannot test the input file COM1: it cannot be opened.\n", false},
      {"PgenInputFile=" + pipe_name + '\n',
       {},
       "Cannot test the input file " + pipe_name + ": it cannot be opened.\n",
       false},
      {"", {"out.txt"}, "its output file out.txt cannot be opened for appending.\n", false},
      {"PgenOutputFile=NUL\n", {}, "its output file NUL cannot be opened for appending.\n", false},
      {"PgenOutputFile=" + pipe_name + '\n',
       {},
       "its output file " + pipe_name + " cannot be opened for appending.\n",
       false},
      {"", {"results.txt", "prime.log"}, "Error opening the results file.\nUnable to open log file.\n", true},
      {"results.txt=NUL\nprime.log=" + pipe_name + '\n',
       {},
       "Error opening the results file.\nUnable to open log file.\n",
       true},
      {"", {SaveNameOf(3, 458)}, "Error reading VOK save file.\nStarting", true},
      {"", {"vok.ini"}, "Error reading INI file: vok.ini\n", false},
  };
  for (const auto& [settings, folders, message, tested] : kCases) {
    SCOPED_TRACE(settings + (folders.empty() ? "" : "folder " + folders.front()));
    for (const char* file : {"vok.ini", "out.txt", "results.txt", "prime.log"})
      std::filesystem::remove_all(file);
    WriteWork(settings);
    for (const std::string& name : folders) {
      std::filesystem::remove_all(name);
      ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
    }
    const std::string screen = Work();
    EXPECT_TRUE(Contains(screen, message)) << screen;
    if (tested) {
      EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 458\r\n3 470\r\n");
    } else {
      EXPECT_FALSE(Contains(folder.Read("out.txt"), "3 458"));
      EXPECT_NE(folder.Setting("WorkDone"), "1");
    }
    for (const std::string& name : folders) std::filesystem::remove_all(name);
  }
}

}  // namespace
}  // namespace vok::test
