#include "driver/settings.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "driver/control.h"
#include "driver/failing_call.h"
#include "driver/harness.h"
#include "driver/messages.h"
#include "support/failing_open.h"

namespace vok::test {
namespace {

using Settings = DriverTest;
const std::string kFile = "a.ini";

TEST_F(Settings, LookupsIgnoreCaseAndReadTheLeadingNumber) {
  Write(kFile, "PGENLINE=7\r\n\r\n\nEmpty=\nSigned= -12x\nHuge=99999999999\nText=a=b \npgenline=8");
  EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 7);
  EXPECT_EQ(SettingGetInt(kFile, "Empty", 1), 0);
  EXPECT_EQ(SettingGetInt(kFile, "Signed", 1), -12);
  EXPECT_EQ(SettingGetInt(kFile, "Huge", 1), INT_MAX);
  EXPECT_EQ(SettingGetInt(kFile, "Absent", -5), -5);
  EXPECT_EQ(SettingGetString(kFile, "Text"), "a=b ");
  EXPECT_EQ(world.screen, "");
}

TEST_F(Settings, AChangeKeepsEveryOtherLineInItsPlace) {
  const struct {
    const char *before, *key;
    std::optional<std::string_view> value;
    const char* after;
  } kCases[] = {
      {"", "A", "1", "A=1\n"},
      {"X=0\r\nkey=1\r\nY=\r\n", "KEY", "2", "X=0\nkey=2\nY=\n"},
      {"A=1\nTime=5\nB=2\n", "B", "3", "A=1\nB=3\nTime=5\nB=2\n"},
      {"A=1\nB=2\n", "a", std::nullopt, "B=2\n"},
      {"A=1\r\n", "A", "1", "A=1\r\n"},  // not written at all
      {"A=1\r\n", "B", std::nullopt, "A=1\r\n"},
  };
  for (const auto& c : kCases) {
    Write(kFile, c.before);
    SettingSetString(kFile, c.key, c.value);
    EXPECT_EQ(Read(kFile), c.after) << c.before;
    EXPECT_EQ(SettingGetString(kFile, c.key, "none"), c.value.value_or("none")) << c.before;
  }
}

TEST_F(Settings, LinesAreDeletedByNumber) {
  Write(kFile, "A=1\nB=2\nC=3\n");
  for (const size_t number : {0, 4, 2}) SettingDeleteLine(kFile, number);
  EXPECT_EQ(Read(kFile), "A=1\nC=3\n");
}

TEST_F(Settings, EditsByHandAreSeenAtTheNextChangeAndIllegalLinesDropped) {
  EXPECT_EQ(SettingGetInt(kFile, "A", 1), 1);
  Write(kFile, "A=2\nnonsense\n");
  EXPECT_EQ(SettingGetInt(kFile, "A", 1), 1);
  SettingSetInt(kFile, "B", 3);
  EXPECT_EQ(SettingGetInt(kFile, "A", 1), 2);
  EXPECT_EQ(Read(kFile), "A=2\nB=3\n");
  EXPECT_EQ(world.screen, "Illegal line in INI file: nonsense\n");
}

TEST_F(Settings, LongValuesAreNotCut) {
  const std::string path(5000, 'p');
  SettingSetString(kFile, "PgenInputFile", path);
  ForgetSettingsFiles();
  EXPECT_EQ(SettingGetString(kFile, "PgenInputFile"), path);
}

TEST_F(Settings, AFailedWriteLeavesTheFileWholeAndIsMadeUpForLater) {
  Write(kFile, "A=1\nB=2\n");
  {
    const FullDisk full(6);
    SettingSetInt(kFile, "A", 5);
  }
  EXPECT_EQ(Read(kFile), "A=1\nB=2\n");
  EXPECT_EQ(world.screen, "Error writing INI file: a.ini\n");
  EXPECT_TRUE(gFailureReported);
  SettingSetInt(kFile, "B", 6);
  EXPECT_EQ(Read(kFile), "A=5\nB=6\n");
}

TEST_F(Settings, FilesAtTheTemporaryNamesAreNeverReplaced) {
  Write(kFile, "A=1\n");
  Write("a.ini.tmp", "candidates");
  EXPECT_TRUE(SettingSetInt(kFile, "A", 2));
  Write(SettingsTemporary(kFile), "primes");
  EXPECT_FALSE(SettingSetInt(kFile, "A", 3));
  EXPECT_EQ(world.screen,
            "Error writing INI file: a.ini, for other files stand at its temporary names a.ini.tmp and " +
                SettingsTemporary(kFile) + "\n");
  EXPECT_EQ(Read(kFile), "A=2\n");
  EXPECT_EQ(Read("a.ini.tmp"), "candidates");
  EXPECT_EQ(Read(SettingsTemporary(kFile)), "primes");
  EXPECT_EQ(SettingGetInt(kFile, "A", 0), 3);
}

TEST_F(Settings, AFileThatCannotBeReadIsNotReplaced) {
  std::filesystem::create_symlink(kFile, kFile);
  SettingSetInt(kFile, "A", 1);
  EXPECT_TRUE(std::filesystem::is_symlink(kFile));
  EXPECT_THAT(world.screen, StartsWith("Error reading INI file: a.ini\n"));
}

TEST_F(Settings, AFileLongerThanAllSettingsFillIsReportedAndKept) {
  // 45 keys of 4,119 bytes, such as "ResultsFileIterations=" and a path of 4,095 characters, with CR LF.
  constexpr size_t kLongest = 185'355;
  for (const size_t size : {kLongest, kLongest + 1}) {
    const std::string text = "A=1\n" + std::string(size - 4, '\n');
    Write(kFile, text);
    ForgetSettingsFiles();
    world.screen.clear();
    EXPECT_EQ(SettingGetInt(kFile, "A", 5), size == kLongest ? 1 : 5) << size;
    if (size == kLongest) continue;
    SettingSetInt(kFile, "B", 1);
    EXPECT_TRUE(Read(kFile) == text) << "the file was replaced";
    EXPECT_THAT(world.screen,
                StartsWith("Error reading INI file: a.ini, which is longer than the 185355 bytes "
                           "that all settings fill\n"));
  }
}

TEST_F(Settings, NoFileIsWrittenThatTheNextStartWouldRefuse) {
  constexpr size_t kLongest = 185'355;
  // Unknown lines are kept, so that a file just within the limit outgrows it by the keys that are added.
  const auto file_of = [](size_t size) {
    std::string text;
    for (int key = 0; text.size() < size; ++key) {
      const std::string head = "Unknown" + std::to_string(key) + '=';
      text += head + std::string(std::min<size_t>(4000, size - text.size() - head.size() - 1), 'v') + '\n';
    }
    return text;
  };
  for (const size_t size : {kLongest - 4, kLongest - 3}) {
    const std::string text = file_of(size);
    Write(kFile, text);
    ForgetSettingsFiles();
    world.screen.clear();
    const bool fits = size == kLongest - 4;
    EXPECT_EQ(SettingSetInt(kFile, "B", 1), fits) << size;
    EXPECT_EQ(SettingGetInt(kFile, "B", 0), 1) << size;  // in memory, at least
    EXPECT_EQ(Read(kFile).size(), fits ? kLongest : size);
    EXPECT_EQ(world.screen, fits ? ""
                                 : "Error writing INI file: a.ini, which would be longer than the 185355 "
                                   "bytes that all settings fill\n");
  }
}

TEST_F(Settings, AFileThatIsGoneForAMomentKeepsEverySetting) {
  Write(kFile, "PgenInputFile=in.txt\nWorkDone=0\nPgenLine=2\n");
  EXPECT_EQ(SettingGetInt(kFile, "WorkDone", 1), 0);
  for (const int error : {ENOENT, EIO}) {
    {
      const FailingOpen gone(kFile, 0, error);
      EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3)) << error;
    }
    EXPECT_EQ(Read(kFile), "PgenInputFile=in.txt\nWorkDone=0\nPgenLine=3\n") << error;
    EXPECT_EQ(SettingGetString(kFile, "PgenInputFile"), "in.txt") << error;
    SettingSetInt(kFile, "PgenLine", 2);
  }
  // A file that is really gone is written again from what the program holds.
  std::filesystem::remove(kFile);
  SettingSetInt(kFile, "PgenLine", 4);
  EXPECT_EQ(Read(kFile), "PgenInputFile=in.txt\nWorkDone=0\nPgenLine=4\n");
}

TEST_F(Settings, AFileEmptiedOrWrittenWhileItIsReadKeepsEverySetting) {
  const std::string before = "PgenInputFile=in.txt\nWorkDone=0\nPgenLine=2\n";
  const struct {
    const char* what;
    std::function<void()> at_reading;
    std::function<void(int descriptor)> after_state;
    const char* after;
  } kCases[] = {
      // An editor that saves in place empties the file first.
      {"emptied", [] { Write(kFile, ""); }, nullptr, "PgenInputFile=in.txt\nWorkDone=0\nPgenLine=3\n"},
      // What was read while the file changed is not taken, and the change is written into the file as it
      // stands once it holds still.
      {"written meanwhile", nullptr,
       [looks = 0](int descriptor) mutable {
         if (NameOf(descriptor) == kFile && ++looks == 2) Write(kFile, "PgenInputFile=in.txt\n");
       },
       "PgenInputFile=in.txt\nPgenLine=3\n"},
      // In place, to the same size, as a program that writes it anew from its start does.
      {"written meanwhile to its size", nullptr,
       [looks = 0](int descriptor) mutable {
         if (NameOf(descriptor) != kFile || ++looks != 2) return;
         const auto written = std::filesystem::last_write_time(kFile);
         std::ofstream(kFile, std::ios::in | std::ios::out | std::ios::binary) << "PgenInputFile=in.txt\nXX";
         std::filesystem::last_write_time(kFile, written + std::chrono::seconds(1));
       },
       "PgenInputFile=in.txt\nXXrkDone=0\nPgenLine=3\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Write(kFile, before);
    ForgetSettingsFiles();
    EXPECT_EQ(SettingGetInt(kFile, "WorkDone", 1), 0);
    if (c.at_reading) c.at_reading();
    {
      const AfterEachFstat writer(c.after_state);
      EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3));
    }
    EXPECT_EQ(Read(kFile), c.after);
    // The next reading decides.
    Write(kFile, "A=1\n");
    SettingSetInt(kFile, "PgenLine", 4);
    EXPECT_EQ(Read(kFile), "A=1\nPgenLine=4\n");
  }
}

TEST_F(Settings, AFileLeftHalfWrittenForAMomentIsReadOnceWhole) {
  const std::string whole = "PgenInputFile=in.txt\nPgenOutputFile=out.txt\nPgenLine=3\n";
  // Another program writes the file in two writes, a second and a half apart.
  Write(kFile, whole.substr(0, whole.find("PgenOutputFile") + 1));
  world.in_sleep = [&] {
    if (world.slept_ms == 1500) Write(kFile, whole);
  };
  EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 4));
  EXPECT_EQ(Read(kFile), "PgenInputFile=in.txt\nPgenOutputFile=out.txt\nPgenLine=4\n");
  EXPECT_EQ(world.screen, "");

  // One that stays so is read as it stands, after two seconds; a stop ends the wait at once.
  for (const bool stop : {false, true}) {
    world = {};
    gStopRequested = stop;
    ForgetSettingsFiles();
    Write(kFile, "A=1\nB");
    EXPECT_EQ(SettingGetString(kFile, "A"), "1");
    EXPECT_EQ(world.screen, "Illegal line in INI file: B\n");
    EXPECT_EQ(world.slept_ms, stop ? 0 : 2000);
  }
  gStopRequested = false;
}

/// A script that empties the file, holds it open and writes it a line at a time, half a second apart by the
/// test's clock, which dates each write.
class LineByLineWriter {
 public:
  explicit LineByLineWriter(std::vector<std::string> lines) : lines_(std::move(lines)) {
    Stamp();
    world.in_sleep = [this] {
      if (world.calendar_ms >= next_ms_) WriteLine();
    };
  }
  ~LineByLineWriter() { world.in_sleep = nullptr; }

  void WriteLine() {
    if (written_ == lines_.size()) return;
    file_ << lines_[written_++] << '\n' << std::flush;
    Stamp();
    next_ms_ = world.calendar_ms + 500;
  }

 private:
  void Stamp() const {
    const std::chrono::sys_time<std::chrono::milliseconds> now{std::chrono::milliseconds(world.calendar_ms)};
    std::filesystem::last_write_time(kFile, std::chrono::file_clock::from_sys(now));
  }

  std::ofstream file_{kFile, std::ios::binary | std::ios::trunc};
  const std::vector<std::string> lines_;
  size_t written_ = 0;
  std::int64_t next_ms_ = 0;
};

TEST_F(Settings, AFileWrittenALineAtATimeIsReadOnceItHasHeldStillForASecond) {
  const std::vector<std::string> lines = {
      "PgenInputFile=in.txt", "PgenOutputFile=out.txt", "WorkDone=0", "Priority=9",
      "DiskWriteTime=5",      "UseCharCode=1",          "Note=kept"};
  std::string whole;
  for (const std::string& line : lines) whole += line + '\n';
  Write(kFile, "PgenLine=2\n");
  EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 2);
  {
    LineByLineWriter writer(lines);
    writer.WriteLine();
    writer.WriteLine();
    EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3));
  }
  EXPECT_EQ(Read(kFile), whole + "PgenLine=3\n");
  EXPECT_EQ(world.screen, "");

  // A stop ends the wait at once, and what was read before stays; a file that never holds still is taken as
  // it stands after twenty seconds.
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop);
    world = {};
    gStopRequested = stop;
    LineByLineWriter writer(std::vector<std::string>(100, "A=1"));
    EXPECT_TRUE(SettingSetInt(kFile, "B", 1));
    EXPECT_EQ(world.slept_ms, stop ? 0 : 20'000);
    EXPECT_EQ(SettingGetString(kFile, "PgenLine"), stop ? "3" : "");
  }
  gStopRequested = false;
}

TEST_F(Settings, AChangeReachesTheFileBehindALink) {
  Write("shared.ini", "A=1\n");
  std::filesystem::create_symlink("shared.ini", kFile);
  SettingSetInt(kFile, "A", 2);
  EXPECT_TRUE(std::filesystem::is_symlink(kFile));
  EXPECT_EQ(Read("shared.ini"), "A=2\n");
}

TEST_F(Settings, TwoThreadsLoseNoChange) {
  constexpr size_t kChanges = 40;
  const auto change = [](char prefix) {
    for (size_t i = 0; i < kChanges; ++i) SettingSetInt(kFile, prefix + std::to_string(i), 1);
  };
  std::thread other(change, 'A');
  change('B');
  other.join();
  EXPECT_THAT(Lines(Read(kFile)), SizeIs(2 * kChanges));
}

}  // namespace
}  // namespace vok::test
