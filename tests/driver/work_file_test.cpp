/*
 * Runs the work on a candidate file, in.txt, and checks what it leaves: the screen, results.txt,
 * out.txt and the settings in vok.ini. Begin writes the input and starts, TestWorkFile or
 * RunWorker does the work, and Restart comes before a second run that takes up what the first
 * left. During a run the hooks world.in_squaring and world.in_sleep change files or request a stop
 * at a chosen bit or wait, and objects such as FailingOpen or FullDisk make calls fail while they
 * are in scope. Many tests ask whether PgenLine, the next line to test, still agrees with the
 * primes in out.txt.
 */
#include "driver/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "driver/control.h"
#include "driver/failing_call.h"
#include "driver/harness.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/text.h"
#include "driver/worker.h"
#include "fftcore/fft.h"
#include "support/failing_allocation.h"
#include "support/failing_open.h"

namespace vok::test {
namespace {

// 3*2^n+1 is prime for n = 353, 408, 438 and 534.
const std::string kHeader = "99999999999:P:1:2\n";

// What was tested is read back from the results file and not from the program's state, so a
// verdict that was not recorded does not count.
class WorkFile : public DriverTest {
 protected:
  // The test's own settings come before kWorkSettings, so a byte-order mark given as settings
  // becomes the first bytes of the text. An out.txt already there is kept, which lets a test write
  // one beforehand.
  void Begin(const std::string& input, const std::string& settings = "") {
    Write("in.txt", input);
    Start(settings + kWorkSettings);
  }

  /// The numbers that have a result line.
  static std::string Tested() {
    // The number is the text up to the first space, which stays as the divider. Order and repeats
    // are kept, so a number tested twice shows twice. A line without a space adds nothing, as npos
    // + 1 is 0. Lines that begin with "Line" are reports on lines of the input.
    std::string numbers;
    for (const std::string& line : Results()) {
      if (!line.starts_with("Line")) numbers += line.substr(0, line.find(' ') + 1);
    }
    return numbers;
  }
};

TEST_F(WorkFile, PrimesAreCollectedAndBlankLinesNotCounted) {
  Begin("99999999999:P:0:2\r\n3 353\r\n\r\n3 400\r\n \t\n3 408\n3 409\n003 438", "PgenLine=2\n");
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^400+1 3*2^408+1 3*2^409+1 3*2^438+1 ");
  EXPECT_EQ(Read("out.txt"), kHeader + "3 408\n3 438\n");
  EXPECT_EQ(Stored("PgenLine"), "6");
  EXPECT_EQ(Stored("WorkDone"), "1");
  EXPECT_FALSE(gFailureReported);
}

// With J and K a line stands when its first number and at least one of the other two are prime. J
// on 3 3 gives 23, 25 and 47, and stands by 47; on 3 4 it gives 47, 49 and 95, and fails. K on 3 6
// gives 193, 191 and 385, and stands by 191. With B all four must be prime, so 3 3 ends at 25.
TEST_F(WorkFile, ACompositeEndsItsLineExceptAfterTheFirstNumberOfJAndK) {
  const struct {
    std::string header, line, tested;
    bool succeeds;
    std::string settings = "";
  } kCases[] = {
      {"1:B:1:2\n", "3 1\n", "3*2^1-1 3*2^1+1 3*2^2-1 3*2^2+1 ", true},
      {"1:B:1:2\n", "3 2\n", "3*2^2-1 3*2^2+1 3*2^3-1 3*2^3+1 ", false},
      {"1:B:1:2\n", "3 3\n", "3*2^3-1 3*2^3+1 ", false},
      {"1:J:1:2\n", "3 5\n", "3*2^5-1 ", false},
      {"1:J:1:2\n", "3 3\n", "3*2^3-1 3*2^3+1 3*2^4-1 ", true},
      {"1:J:1:2\n", "3 4\n", "3*2^4-1 3*2^4+1 3*2^5-1 ", false},
      {"1:K:1:2:7\n", "3 6\n", "3*2^6+1 3*2^6-1 3*2^7+1 ", true},
      {"1:P:1:2:2\n", "3 4\n", "3*2^4-1 ", true},
      {"1:P:1:2:2\n", "3 4\n", "3*2^4+1 ", false, "UseCharCode=1\n"},
      {"1:E:1:2\n", "12 0\n", "2*12^12+1 ", true},
  };
  for (const auto& c : kCases) {
    // Tested and Read see the whole of a file, so what the case before left would be counted with
    // this one's.
    for (const char* name : {"out.txt", "results.txt"}) std::filesystem::remove(name);
    Begin(c.header + c.line, c.settings);
    TestWorkFile();
    EXPECT_EQ(Tested(), c.tested);
    EXPECT_EQ(Read("out.txt"), c.header + (c.succeeds ? c.line : "")) << c.tested;
  }
}

TEST_F(WorkFile, ALineThatCannotBeTestedIsReportedAndPassed) {
  const std::vector<std::string> bad = {"3 x", "3", "9007199254740993 400", "0 400", "3 4000000000"};
  std::string input = kHeader + "3 353\n";
  for (const std::string& line : bad) input += line + '\n';
  Begin(input + "3 408\n");
  TestWorkFile();

  EXPECT_EQ(Tested(), "3*2^353+1 3*2^408+1 ");
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 408\n");
  for (size_t i = 0; i < bad.size(); ++i) {
    const std::string report = Format("Line %zu of in.txt (%s) cannot be tested: ", i + 2, bad[i].c_str());
    EXPECT_THAT(world.screen, HasSubstr(report));
    EXPECT_THAT(Results(), Contains(StartsWith(report)));
  }
  EXPECT_EQ(Stored("WorkDone"), "1");
  EXPECT_TRUE(gFailureReported);
}

TEST_F(WorkFile, ALineLongerThanAnyOfTheFormatIsRefusedAndTheNextIsRead) {
  // Leading zeros do not alter a value, so the header or the 3 353 behind them would be accepted
  // if the limit of 1000 characters were not kept.
  const std::string zeros(1000, '0');
  Begin(zeros + kHeader + "3 353\n");
  TestWorkFile();
  EXPECT_THAT(Lines(world.screen), ElementsAre(HasSubstr("does not begin with a NewPGen header")));

  Begin(kHeader + zeros + "3 353\n3 408\n");
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^408+1 ");
  EXPECT_THAT(world.screen, StartsWith("Line 1 of in.txt (" + zeros.substr(0, 60) +
                                       ") cannot be tested: it is longer than 1000 characters.\n"));
  EXPECT_EQ(Read("out.txt"), kHeader + "3 408\n");

  // The longest line and header that may be, with their CR LF ends.
  std::filesystem::remove("results.txt");
  // Pads with spaces to exactly 1000 characters: the header's 17 get 983 more. The CR LF comes on
  // top, so the limit does not count the line end. A text longer than 1000 must not be passed, as
  // the unsigned subtraction would wrap.
  const auto longest = [](std::string text) { return text.append(1000 - text.size(), ' ') + "\r\n"; };
  Begin(longest(kHeader.substr(0, kHeader.size() - 1)) + longest("3 353") + "3 408\n");
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^408+1 ");
}

TEST_F(WorkFile, AByteOrderMarkBeforeTheSettingsAndBeforeTheHeaderIsPassedOver) {
  const std::string mark = "\xEF\xBB\xBF";
  Begin(mark + kHeader + "3 353\n", mark);
  TestWorkFile();
  EXPECT_EQ(world.screen.find("cannot"), std::string::npos) << world.screen;
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n");
}

// A line cut in two can still look whole: of 3 1850 the cuts leave 3 18 or 3 1, and either could
// be tested as a number of its own.
TEST_F(WorkFile, AFileCutShortWhileItIsReadYieldsNoPartOfALineAndIsReadAgain) {
  struct stat folder {};
  ASSERT_EQ(stat(".", &folder), 0);
  const std::string start = kHeader + "3 353\n";
  const size_t read = folder.st_blksize;  // by stdio's first read
  // With a first read of 4096 bytes and 24 bytes of header and first line, the first case has 4068
  // blank lines. Then 3 1850 starts at 4092 and the read holds just 3 18 of it when the file is
  // cut to nothing. In the second case the line lies beyond the first read, and the cut leaves 3 1
  // in the file.
  const struct {
    const char* cut;
    size_t blank_lines, size;
  } kCases[] = {
      {"before the place read, in the middle of 3 1850", read - 4 - start.size(), 0},
      {"beyond the place read, in 3 1850", read, start.size() + read + 3},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove("results.txt");
    Begin(start + std::string(c.blank_lines, '\n') + "3 1850\n");
    world.in_squaring = [&](std::uint32_t) { std::filesystem::resize_file("in.txt", c.size); };
    TestWorkFile();
    EXPECT_EQ(Tested(), "3*2^353+1 ") << c.cut;
    EXPECT_THAT(
        world.screen,
        HasSubstr("The input file in.txt changed while it was read, so it is read again from line 2.\n"))
        << c.cut;
    EXPECT_EQ(Stored("WorkDone"), "0") << c.cut;
  }
}

TEST_F(WorkFile, AStopIsSeenBetweenLinesThatCannotBeTested) {
  Begin(kHeader + "x y\nx y\n3 353\n");
  gStopRequested = true;
  TestWorkFile();
  EXPECT_THAT(Lines(world.screen), ElementsAre(StartsWith("Line 1 of in.txt (x y) cannot be tested")));
  EXPECT_EQ(Stored("PgenLine"), "2");
}

TEST_F(WorkFile, AStopIsSeenBeforeTheFileIsReadAgain) {
  Begin(kHeader + "x y\n3 353\n");
  gStopRequested = true;
  {
    // The file grows while its header is read, so that the first reading ends before its first line.
    int looks = 0;
    // The file grows after the second fstat of in.txt. The count goes on rising, so this happens
    // once.
    const AfterEachFstat grow([&](int descriptor) {
      if (NameOf(descriptor) == "in.txt" && ++looks == 2) Write("in.txt", kHeader + "x y\n3 353\n3 400\n");
    });
    TestWorkFile();
  }
  EXPECT_THAT(world.screen, StartsWith("The input file in.txt changed while it was read"));
  EXPECT_THAT(world.screen, Not(HasSubstr("cannot be tested")));
  EXPECT_EQ(Stored("PgenLine"), "unset");
  EXPECT_EQ(world.slept_ms, 0) << "the stop is seen before the first moment of the wait";
}

// The settings name comes to lead to another file of its folder between two lines, once the first line's
// place is kept: the next line's test is not begun, for its verdict could not be recorded.
TEST_F(WorkFile, NoTestBeginsOnceTheSettingsNameLeadsElsewhere) {
  Begin(kHeader + "3 353\n3 400\n");
  Write("other.ini", "B=1\n");
  {
    // Waits for the first fstat of in.txt after PgenLine=2 is stored, which falls between the two
    // lines. done is set before the files are touched, so the swap is made once.
    const AfterEachFstat parting([&, done = false](int descriptor) mutable {
      if (done || NameOf(descriptor) != "in.txt" || Stored("PgenLine") != "2") return;
      done = true;
      // The link is made under another name and renamed over vok.ini, so the name is there at
      // every moment. Creating the link at vok.ini itself would fail while the file exists.
      std::filesystem::create_symlink("other.ini", "new");
      std::filesystem::rename("new", "vok.ini");
    });
    TestWorkFile();
  }
  EXPECT_EQ(Tested(), "3*2^353+1 ");
  EXPECT_THAT(world.screen, Not(HasSubstr("3*2^400+1")));
  EXPECT_THAT(world.screen, HasSubstr("The settings file vok.ini leads to "));
  EXPECT_EQ(Read("other.ini"), "B=1\n");
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n");
}

TEST_F(WorkFile, ABadLineCannotSteerTheTerminal) {
  // The NUL is added as a char, because a literal turned into a string would end at it. On the
  // screen NUL and ESC become question marks, while the tab stays.
  Begin(kHeader + '\0' + "\033[2J\t4\n");
  TestWorkFile();
  EXPECT_THAT(world.screen, StartsWith("Line 1 of in.txt (??[2J\t4) cannot be tested"));
}

TEST_F(WorkFile, NumbersBelowTwoOrBeyondEveryTransformGetNoVerdict) {
  for (const char* input :
       {"1:M:1:2\n1 1\n", "1:P:1:0\n1 5\n", "1:E:1:2\n4000000000 1\n", "1:P:1:3\n2 2000000000\n"}) {
    // The inputs have headers of different forms, and an out.txt left with another form would be
    // refused before the line is reached. The second input comes to 1*0^5+1 = 1, which is below
    // two.
    std::filesystem::remove("out.txt");
    Begin(input);
    TestWorkFile();
    EXPECT_THAT(Lines(world.screen), ElementsAre(HasSubstr("cannot be tested"))) << input;
  }
}

// WorkDone becomes 1 only for the input that does not exist; in the other cases it stays 0, so the
// work is not taken as finished. Files are recognised under another spelling too: ./in.txt is
// found to be in.txt.
TEST_F(WorkFile, AFileThatCannotBeUsedIsRefusedWithAMessage) {
  const struct {
    const char *input, *settings, *message, *work_done;
  } kCases[] = {
      {"", "PgenInputFile=missing.txt\n", "missing.txt: it cannot be opened", "1"},
      {"", "", "does not begin with a NewPGen header", "0"},
      {"3 353\n3 408\n", "", "does not begin with a NewPGen header", "0"},
      {"1:Q:1:2\n3 353\n", "", "names no form", "0"},
      {"1:P:1:2:65\n3 353\n", "", "Primoral NewPgen files are not supported.", "0"},
      {"1:P:1:2\n3 353\n", "PgenOutputFile=./in.txt\n", "its output file ./in.txt is the input file in.txt",
       "0"},
      {"1:P:1:2\n3 353\n", "PgenOutputFile=vok.ini\n", "its output file vok.ini is the settings file", "0"},
      {"1:P:1:2\n3 353\n", "PgenOutputFile=./results.txt\n", "./results.txt is the results file", "0"},
      {"1:P:1:2\n3 353\n", "PgenOutputFile=no/out.txt\n", "no/out.txt cannot be opened for appending", "0"},
  };
  for (const auto& c : kCases) {
    Begin(c.input, c.settings);
    TestWorkFile();
    EXPECT_THAT(Lines(world.screen), ElementsAre(HasSubstr(c.message)));
    EXPECT_EQ(Stored("WorkDone"), c.work_done) << c.message;
    EXPECT_FALSE(std::filesystem::exists("out.txt")) << c.message;
    EXPECT_TRUE(gFailureReported) << c.message;
  }
}

/// Comes to the other end of every named pipe in the folder, again and again, so that an open that waits for
/// one ends, and a test of code that waits fails instead of hanging.
class PipeVisitor {
 public:
  // Writing to a pipe whose reader has closed raises SIGPIPE, which by default ends the process.
  // When it is ignored, the write fails with EPIPE instead. This holds for the whole process and
  // is not put back.
  PipeVisitor() { std::signal(SIGPIPE, SIG_IGN); }

 private:
  static void Visit(std::stop_token stop) {
    while (!stop.stop_requested()) {
      // The test removes files meanwhile, and an exception in this thread would end the whole run.
      std::error_code failure;
      // The error_code forms of the constructor and of increment do not throw, while a range-based
      // for would use the throwing increment. After a failure this pass ends, and the next one
      // lists the folder anew.
      for (std::filesystem::directory_iterator entry(".", failure);
           !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
        if (!entry->is_fifo(failure)) continue;
        // Opening for reading releases a waiting writer, and opening for writing a waiting reader.
        // O_NONBLOCK keeps the visitor itself from waiting: with no reader there, its open for
        // writing fails at once.
        for (const int access : {O_RDONLY, O_WRONLY}) {
          if (const int end = open(entry->path().c_str(), access | O_NONBLOCK); end >= 0) close(end);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // jthread passes its stop token to Visit. Its destructor requests the stop and joins, so the
  // thread does not outlive the object.
  std::jthread visitor_{Visit};
};

TEST_F(WorkFile, ANameThatIsNotARegularFileIsRefusedAtOnce) {
  const PipeVisitor visitor;
  // A pipe in place of the results file, the log or the save file costs a message, and 3 353 is
  // tested all the same. One in place of the input, the output or the settings prevents the test.
  const struct {
    std::vector<std::string> pipes;
    std::string message;
    bool tested;
  } kCases[] = {
      {{"in.txt"}, "Cannot test the input file in.txt: it cannot be opened.\n", false},
      {{"out.txt"},
       "Cannot test the input file in.txt: its output file out.txt cannot be opened for appending.\n",
       false},
      {{"results.txt", "prime.log"}, "Error opening the results file.\nUnable to open log file.\n", true},
      {{Number{3, 2, 353, 1}.save_name()}, "Error reading VOK save file.\nStarting", true},
      {{"vok.ini"}, "Error reading INI file: vok.ini\n", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pipes.front());
    for (const char* file : {"out.txt", "results.txt"}) std::filesystem::remove(file);
    Begin(kHeader + "3 353\n");
    for (const std::string& name : c.pipes) {
      std::filesystem::remove(name);
      ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    }
    // The pipes are put in place after Begin, so the start is repeated for the program to meet
    // them there.
    Restart();
    TestWorkFile();
    EXPECT_THAT(world.screen, HasSubstr(c.message));
    if (c.pipes.front() != "out.txt") {
      EXPECT_EQ(Read("out.txt"), c.tested ? kHeader + "3 353\n" : "");
    }
    for (const std::string& name : c.pipes) {
      // The program must not have removed the pipe or put a file of its own in its place.
      EXPECT_TRUE(std::filesystem::is_fifo(name));
      std::filesystem::remove(name);
    }
  }
}

TEST_F(WorkFile, AnInputFileThatExistsButFailsToOpenIsTriedAgainAtTheNextStart) {
  Begin(kHeader + "3 353\n");
  {
    // The first open of in.txt, number 0, fails with EIO. Unlike a file that does not exist, this
    // does not mark the work as done.
    const FailingOpen failure("in.txt", 0, EIO);
    TestWorkFile();
  }
  EXPECT_EQ(world.screen, "Cannot test the input file in.txt: it cannot be opened.\n");
  EXPECT_EQ(Stored("WorkDone"), "0");

  Restart();
  TestWorkFile();
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n");
}

TEST_F(WorkFile, ACandidateFileThatFailsOnceAtItsStartEndsNoWorkAndYieldsNoOtherHeader) {
  // A program that writes the file anew may remove it for a moment.
  Begin(kHeader + "3 353\n3 400\n");
  {
    FailingOpen failure("in.txt", 0, ENOENT);
    TestWorkFile();
    // stop tells whether the failing open was reached; without this check the test could pass
    // though nothing had failed.
    EXPECT_TRUE(failure.stop());
  }
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^400+1 ");
  EXPECT_EQ(Stored("WorkDone"), "1");

  // Read on after the look for a byte-order mark, the header would lose its first digits.
  for (const char* name : {"out.txt", "results.txt"}) std::filesystem::remove(name);
  Begin(kHeader + "3 353\n");
  {
    const FailingCall failure("fseek", 0, EIO);
    TestWorkFile();
  }
  EXPECT_EQ(world.screen, "Cannot test the input file in.txt: it cannot be read.\n");
  EXPECT_EQ(Stored("WorkDone"), "0");
  Restart();
  TestWorkFile();
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n");
}

TEST_F(WorkFile, AnOutputFileThatFailsToOpenAfterAKillNeverGetsAPrimeTwice) {
  // The run before was killed after it had written the prime, and before it moved the position.
  int times_stopped = 0;
  // Fails each open of out.txt in turn, until a run ends without reaching open number n. Each
  // round first restores what the kill left: the prime in out.txt and no PgenLine in the settings.
  for (std::int64_t n = 0;; ++n) {
    Write("out.txt", kHeader + "3 353\n");
    Begin(kHeader + "3 353\n");
    {
      FailingOpen failure("out.txt", n, EIO);
      TestWorkFile();
      if (!failure.stop()) break;
    }
    EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n") << "open " << n;
    // These rounds are counted so that the test cannot pass without a single one that stopped on
    // the line.
    if (world.screen.find("(3 353) is a probable prime and will be tested again.") != std::string::npos) {
      ++times_stopped;
      EXPECT_EQ(Stored("PgenLine"), "unset") << "open " << n;
    }
  }
  EXPECT_GT(times_stopped, 0);
}

TEST_F(WorkFile, APrimeThatCannotBeWrittenStopsTheWorkOnItsLineAndKeepsItsSave) {
  const std::string earlier = kHeader + std::string(2000, '\n');
  Write("out.txt", earlier);
  Begin(kHeader + "3 400\n3 408\n3 438\n");
  world.in_squaring = [](std::uint32_t bit) { gStopRequested = bit == 300 && gNumberText == "3*2^408+1"; };
  TestWorkFile();
  Restart();
  {
    // The limit falls inside the line of 3 408, so four bytes fit before the write fails. They
    // have to be cut off again for out.txt to equal its earlier text.
    const FullDisk full(earlier.size() + 4);  // room for "3 40"
    TestWorkFile();
  }
  EXPECT_THAT(world.screen,
              HasSubstr("Error writing the output file: out.txt\nLine 2 of in.txt (3 408) is a"));
  EXPECT_EQ(Read("out.txt"), earlier);
  EXPECT_EQ(Stored("PgenLine"), "2");
  EXPECT_EQ(Stored("WorkDone"), "0");

  Restart();
  TestWorkFile();
  // Bit 302 is where the stop of the first run left the save, so the run with the full disk
  // neither removed nor replaced it.
  EXPECT_THAT(world.screen, StartsWith("Resuming probable prime test of 3*2^408+1 at bit 302 "));
  EXPECT_EQ(Read("out.txt"), earlier + "3 408\n3 438\n");
}

// Another program is in the middle of a line of vok.ini as a prime's line ends, and goes on writing it a
// letter at a time, for longer than the program waits for the file at a stop.
TEST_F(WorkFile, AnEditStillBeingWrittenAtAStopLeavesTheLineToTheNextStart) {
  Begin(kHeader + "3 353\n3 400\n3 408\n");
  // Dates each write by the test's own clock, world.calendar_ms, so that by this clock the file
  // has just been written.
  const auto append = [](const char* text) {
    std::ofstream("vok.ini", std::ios::binary | std::ios::app) << text;
    const std::chrono::sys_time<std::chrono::milliseconds> now{std::chrono::milliseconds(world.calendar_ms)};
    std::filesystem::last_write_time("vok.ini", std::chrono::file_clock::from_sys(now));
  };
  // 3*2^353+1 has 355 bits, so bit 350 is near the end of its test, and the unfinished line is in
  // vok.ini when the place is to be kept. The exchange lets it be written once.
  world.in_squaring = [&, begun = false](std::uint32_t bit) mutable {
    if (bit >= 350 && !std::exchange(begun, true)) append("Note=");
  };
  world.in_sleep = [&] {
    gStopRequested = true;
    append("k");
  };
  RunWorker();
  world.in_sleep = nullptr;
  ReportUnwrittenSettings();
  EXPECT_THAT(world.screen,
              EndsWith("Line 1 of in.txt (3 353) is done, but its place cannot be kept, so the "
                       "work stops.\n"
                       "Execution halted.\n"
                       "Choose Test/Continue to restart.\n"
                       "vok.ini was being written at the stop; PgenLine=2 was not written to it.\n"));
  EXPECT_EQ(Stored("PgenLine"), "unset");
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n");

  append("\n");
  const std::string note = Stored("Note");
  EXPECT_THAT(note, StartsWith("kkk"));
  Restart();
  TestWorkFile();
  // Bit 355 is the last of the number's 355, so the save held the final value. The line comes
  // again because its place was not kept, yet out.txt gets 3 353 only once.
  EXPECT_THAT(world.screen, StartsWith("Resuming probable prime test of 3*2^353+1 at bit 355 [100.00%]"));
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 408\n");
  EXPECT_EQ(Stored("Note"), note);
  EXPECT_EQ(Stored("PgenLine"), "4");
}

TEST_F(WorkFile, ASettingsFileThatCannotBeWrittenStopsTheWorkAndSavesTheFinalValue) {
  Begin(kHeader + "3 353\n3 400\n3 408\n");
  RefuseSettingsWrites();
  TestWorkFile();
  EXPECT_THAT(world.screen, EndsWith("Error writing INI file: vok.ini\n"
                                     "Line 1 of in.txt (3 353) is done, but its place cannot be kept, so the "
                                     "work stops.\n"));
  EXPECT_EQ(Stored("PgenLine"), "unset");
  EXPECT_EQ(Stored("WorkDone"), "0");

  AllowSettingsWrites();
  Restart();
  TestWorkFile();
  EXPECT_THAT(world.screen, StartsWith("Resuming probable prime test of 3*2^353+1 at bit 355 [100.00%]"));
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 408\n");
}

TEST_F(WorkFile, WhateverARunLeftInTheOutputFileIsContinuedSoundly) {
  const std::pair<std::string, std::string> kCases[] = {
      {"", kHeader + "3 408\n"},
      {"3 408\n", "3 408\n"},
      {"other header\n5 1", "other header\n5 1\n3 408\n"},
      {kHeader + "3 408\r\n", kHeader + "3 408\r\n"},
      {kHeader + "13 408\n", kHeader + "13 408\n3 408\n"},
      // What a write that failed half way left, and could not cut back, is replaced.
      {kHeader + "3 4", kHeader + "3 408\n"},
      {kHeader + "3 408\r", kHeader + "3 408\n"},
      {"99999", kHeader + "3 408\n"},
      {"99999999999:P:1:2\r", kHeader + "3 408\n"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF" + kHeader + "3 408\n"},
      {"\xEF\xBB\xBF"
       "99",
       "\xEF\xBB\xBF" + kHeader + "3 408\n"},
      {"\xEF\xBB\xBF" + kHeader + "3 353\n3 4", "\xEF\xBB\xBF" + kHeader + "3 353\n3 408\n"},
  };
  for (const auto& [before, after] : kCases) {
    // A stored place of 0 must start at the first line, just as a missing one does.
    for (const char* settings : {"", "PgenLine=0\n"}) {
      Write("out.txt", before);
      Begin(kHeader + "3 408\n", settings);
      TestWorkFile();
      EXPECT_EQ(Read("out.txt"), after) << settings;
    }
  }
}

TEST_F(WorkFile, AnOutputFileOfAnotherFormIsRefusedBeforeAnyTest) {
  // The letter, the count, the base and a fifth field are compared with the input's header. The
  // second string is the header as the message quotes it, without mark and line end.
  const std::pair<std::string, std::string> kOthers[] = {
      {"99:M:1:2\n", "99:M:1:2"},
      {"99:P:2:2\n", "99:P:2:2"},
      {"99:P:1:3\n", "99:P:1:3"},
      {"99:P:1:2:1\r\n", "99:P:1:2:1"},
      {"\xEF\xBB\xBF"
       "99:T:1:2\n",
       "99:T:1:2"},
  };
  for (const auto& [other, shown] : kOthers) {
    const std::string before = other + "3 5\n";
    Write("out.txt", before);
    Begin(kHeader + "3 408\n");
    TestWorkFile();
    EXPECT_EQ(world.screen,
              "Cannot test the input file in.txt: its output file out.txt holds numbers of "
              "another form (" +
                  shown + ").\n");
    EXPECT_EQ(Read("out.txt"), before);
    EXPECT_EQ(Stored("WorkDone"), "0");
    EXPECT_EQ(Tested(), "");
  }
  // The sieve limit grows as the sieving goes on, and a count of 0 is 1.
  for (const char* same : {"5:P:1:2\n", "99999999999:P:0:2\n"}) {
    Write("out.txt", same);
    Begin(kHeader + "3 408\n");
    TestWorkFile();
    EXPECT_EQ(Read("out.txt"), same + std::string("3 408\n"));
  }
}

TEST_F(WorkFile, AnOutputFileThatCannotBeReadIsRefusedAtTheStart) {
  Begin(kHeader + "3 408\n");
  {
    // As a file that may only be written: the open for appending succeeds, and the one for reading fails.
    const FailingOpen failure("out.txt", 1, EACCES);
    TestWorkFile();
  }
  EXPECT_EQ(world.screen, "Cannot test the input file in.txt: its output file out.txt cannot be read.\n");
  EXPECT_EQ(Tested(), "");
  EXPECT_EQ(Stored("WorkDone"), "0");
}

TEST_F(WorkFile, AnOutputFileWhoseSizeIsNotToldNeverGetsAPrimeTwiceNorAHeaderInside) {
  int times_failed = 0;
  // Each call of each function fails in turn until a run no longer reaches call n. The failure is
  // not tied to out.txt, so it may also fall on another file and stop the work with another
  // message.
  for (const char* function : {"fstat", "fseek", "ftell"}) {
    // The run before was killed after it had written the prime, and before it moved the position.
    for (std::int64_t n = 0;; ++n) {
      SCOPED_TRACE(Format("%s %lld", function, static_cast<long long>(n)));
      std::filesystem::remove("results.txt");
      Write("out.txt", kHeader + "3 353\n");
      Begin(kHeader + "3 353\n3 408\n");
      {
        FailingCall failure(function, n, EIO);
        TestWorkFile();
        if (!failure.stop()) break;
      }
      // Or the work stopped before 3 408 for a failure elsewhere, with its message.
      const bool failed = world.screen.find("Error writing the output file") != std::string::npos;
      times_failed += failed;
      const std::string out = Read("out.txt");
      EXPECT_THAT(out, AnyOf(kHeader + "3 353\n", kHeader + "3 353\n3 408\n"));
      // When writing failed or 3 408 is absent, the earlier prime must stand alone and a failure
      // must have been reported. Otherwise both primes are there, each once.
      if (failed || out == kHeader + "3 353\n") {
        EXPECT_EQ(out, kHeader + "3 353\n");
        EXPECT_TRUE(gFailureReported);
      }
    }
  }
  EXPECT_GT(times_failed, 0);
}

TEST_F(WorkFile, AHeaderThatFindsNoRoomIsWrittenByTheNextRun) {
  Begin(kHeader + "3 408\n");
  {
    // Of the header's 18 bytes 17 fit, all but the line end. The next run must neither take them
    // for a whole header nor write a second one after them.
    const FullDisk full(kHeader.size() - 1);
    TestWorkFile();
  }
  Restart();
  TestWorkFile();
  EXPECT_EQ(Read("out.txt"), kHeader + "3 408\n");
}

TEST_F(WorkFile, AnOutputFileThatIsMovedAwayGetsItsHeaderAgain) {
  Begin(kHeader + "3 408\n");
  // The name is removed at each squaring, so the header written at the start is gone when the
  // prime's line is to be added.
  world.in_squaring = [](std::uint32_t) { std::filesystem::remove("out.txt"); };
  TestWorkFile();
  EXPECT_EQ(Read("out.txt"), kHeader + "3 408\n");
}

TEST_F(WorkFile, AStopAndThenExhaustedMemoryLeaveTheLineAndItsSaveFile) {
  Begin(kHeader + "3 353\n3 3912\n3 408\n");
  world.in_squaring = [](std::uint32_t bit) { gStopRequested = bit >= 1000; };
  TestWorkFile();
  Restart();
  {
    // The first allocation of at least 4096 bytes fails. Lack of memory says nothing about the
    // line, so unlike a malformed one it is not passed: PgenLine stays 2 and the save is kept.
    const FailingAllocation failure(0, /*min_bytes=*/4096);
    TestWorkFile();
  }
  EXPECT_THAT(world.screen,
              EndsWith("Line 2 of in.txt (3 3912) cannot be tested: out of memory (error 1005).\n"));
  EXPECT_EQ(Stored("PgenLine"), "2");
  EXPECT_EQ(Stored("WorkDone"), "0");

  Restart();
  TestWorkFile();
  EXPECT_THAT(world.screen, StartsWith("Resuming probable prime test of 3*2^3912+1 at bit 1002"));
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 3912\n3 408\n");
}

TEST_F(WorkFile, MemoryThatRunsOutAfterAVerdictSaysThatItStandsAndThatTheLineComesAgain) {
  const Number prime{3, 2, 353, 1};
  const std::string told =
      "Line 1 of in.txt (3 353) is taken up again at the next start, though the verdict on 3*2^353+1 stands "
      "in the results file: out of memory (error 1005).\n";
  int times_told = 0;
  // Each allocation from the last squaring on fails in turn.
  for (std::int64_t n = 0;; ++n) {
    std::filesystem::remove("results.txt");
    Begin(kHeader + "3 353\n");
    // The screen and the titles of the harness must not be what fails.
    world.screen.reserve(4096);
    world.titles.reserve(8);
    // Declared outside the hook that fills it, so that the failure stays in force after the last
    // squaring, while the verdict is recorded and the place is moved.
    std::optional<FailingAllocation> failure;
    world.in_squaring = [&](std::uint32_t bit) {
      if (bit + 1 == gTestBits) failure.emplace(n);
    };
    RunWorker();
    // stop is false once a run makes no allocation number n after the last squaring, so each one
    // before it has had its turn.
    if (!failure->stop()) break;
    // When memory ran out before the result line was written, there is no verdict that could
    // stand.
    if (std::ranges::count(Results(), prime.result_line()) == 0) continue;

    EXPECT_THAT(world.screen, Not(HasSubstr("cannot be tested"))) << "allocation " << n;
    if (world.screen.find(told) != std::string::npos) {
      ++times_told;
      EXPECT_EQ(Stored("PgenLine"), "unset") << "allocation " << n;
    }
  }
  EXPECT_GT(times_told, 0);
}

TEST_F(WorkFile, ACandidateFileThatChangesWhileItIsReadIsReadAgainFromTheLineInHand) {
  const auto append = [](const std::string& text) {
    std::ofstream("in.txt", std::ios::app | std::ios::binary) << text;
  };
  const std::string changed =
      "The input file in.txt changed while it was read, so it is read again from line ";

  // Grown, then cut inside its new last line: what is left of that line is not taken.
  Begin(kHeader + "3 353\n");
  // At bit 10 the file grows by three lines, and at bit 20 it loses 3 bytes, which leaves 3 4 of
  // the last line, 3 438. That would pass for a testable line, so it waits for the next start. The
  // check of gNumberText keeps later tests from changing the file again.
  world.in_squaring = [&](std::uint32_t bit) {
    if (gNumberText != "3*2^353+1") return;
    if (bit == 10) append("3 400\n3 408\n3 438\n");
    if (bit == 20) std::filesystem::resize_file("in.txt", std::filesystem::file_size("in.txt") - 3);
  };
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^400+1 3*2^408+1 ");
  EXPECT_THAT(world.screen, AllOf(HasSubstr(changed + "2.\n"), EndsWith(changed + "4 at the next start.\n")));
  EXPECT_EQ(Stored("WorkDone"), "0");

  // Rewritten in place, longer: no line of the new text is passed over.
  std::filesystem::remove("results.txt");
  std::filesystem::remove("out.txt");
  Begin(kHeader + "3 353\n3 400\n");
  world.in_squaring = [&](std::uint32_t bit) {
    if (bit == 10 && gNumberText == "3*2^353+1") Write("in.txt", kHeader + "3 353\n3 408\n3 438\n");
  };
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^408+1 3*2^438+1 ");
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 408\n3 438\n");
  // Only a start that reads the file unchanged to its end ends the work.
  EXPECT_THAT(world.screen, EndsWith(changed + "4 at the next start.\n"));
  EXPECT_EQ(Stored("WorkDone"), "0");

  // A line appended in two writes, the second after the first had been read to its end.
  std::filesystem::remove("results.txt");
  Begin(kHeader + "3 353\n");
  world.in_squaring = [&](std::uint32_t bit) {
    if (bit == 10 && gNumberText == "3*2^353+1") append("3 400\n3 4");
  };
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^400+1 ");
  EXPECT_THAT(world.screen, EndsWith(changed + "3 at the next start.\n"));
  append("38\n");
  Restart();
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^400+1 3*2^438+1 ");
  EXPECT_EQ(Stored("WorkDone"), "1");
}

TEST_F(WorkFile, ACandidateFileThatIsRemovedOrRenamedIsReadOnAndOneReplacedIsReadAgain) {
  const std::string replacement = kHeader + "3 353\n3 400\n3 534\n";  // of the same size
  // The numbers show which text a line came from: 408 and 438 stand in the old file, 400 and 534
  // in the replacement. An open file can be read to its end after its name is gone, and that
  // finishes the work. A replacement is read from the line in hand, and WorkDone stays 0.
  const struct {
    const char* what;
    std::function<void()> act;
    std::string tested, work_done;
    bool look_fails = false;
    std::function<void()> later = nullptr;  ///< while the next line is tested
  } kCases[] = {
      {"removed", [] { std::filesystem::remove("in.txt"); }, "3*2^353+1 3*2^408+1 3*2^438+1 ", "1"},
      {"removed, and the first look at its name fails", [] { std::filesystem::remove("in.txt"); },
       "3*2^353+1 3*2^408+1 3*2^438+1 ", "1", true},
      {"moved away",
       [] {
         std::filesystem::create_directory("elsewhere");
         std::filesystem::rename("in.txt", "elsewhere/in.txt");
       },
       "3*2^353+1 3*2^408+1 3*2^438+1 ", "1"},
      {"replaced by a rename",
       [&] {
         Write("new.txt", replacement);
         std::filesystem::rename("new.txt", "in.txt");
       },
       "3*2^353+1 3*2^400+1 3*2^534+1 ", "0"},
      {"rewritten to its size with its time of last write put back",
       [&] {
         const auto written = std::filesystem::last_write_time("in.txt");
         // Opened with in and out, the stream does not empty the file, so the same file keeps its
         // size. With the time of last write put back too, the time of the last status change
         // still differs.
         std::ofstream("in.txt", std::ios::in | std::ios::out | std::ios::binary) << replacement;
         std::filesystem::last_write_time("in.txt", written);
       },
       "3*2^353+1 3*2^400+1 3*2^534+1 ", "0"},
      {"replaced after a removal",
       [&] {
         std::filesystem::remove("in.txt");
         Write("in.txt", replacement);
       },
       "3*2^353+1 3*2^400+1 3*2^534+1 ", "0"},
      {"removed, and another put at its name while the next line is tested",
       [] { std::filesystem::remove("in.txt"); }, "3*2^353+1 3*2^408+1 3*2^534+1 ", "0", false,
       [&] { Write("in.txt", replacement); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"out.txt", "results.txt"}) std::filesystem::remove(name);
    std::filesystem::remove_all("elsewhere");
    Begin(kHeader + "3 353\n3 408\n3 438\n");
    std::optional<FailingOpen> failure;
    world.in_squaring = [&](std::uint32_t bit) {
      if (bit == 10 && gNumberText == "3*2^408+1" && c.later) c.later();
      if (bit != 10 || gNumberText != "3*2^353+1") return;
      c.act();
      // Set only after the change, so that open number 0 is the next look at the name and not the
      // opening at the start.
      if (c.look_fails) failure.emplace("in.txt", 0, EIO);
    };
    TestWorkFile();
    if (failure) {
      EXPECT_TRUE(failure->stop());
    }
    EXPECT_EQ(Tested(), c.tested);
    std::string primes = kHeader;  // of the numbers tested, all but 3*2^400+1
    for (const char* n : {"353", "408", "438", "534"}) {
      if (c.tested.find(Format("3*2^%s+1", n)) != std::string::npos) primes += Format("3 %s\n", n);
    }
    EXPECT_EQ(Read("out.txt"), primes);
    EXPECT_EQ(Stored("WorkDone"), c.work_done);
    EXPECT_EQ(Stored("PgenLine"), "4");
  }
}

TEST_F(WorkFile, AFileRewrittenInPlaceInTwoWritesHasNoLineOfItsNewVersionPassedOver) {
  const std::string whole = kHeader + "3 353\n3 400\n3 409\n3 420\n3 438\n";
  // What the first write left when the test of line 3 ends; the second comes a second later.
  const std::pair<const char*, size_t> kFirstWrites[] = {
      {"in the middle of line 2", whole.find("3 400") + 3},
      {"at the end of line 2", whole.find("3 409")},
      {"in the header", 8},
      {"nothing", 0},
  };
  for (const auto& [what, size] : kFirstWrites) {
    SCOPED_TRACE(what);
    for (const char* name : {"out.txt", "results.txt"}) std::filesystem::remove(name);
    Begin(whole);
    bool second_written = false;
    world.in_squaring = [&](std::uint32_t bit) {
      if (bit == 10 && gNumberText == "3*2^409+1") Write("in.txt", whole.substr(0, size));
    };
    world.in_sleep = [&] {
      if (!std::exchange(second_written, true)) Write("in.txt", whole);
    };
    TestWorkFile();
    EXPECT_EQ(Tested(), "3*2^353+1 3*2^400+1 3*2^409+1 3*2^420+1 3*2^438+1 ");
    EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 438\n");
    EXPECT_THAT(world.screen,
                EndsWith("The input file in.txt changed while it was read, so it is read again from line 6 "
                         "at the next start.\n"));
    EXPECT_EQ(Stored("WorkDone"), "0");
  }
}

TEST_F(WorkFile, AFileThatKeepsChangingIsLeftForTheNextStartOrForAStop) {
  const std::string changed =
      "The input file in.txt changed while it was read, so it is read again from line ";
  const auto append_blank_line = [] { std::ofstream("in.txt", std::ios::app) << '\n'; };
  // Every line is tested while the file changes, as it does while a sieve adds to it: the work goes on.
  std::string input = kHeader;
  std::string tested;
  for (int n = 300; n < 312; ++n) {
    input += Format("3 %d\n", n);
    tested += Format("3*2^%d+1 ", n);
  }
  Begin(input);
  // Each of the 12 tests adds a blank line, so the file has changed whenever a line ends. It must
  // not make the work give up while there are lines to test.
  world.in_squaring = [&](std::uint32_t bit) {
    if (bit == 5) append_blank_line();
  };
  TestWorkFile();
  EXPECT_EQ(Tested(), tested);
  EXPECT_THAT(world.screen, EndsWith(changed + "13 at the next start.\n"));

  // A file that changes at every look is left, while it changes, after some seconds.
  std::filesystem::remove("results.txt");
  Begin(kHeader + "3 353\n3 400\n");
  world.in_squaring = [&](std::uint32_t bit) {
    if (bit == 5) append_blank_line();
  };
  int changes = 0;
  constexpr int kChanges = 1000;
  world.in_sleep = [&] {
    // The changes end at 1000 so that a program that waited without limit would still finish, and
    // the check of changes below would then fail.
    if (++changes < kChanges) append_blank_line();
  };
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 ");
  EXPECT_THAT(world.screen, EndsWith(changed + "2 at the next start.\n"));
  EXPECT_LT(changes, kChanges) << "the file had stopped changing";
  EXPECT_EQ(Stored("WorkDone"), "0");
  // Ten moments of two seconds.
  EXPECT_EQ(world.slept_ms, 20'000);

  // A file rewritten in place to its size while the program waits for it to hold still, in two writes: the
  // first leaves a part of a line, and the second comes while the program waits again.
  for (const char* name : {"out.txt", "results.txt"}) std::filesystem::remove(name);
  Begin(kHeader + "3 353\n3 400\n");
  world.in_squaring = [&](std::uint32_t bit) {
    if (bit == 5) append_blank_line();
  };
  world.in_sleep = [&] {
    const auto rewrite = [](const std::string& text) {
      const auto written = std::filesystem::last_write_time("in.txt");
      std::ofstream("in.txt", std::ios::in | std::ios::out | std::ios::binary) << text;
      std::filesystem::last_write_time("in.txt", written + std::chrono::seconds(1));
    };
    // The blank line added at bit 5 makes the file a byte longer than Begin wrote it. Both texts
    // end in such a line and 3 4;; is as long as 3 400, so the size stays the same. A program that
    // read the file after the first write alone would report 3 4;; as a line that cannot be
    // tested.
    if (world.slept_ms == 100) rewrite(kHeader + "3 353\n3 4;;\n\n");
    if (world.slept_ms == 2100) rewrite(kHeader + "3 353\n3 408\n\n");
  };
  TestWorkFile();
  EXPECT_EQ(Tested(), "3*2^353+1 3*2^408+1 ");
  EXPECT_THAT(world.screen, Not(HasSubstr("cannot be tested")));

  // A stop is seen while the program waits for the file to hold still.
  Begin(kHeader + "3 353\n3 400\n");
  world.in_squaring = [&](std::uint32_t bit) {
    if (bit == 5) append_blank_line();
  };
  world.in_sleep = [] { gStopRequested = true; };
  TestWorkFile();
  EXPECT_THAT(Lines(world.screen), Contains(changed + "2."));
  // One sleep of 100 ms shows that the stop is seen before the two seconds are over.
  EXPECT_EQ(world.slept_ms, 100);
  EXPECT_EQ(Stored("PgenLine"), "2");
  EXPECT_EQ(Stored("WorkDone"), "0");
}

TEST_F(WorkFile, AFileEmptiedJustAfterItIsOpenedIsReadAgainOnceWhole) {
  // As an editor does that saves in place, just after the state that the opening took.
  Begin(kHeader + "3 353\n");
  int looks = 0;
  // The file is emptied after its second fstat. An empty file has no header, but as it changed
  // meanwhile, it must be read again and not refused for that.
  const AfterEachFstat empty([&](int descriptor) {
    if (NameOf(descriptor) == "in.txt" && ++looks == 2) Write("in.txt", "");
  });
  world.in_sleep = [&] {
    if (Read("in.txt").empty()) Write("in.txt", kHeader + "3 353\n");
  };
  TestWorkFile();
  EXPECT_THAT(world.screen, StartsWith("The input file in.txt changed while it was read, so it is read again "
                                       "from line 1.\n"));
  EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n");
}

TEST_F(WorkFile, AStateOfTheCandidateFileThatCannotBeToldCostsNoLineAndIsSaidSo) {
  // A failure once is a failure at one look, and the file is removed while it is read: its lines are all
  // there in the open file. Twice in a row, the file is read afresh after a moment, with its own words.
  int times_said = 0;
  for (const int in_a_row : {1, 2}) {
    for (std::int64_t n = 0;; ++n) {
      SCOPED_TRACE(Format("fstat %lld, %d in a row", static_cast<long long>(n), in_a_row));
      for (const char* name : {"out.txt", "results.txt"}) std::filesystem::remove(name);
      Begin(kHeader + "3 353\n3 400\n3 408\n");
      const bool removed = in_a_row == 1;
      world.in_squaring = [&](std::uint32_t bit) {
        if (removed && bit == 10 && gNumberText == "3*2^353+1") std::filesystem::remove("in.txt");
      };
      {
        FailingCall failure("fstat", n, EIO, in_a_row);
        TestWorkFile();
        if (!failure.stop()) break;
      }
      // Failures elsewhere stop the work with their own messages, and one at the opening refuses the file.
      if (world.screen.starts_with("Cannot test")) continue;
      EXPECT_THAT(world.screen, Not(HasSubstr("changed while it was read")));
      const bool said =
          world.screen.find("The input file in.txt could not be read, so it is read again from line ") !=
          std::string::npos;
      times_said += said;
      // One failed look must be made good without a word: neither a new reading nor a missing file
      // is reported, although the name is gone.
      if (removed) {
        EXPECT_FALSE(said);
        EXPECT_THAT(world.screen, Not(HasSubstr("in.txt: it cannot be opened")));
      } else if (said) {
        // The new reading goes on from the line in hand, so no number is tested twice and no prime
        // is written twice.
        EXPECT_EQ(Tested(), "3*2^353+1 3*2^400+1 3*2^408+1 ");
        EXPECT_EQ(Read("out.txt"), kHeader + "3 353\n3 408\n");
      }
    }
  }
  EXPECT_GT(times_said, 0);
}

}  // namespace
}  // namespace vok::test
