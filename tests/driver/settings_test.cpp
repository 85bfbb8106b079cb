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
#include "driver/text.h"
#include "platform/clock.h"
#include "support/failing_allocation.h"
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

TEST_F(Settings, NoNumberOfFilesAtTheTemporaryNamesStopsAWrite) {
  Write(kFile, "A=1\n");
  // What kills left at the first names of the series, as a process number comes again, and a user's files:
  // a folder and a link among them.
  std::vector<std::string> leftovers = {"a.ini.tmp", SettingsTemporary(kFile)};
  for (int count = 2; count < 40; ++count) leftovers.push_back(SettingsTemporary(kFile, count));
  for (size_t taken = 0; taken < leftovers.size(); ++taken) {
    const std::string& name = leftovers[taken];
    if (taken == 5) {
      std::filesystem::create_directory(name);
    } else if (taken == 6) {
      std::filesystem::create_symlink("nowhere", name);
    } else {
      Write(name, "kept " + std::to_string(taken));
    }
    // As a new start with the same process number does, and within one run.
    if (taken % 2 == 0) ForgetSettingsFiles();
    EXPECT_TRUE(SettingSetInt(kFile, "A", static_cast<long long>(taken) + 2)) << name;
    EXPECT_EQ(Read(kFile), "A=" + std::to_string(taken + 2) + "\n") << name;
  }
  EXPECT_EQ(world.screen, "");
  for (size_t taken = 0; taken < leftovers.size(); ++taken) {
    if (taken == 5 || taken == 6) continue;
    EXPECT_EQ(Read(leftovers[taken]), "kept " + std::to_string(taken)) << leftovers[taken];
  }
  EXPECT_TRUE(std::filesystem::is_directory(leftovers[5]));
  EXPECT_TRUE(std::filesystem::is_symlink(leftovers[6]));
  EXPECT_FALSE(std::filesystem::exists(SettingsTemporary(kFile, 40)));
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
    // A look at what a start would take reads it by the same rule.
    EXPECT_EQ(ReadSettingsOnce(kFile).status,
              size == kLongest ? SettingsReading::kRead : SettingsReading::kRefused)
        << size;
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
      const FailingOpen gone(SettingsFileOf(kFile), 0, error);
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

  // One that stays so is read as it stands, after two seconds, also after a stop.
  for (const bool stop : {false, true}) {
    world = {};
    gStopRequested = stop;
    ForgetSettingsFiles();
    Write(kFile, "A=1\nB");
    EXPECT_EQ(SettingGetString(kFile, "A"), "1");
    EXPECT_EQ(world.screen, "Illegal line in INI file: B\n");
    EXPECT_EQ(world.slept_ms, 2000);
  }
  gStopRequested = false;
}

/// Dates the file now by the test's clock, as another program's write.
void DateNow(const std::string& name) {
  const std::chrono::sys_time<std::chrono::milliseconds> now{std::chrono::milliseconds(world.calendar_ms)};
  std::filesystem::last_write_time(name, std::chrono::file_clock::from_sys(now));
}

/// A script that empties the file, holds it open and writes it a line at a time, half a second apart by the
/// test's clock, which dates each write. One that begins later empties the file with its first line.
class LineByLineWriter {
 public:
  explicit LineByLineWriter(std::vector<std::string> lines, std::int64_t apart_ms = 500,
                            std::int64_t begin_after_ms = 0)
      : lines_(std::move(lines)), apart_ms_(apart_ms), next_ms_(world.calendar_ms + begin_after_ms) {
    if (begin_after_ms == 0) Begin();
    world.in_sleep = [this] {
      if (world.calendar_ms >= next_ms_) WriteLine();
    };
  }
  ~LineByLineWriter() { world.in_sleep = nullptr; }

  void WriteLine() {
    if (done()) return;
    if (!file_.is_open()) Begin();
    file_ << lines_[written_++] << '\n' << std::flush;
    DateNow(kFile);
    next_ms_ = world.calendar_ms + apart_ms_;
  }
  bool done() const { return written_ == lines_.size(); }

 private:
  void Begin() {
    file_.open(kFile, std::ios::binary | std::ios::trunc);
    DateNow(kFile);
  }

  std::ofstream file_;
  const std::vector<std::string> lines_;
  const std::int64_t apart_ms_;
  size_t written_ = 0;
  std::int64_t next_ms_;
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

  // One that never holds still is not replaced, after twenty seconds, or three once a stop has come: the
  // file is left to the script, and the change stays in memory.
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop);
    world = {};
    gStopRequested = stop;
    LineByLineWriter writer(std::vector<std::string>(100, "A=1"));
    EXPECT_FALSE(SettingSetInt(kFile, "B", 1));
    EXPECT_EQ(world.slept_ms, stop ? 3'000 : 20'000);
    EXPECT_EQ(SettingGetString(kFile, "PgenLine"), "3");
    EXPECT_EQ(SettingGetString(kFile, "B"), "1");
    const std::string left = Read(kFile);
    EXPECT_TRUE(left.starts_with("A=1\n") && left.find("B=") == left.npos) << left;
    EXPECT_EQ(UnwrittenSettingsChanges(kFile),
              stop ? "a.ini was being written at the stop; B=1 was not written to it.\n"
                   : "a.ini kept changing for twenty seconds; B=1 was not written to it.\n");
  }
  gStopRequested = false;
}

// A file that was left with its last line unended: while the program waits for the end, another program
// begins to write the file anew a line at a time. The end comes with its first line, but more lines follow,
// and the program that took the file then would replace it under the writer, which goes on with a file that
// is gone.
TEST_F(Settings, AWriterThatBeginsDuringTheWaitForALineEndIsWaitedForToo) {
  const std::chrono::sys_time<std::chrono::milliseconds> long_ago{
      std::chrono::milliseconds(world.calendar_ms - 60'000)};
  const std::vector<std::string> lines = {"PgenInputFile=in.txt", "PgenOutputFile=out.txt", "WorkDone=0",
                                          "Note=kept"};
  for (const std::int64_t begin_ms : {100, 1000, 1900}) {
    SCOPED_TRACE(Format("a writer that begins at %lld ms", static_cast<long long>(begin_ms)));
    Write(kFile, "PgenInputFile=in.txt\nNote=");
    std::filesystem::last_write_time(kFile, std::chrono::file_clock::from_sys(long_ago));
    ForgetSettingsFiles();
    world = {};
    {
      LineByLineWriter writer(lines, 500, begin_ms);
      EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3));
      EXPECT_TRUE(writer.done());
    }
    // A second from its last line.
    EXPECT_EQ(world.slept_ms, begin_ms + 1500 + 1000);
    EXPECT_EQ(Read(kFile),
              "PgenInputFile=in.txt\nPgenOutputFile=out.txt\nWorkDone=0\nNote=kept\nPgenLine=3\n");
    EXPECT_EQ(world.screen, "");
  }
}

// Users edit the file and stop the program at once, so that it starts again with the new settings. The edit
// makes the next change wait for the file to hold still, and a stop at any moment of the wait, just after one
// more edit or none, shortens it but takes the file only once it has held still for a second.
TEST_F(Settings, AStopDuringTheWaitLeavesTheNewestWholeFile) {
  const std::string before = "PgenInputFile=in.txt\nPgenLine=2\n", edited = before + "Note=1\n";
  const auto append = [](const std::string& text) {
    std::ofstream(kFile, std::ios::binary | std::ios::app) << text;
  };
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* after;
    std::int64_t waited_ms;  ///< in all; -1 for a second from the edit, which comes with the stop
  } kEdits[] = {
      {"none", nullptr, "PgenInputFile=in.txt\nPgenLine=3\nNote=1\n", 1000},
      {"appended", [&] { append("Other=2\n"); }, "PgenInputFile=in.txt\nPgenLine=3\nNote=1\nOther=2\n", -1},
      {"renamed over",
       [] {
         Write("edited", "PgenInputFile=new.txt\nNote=1\n");
         std::filesystem::rename("edited", kFile);
       },
       "PgenInputFile=new.txt\nNote=1\nPgenLine=3\n", -1},
      {"written in place", [] { Write(kFile, "PgenLine=9\nNote=2\n"); }, "PgenLine=3\nNote=2\n", -1},
      // Taken as it stands once its last line has waited two seconds for its end.
      {"half a line appended", [&] { append("Other="); },
       "PgenInputFile=in.txt\nPgenLine=3\nNote=1\nOther=\n", 2000},
      // What an editor leaves for a moment: the lines read before are written back.
      {"emptied", [] { Write(kFile, ""); }, "PgenInputFile=in.txt\nPgenLine=3\n", -1},
  };
  for (const auto& edit : kEdits) {
    for (std::int64_t stop_ms = 100; stop_ms <= 900; stop_ms += 100) {
      SCOPED_TRACE(Format("%s, a stop at %lld ms", edit.what, static_cast<long long>(stop_ms)));
      Write(kFile, before);
      ForgetSettingsFiles();
      world = {};
      EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 2);
      Write(kFile, edited);
      DateNow(kFile);
      world.in_sleep = [&] {
        if (world.slept_ms != stop_ms) return;
        if (edit.edit) {
          edit.edit();
          DateNow(kFile);
        }
        gStopRequested = true;
      };
      EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3));
      EXPECT_EQ(world.slept_ms, edit.waited_ms < 0 ? stop_ms + 1000 : edit.waited_ms);
      EXPECT_EQ(Read(kFile), edit.after);
      EXPECT_EQ(UnwrittenSettingsChanges(kFile), "");
      gStopRequested = false;
    }
  }
}

// Writers that go on through the stop: a script that writes the file anew a line at a time, 0.2 s apart,
// and one that changes a key every 0.2 s. The first is done before the stop's wait is, and each of its lines
// is kept; the second never holds still, and its file is left as it is, with the change in memory.
TEST_F(Settings, AStopWaitsABoundedTimeForAWriterToFinish) {
  const std::vector<std::string> lines = {"PgenInputFile=in.txt", "PgenOutputFile=out.txt", "WorkDone=0",
                                          "MyKey=1"};
  // A fresh start, whose settings have been read.
  const auto start = [] {
    Write(kFile, "PgenInputFile=in.txt\nPgenLine=2\n");
    ForgetSettingsFiles();
    world = {};
    EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 2);
  };
  for (std::int64_t stop_ms = 100; stop_ms <= 500; stop_ms += 100) {
    SCOPED_TRACE(Format("a rewrite a line at a time, a stop at %lld ms", static_cast<long long>(stop_ms)));
    start();
    {
      LineByLineWriter writer(lines, 200);
      writer.WriteLine();
      const auto write_lines = world.in_sleep;
      world.in_sleep = [&] {
        write_lines();
        if (world.slept_ms == stop_ms) gStopRequested = true;
      };
      EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3));
      EXPECT_TRUE(writer.done());
    }
    EXPECT_EQ(world.slept_ms, 600 + 1000);
    EXPECT_EQ(Read(kFile), "PgenInputFile=in.txt\nPgenOutputFile=out.txt\nWorkDone=0\nMyKey=1\nPgenLine=3\n");
    gStopRequested = false;
  }
  for (std::int64_t stop_ms = 100; stop_ms <= 500; stop_ms += 200) {
    SCOPED_TRACE(Format("a key updated every 0.2 s, a stop at %lld ms", static_cast<long long>(stop_ms)));
    start();
    std::string left;
    world.in_sleep = [&] {
      if (world.slept_ms % 200 == 0) {
        left =
            Format("PgenInputFile=in.txt\nPgenLine=2\nNote=%lld\n", static_cast<long long>(world.slept_ms));
        Write(kFile, left);
        DateNow(kFile);
      }
      if (world.slept_ms == stop_ms) gStopRequested = true;
    };
    Write(kFile, "PgenInputFile=in.txt\nPgenLine=2\nNote=0\n");
    DateNow(kFile);
    EXPECT_FALSE(SettingSetInt(kFile, "PgenLine", 3));
    EXPECT_EQ(world.slept_ms, stop_ms + 3000);
    EXPECT_EQ(Read(kFile), left);
    EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 3);
    // The changes that follow at the same stop, as the Windows program keeps its window's place, look once.
    EXPECT_FALSE(SettingSetInt(kFile, "Left", 1));
    EXPECT_EQ(world.slept_ms, stop_ms + 3000);
    EXPECT_EQ(UnwrittenSettingsChanges(kFile),
              "a.ini was being written at the stop; PgenLine=3, Left=1 were not written to it.\n");
    gStopRequested = false;
  }
}

// Thirty lines through one descriptor, 0.9 s apart: the file changes for longer than the longest wait.
TEST_F(Settings, AFileStillWrittenAfterTheLongestWaitGetsTheChangesOnceItHoldsStill) {
  Write(kFile, "PgenLine=2\n");
  EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 2);
  std::vector<std::string> lines;
  std::string whole;
  for (int line = 1; line <= 30; ++line) {
    lines.push_back(Format("Key%d=%d", line, line));
    whole += lines.back() + '\n';
  }
  LineByLineWriter writer(lines, 900);
  writer.WriteLine();
  // What the program holds already, but the file may not.
  EXPECT_FALSE(SettingSetInt(kFile, "PgenLine", 2));
  EXPECT_EQ(world.slept_ms, 20'000);
  const std::string told =
      "a.ini kept changing for twenty seconds; its changes are kept in memory until it holds still.\n";
  EXPECT_EQ(world.screen, told);
  EXPECT_FALSE(SettingSetInt(kFile, "PgenLine", 3));
  EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 3);

  // While the writer goes on, each later change looks once and waits for nothing.
  int changes = 0;
  for (; !writer.done(); ++changes) {
    SleepMilliseconds(300);
    EXPECT_FALSE(SettingSetInt(kFile, "Left", changes)) << changes;
  }
  EXPECT_EQ(world.slept_ms, 20'000 + 300 * changes);
  EXPECT_EQ(Read(kFile), whole);
  EXPECT_EQ(UnwrittenSettingsChanges(kFile),
            Format("a.ini kept changing for twenty seconds; PgenLine=3, Left=%d were not written to it.\n",
                   changes - 1));
  // Its last write leaves a line without its end, which is waited for two seconds.
  std::ofstream(kFile, std::ios::binary | std::ios::app) << "Last=";
  DateNow(kFile);
  SleepMilliseconds(1100);
  EXPECT_FALSE(SettingSetInt(kFile, "Top", 1));
  SleepMilliseconds(1000);
  EXPECT_TRUE(SettingSetInt(kFile, "Top", 2));
  EXPECT_EQ(Read(kFile), whole + Format("Last=\nPgenLine=3\nLeft=%d\nTop=2\n", changes - 1));
  EXPECT_EQ(world.screen, told);
  EXPECT_TRUE(SettingsFileHoldsEveryChange(kFile));
  EXPECT_EQ(UnwrittenSettingsChanges(kFile), "");
}

TEST_F(Settings, AFileWrittenBeforeEachOfThreeWritesIsLeftAsItIs) {
  Write(kFile, "A=1\n");
  EXPECT_EQ(SettingGetInt(kFile, "A", 0), 1);
  {
    // Another program's version comes each time between the reading and the last look before the rename.
    const AfterEachFstat writer([versions = 0](int descriptor) mutable {
      if (NameOf(descriptor).ends_with(".tmp")) Write(kFile, Format("A=1\nOther=%d\n", ++versions));
    });
    EXPECT_FALSE(SettingSetInt(kFile, "B", 2));
  }
  const std::string left = Read(kFile);
  EXPECT_THAT(left, AllOf(StartsWith("A=1\nOther="), Not(HasSubstr("B="))));
  EXPECT_EQ(UnwrittenSettingsChanges(kFile),
            "a.ini changed before each of three writes; B=2 was not written to it.\n");
  EXPECT_TRUE(SettingSetInt(kFile, "C", 3));
  EXPECT_EQ(Read(kFile), left + "B=2\nC=3\n");
}

// A settings file that names another working folder has the settings of that folder only read, and their
// changes kept in memory: nothing was to be written there, even if another program kept writing the file
// at the first reading.
TEST_F(Settings, ChangesKeptInMemoryAreNotToldAsUnwrittenAtTheExit) {
  LineByLineWriter writer(std::vector<std::string>(30, "A=1"), 900);
  writer.WriteLine();
  KeepSettingsInMemory(kFile);
  EXPECT_EQ(world.slept_ms, 20'000);
  EXPECT_TRUE(SettingSetInt(kFile, "PgenLine", 3));
  EXPECT_EQ(SettingGetInt(kFile, "PgenLine", 1), 3);
  EXPECT_EQ(UnwrittenSettingsChanges(kFile), "");
  EXPECT_EQ(world.screen, "");
  EXPECT_THAT(Read(kFile), Not(HasSubstr("PgenLine")));
}

TEST_F(Settings, AChangeReachesTheFileBehindALink) {
  Write("shared.ini", "A=1\n");
  std::filesystem::create_symlink("shared.ini", kFile);
  SettingSetInt(kFile, "A", 2);
  EXPECT_TRUE(std::filesystem::is_symlink(kFile));
  EXPECT_EQ(Read("shared.ini"), "A=2\n");
}

// The settings keep to the file that their name led to at the first reading, in the folder that held it. A
// link at the name, or at a folder on the way, that leads to that folder under its new name after a rename
// leads the changes there. One that leads to a folder made anew at the old name, to another folder's file, or
// nowhere, stops every write: the first file keeps the last change written, no other file is written or
// made where the link stood, and that is said once.
TEST_F(Settings, EveryChangeGoesToTheFileThatTheNameLedToAtTheFirstReading) {
  const auto link = [](const std::string& target, const std::string& name) {
    std::filesystem::remove(name);
    if (!target.empty()) std::filesystem::create_symlink(target, name);
  };
  const struct {
    const char* what;
    std::string name;
    std::function<void(const std::string& folder)> lead;
  } kCases[] = {
      {"a link at the name", kFile,
       [&](const std::string& folder) { link(folder.empty() ? "" : folder + "/" + kFile, kFile); }},
      {"a linked folder on the way", "L/" + kFile, [&](const std::string& folder) { link(folder, "L"); }},
  };
  const std::string here = std::filesystem::current_path().string();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"W", "W2", "W3"}) std::filesystem::remove_all(folder);
    for (const char* folder : {"W", "W2"}) std::filesystem::create_directories(folder);
    Write("W/" + kFile, "A=1\n");
    Write("W2/" + kFile, "B=1\n");
    ForgetSettingsFiles();
    world.screen.clear();
    c.lead("W");
    EXPECT_EQ(SettingGetString(c.name, "A"), "1");
    EXPECT_TRUE(std::filesystem::equivalent(SettingsFileOf(c.name), "W/" + kFile));

    std::filesystem::rename("W", "W3");
    c.lead("W3");
    Write("W3/" + kFile, "A=1\nC=1\n");  // an edit by hand, which the next change keeps
    EXPECT_TRUE(SettingSetInt(c.name, "A", 2));
    EXPECT_EQ(Read("W3/" + kFile), "A=2\nC=1\n");

    std::filesystem::create_directory("W");
    Write("W/" + kFile, "A=1\nC=1\n");
    for (const char* folder : {"W", "W2", ""}) {
      c.lead(folder);
      EXPECT_FALSE(SettingSetInt(c.name, "A", 3)) << folder;
    }
    EXPECT_EQ(Read("W3/" + kFile), "A=2\nC=1\n");
    EXPECT_EQ(Read("W/" + kFile), "A=1\nC=1\n");
    EXPECT_EQ(Read("W2/" + kFile), "B=1\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.name)));
    EXPECT_TRUE(std::filesystem::equivalent(SettingsFileOf(c.name), "W3/" + kFile));
    const std::string now = here + "/W/" + kFile;
    EXPECT_EQ(world.screen, "The settings file " + c.name + " leads to " + now + " now, not to " + here +
                                "/W3/" + kFile + ", which this run works: the work stops, " +
                                "and the next start takes " + now + ".\n");
    EXPECT_TRUE(gFailureReported);
  }
}

/// Makes `name` a link to `target` in one step, as `ln -sfn` does.
void Relink(const std::string& target, const std::string& name) {
  const std::string made = name + ".new";
  std::filesystem::create_symlink(target, made);
  std::filesystem::rename(made, name);
}

// What the user is told once the settings' name leads elsewhere names both files by the full name by which
// the user finds them: the held folder by its name now, or as removed, and where the name leads without the
// dots of the way there, also where no file is. The next start is said to take a file only where one is.
TEST_F(Settings, APartingNamesEachFileAsTheUserFindsIt) {
  const std::string here = std::filesystem::current_path().string();
  const auto folders = [](std::initializer_list<const char*> names) {
    for (const char* name : names) std::filesystem::create_directory(name);
  };
  const struct {
    const char* what;
    std::string name;
    std::function<void()> set_up, change;
    std::string told;
  } kCases[] = {
      {"a link at the name moved to another folder's file", "X/" + kFile,
       [&] {
         folders({"W", "W2", "X"});
         Write("W2/" + kFile, "B=2\n");
         Write("W/" + kFile, "A=1\n");
         std::filesystem::create_symlink("../W/" + kFile, "X/" + kFile);
       },
       [] { Relink("../W2/" + kFile, "X/" + kFile); },
       "The settings file X/a.ini leads to " + here + "/W2/a.ini now, not to " + here +
           "/W/a.ini, which this run works: the work stops, and the next start takes " + here + "/W2/a.ini."},
      {"a link to another file of the same folder put at the name", "W/" + kFile,
       [&] {
         folders({"W"});
         Write("W/other.ini", "B=2\n");
         Write("W/" + kFile, "A=1\n");
       },
       [] { Relink("other.ini", "W/" + kFile); },
       "The settings file W/a.ini leads to " + here + "/W/other.ini now, not to " + here +
           "/W/a.ini, which this run works: the work stops, and the next start takes " + here +
           "/W/other.ini."},
      {"the folder of a linked file moved away", "X/" + kFile,
       [&] {
         folders({"W", "X"});
         Write("W/" + kFile, "A=1\n");
         std::filesystem::create_symlink("../W/" + kFile, "X/" + kFile);
       },
       [] { std::filesystem::rename("W", "W3"); },
       "The settings file X/a.ini leads to " + here + "/W/a.ini now, where there is no file, not to " + here +
           "/W3/a.ini, which this run works: the work stops."},
      {"the link removed", "X/" + kFile,
       [&] {
         folders({"W", "X"});
         Write("W/" + kFile, "A=1\n");
         std::filesystem::create_symlink("../W/" + kFile, "X/" + kFile);
       },
       [] { std::filesystem::remove("X/" + kFile); },
       "The settings file X/a.ini leads to " + here + "/X/a.ini now, where there is no file, not to " + here +
           "/W/a.ini, which this run works: the work stops."},
      {"a route's folder removed", "W/S/" + kFile,
       [&] {
         folders({"W", "W/S"});
         Write("W/S/" + kFile, "A=1\n");
       },
       [] { std::filesystem::remove_all("W/S"); },
       "The folder " + here +
           "/W/S, which held the settings file W/S/a.ini that this run works, is no longer there: the work "
           "stops."},
      {"a route's folder removed and made anew", "W/S/" + kFile,
       [&] {
         folders({"W", "W/S"});
         Write("W/S/" + kFile, "A=1\n");
       },
       [] {
         std::filesystem::remove_all("W/S");
         std::filesystem::create_directory("W/S");
         Write("W/S/" + kFile, "B=2\n");
       },
       "The folder " + here +
           "/W/S, which held the settings file W/S/a.ini that this run works, is no longer there: the work "
           "stops, and the next start takes " +
           here + "/W/S/a.ini."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"W", "W2", "W3", "X"}) std::filesystem::remove_all(folder);
    c.set_up();
    ForgetSettingsFiles();
    world.screen.clear();
    EXPECT_TRUE(SettingSetInt(c.name, "A", 2));
    c.change();
    const std::string other = Read("W/other.ini") + Read("W2/" + kFile);
    const bool linked = std::filesystem::is_symlink(c.name);
    EXPECT_FALSE(SettingSetInt(c.name, "A", 3));
    EXPECT_FALSE(SettingSetInt(c.name, "A", 4));
    EXPECT_EQ(world.screen, c.told + "\n");
    // A link that the user put at the name stays a link, and no other file is written.
    EXPECT_EQ(std::filesystem::is_symlink(c.name), linked);
    EXPECT_EQ(Read("W/other.ini") + Read("W2/" + kFile), other);
  }
}

// The name comes to lead elsewhere while a write is under way: once the new file is at its temporary name,
// before it replaces the old one. The last look before the rename sees that, for a change as for a line
// deleted: the temporary file is removed, and neither file is written.
TEST_F(Settings, ANameThatLeadsElsewhereJustBeforeTheRenameStopsTheWrite) {
  const std::string name = "X/" + kFile;
  const struct {
    const char* what;
    std::function<void()> write;
  } kWrites[] = {
      {"a change", [&] { EXPECT_FALSE(SettingSetInt(name, "A", 2)); }},
      {"a line deleted", [&] { SettingDeleteLine(name, 1); }},
  };
  for (const auto& [what, write] : kWrites) {
    SCOPED_TRACE(what);
    for (const char* folder : {"W", "W2", "X"}) {
      std::filesystem::remove_all(folder);
      std::filesystem::create_directory(folder);
    }
    Write("W/" + kFile, "A=1\nB=1\n");
    Write("W2/" + kFile, "B=2\n");
    std::filesystem::create_symlink("../W/" + kFile, name);
    ForgetSettingsFiles();
    world.screen.clear();
    EXPECT_EQ(SettingGetString(name, "A"), "1");
    {
      const AfterEachFstat parting([&, done = false](int descriptor) mutable {
        if (done || !NameOf(descriptor).ends_with(".tmp")) return;
        done = true;
        Relink("../W2/" + kFile, name);
      });
      write();
    }
    EXPECT_EQ(Read("W/" + kFile), "A=1\nB=1\n");
    EXPECT_EQ(Read("W2/" + kFile), "B=2\n");
    for (const char* folder : {"W", "W2"}) {
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
          << "nothing but a.ini in " << folder;
    }
    EXPECT_THAT(world.screen, StartsWith("The settings file X/a.ini leads to "));
  }
}

// The folder of a linked file is moved while the file is written, once the new file is at its temporary name:
// the link leads nowhere now, and the write stops. The first temporary name is taken by a file that the user
// keeps, so the write had its own name further on: that one is removed from the folder where it is now, and
// the user's file stays as it was.
TEST_F(Settings, AWriteStoppedByAMovedFolderRemovesItsOwnTemporaryFileAndNoOther) {
  const std::string name = "X/" + kFile;
  for (const char* folder : {"W", "X"}) std::filesystem::create_directory(folder);
  Write("W/" + kFile, "A=1\n");
  Write("W/" + kFile + ".tmp", "the user's");
  std::filesystem::create_symlink("../W/" + kFile, name);
  EXPECT_EQ(SettingGetString(name, "A"), "1");
  bool moved = false;
  {
    const AfterEachFstat move([&](int descriptor) {
      if (moved || !NameOf(descriptor).ends_with(SettingsTemporary(kFile))) return;
      moved = true;
      std::filesystem::rename("W", "W3");
    });
    EXPECT_FALSE(SettingSetInt(name, "A", 2));
  }
  ASSERT_TRUE(moved) << "the write went by no temporary file of its own";
  EXPECT_EQ(Read("W3/" + kFile), "A=1\n");
  EXPECT_EQ(Read("W3/" + kFile + ".tmp"), "the user's");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("W3")) left.push_back(entry.path().filename());
  EXPECT_THAT(left, UnorderedElementsAre(kFile, kFile + ".tmp"));
}

// A link to another file of the same folder put at the name parts it from its file, and a change made then
// is kept in memory only. Once the plain file is put back, the name leads to its file again: the lines are
// taken afresh from that file, with the change made anew on them, and none of the other file's lines stay.
TEST_F(Settings, ANameThatLeadsBackTakesItsFileAfreshWithTheChangesItLacks) {
  std::filesystem::create_directory("W");
  const std::string name = "W/" + kFile;
  Write(name, "PgenLine=7\n");
  Write("W/other.ini", "PgenLine=2\nMarker=other\n");
  EXPECT_EQ(SettingGetString(name, "PgenLine"), "7");
  std::filesystem::rename(name, "W/kept.ini");
  Relink("other.ini", name);
  EXPECT_FALSE(SettingSetInt(name, "Left", 5));
  EXPECT_FALSE(TakeBackSettingsFileOnceNameLeadsToIt(name));
  std::filesystem::rename("W/kept.ini", name);

  EXPECT_TRUE(TakeBackSettingsFileOnceNameLeadsToIt(name));
  EXPECT_EQ(SettingGetString(name, "PgenLine"), "7");
  EXPECT_EQ(SettingGetString(name, "Marker", "none"), "none");
  EXPECT_TRUE(SettingSetInt(name, "PgenLine", 8));
  EXPECT_EQ(Read(name), "PgenLine=8\nLeft=5\n");
  EXPECT_EQ(Read("W/other.ini"), "PgenLine=2\nMarker=other\n");
}

// A linked file that kept changing through a whole wait is looked at once more at each change. Its link moved
// to another folder's file after the wait leads none of these looks there: the file that was waited for is
// taken once it holds still, and nothing is written to either.
TEST_F(Settings, AFileThatKeptChangingIsLookedAtAgainInItsOwnFolder) {
  for (const char* folder : {"W", "W2"}) std::filesystem::create_directory(folder);
  Write("W/" + kFile, "PgenLine=2\n");
  Write("W2/" + kFile, "B=2\n");
  std::filesystem::create_symlink("W/" + kFile, kFile);
  EXPECT_EQ(SettingGetString(kFile, "PgenLine"), "2");
  {
    LineByLineWriter writer(std::vector<std::string>(100, "A=1"));
    EXPECT_FALSE(SettingSetInt(kFile, "B", 1));
  }
  EXPECT_EQ(world.slept_ms, 20'000);
  std::filesystem::remove(kFile);
  std::filesystem::create_symlink("W2/" + kFile, kFile);
  const std::string w2 = Read("W2/" + kFile);
  for (const int step : {1, 2}) {
    world.calendar_ms += 1'500;  // time for the file to be taken as whole
    EXPECT_FALSE(SettingSetInt(kFile, "C", step)) << step;
  }
  EXPECT_EQ(SettingGetString(kFile, "A"), "1");
  EXPECT_EQ(SettingGetString(kFile, "PgenLine", "none"), "none");
  EXPECT_THAT(Read("W/" + kFile), Not(HasSubstr("C=")));
  EXPECT_EQ(Read("W2/" + kFile), w2);
  EXPECT_THAT(world.screen, HasSubstr("The settings file a.ini leads to "));
}

// Memory that runs out while a settings file is first taken leaves nothing half done: the next lookup takes
// the file whole, by the name that its link leads to.
TEST_F(Settings, MemoryThatRunsOutAtTheFirstReadingLeavesNoRecord) {
  std::filesystem::create_directory("W");
  Write("W/" + kFile, "A=1\n");
  std::filesystem::create_symlink("W/" + kFile, kFile);
  int times_out_of_memory = 0;
  for (std::int64_t n = 0;; ++n) {
    ForgetSettingsFiles();
    {
      FailingAllocation failure(n);
      try {
        SettingGetString(kFile, "A");
      } catch (const std::bad_alloc&) {
      }
      if (!failure.stop()) break;
    }
    ++times_out_of_memory;
    EXPECT_EQ(SettingGetString(kFile, "A"), "1") << "allocation " << n;
    EXPECT_TRUE(std::filesystem::equivalent(SettingsFileOf(kFile), "W/" + kFile)) << "allocation " << n;
  }
  EXPECT_GT(times_out_of_memory, 0);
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
