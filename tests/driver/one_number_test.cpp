/*
 * Hands one number to the worker, as text or as the name of a file, and checks what a caller gets:
 * the standard output, the exit code and the screen. An answer is a bare 1 or 0 on its line. A
 * refused argument, memory that runs out before the answer and a stop all leave the output empty,
 * and are told apart by the exit codes -1, 1 and 0. `Answer` does not restart, so the screen's
 * text carries over from call to call unless a test restarts in between.
 */
#include "driver/one_number.h"

#include <filesystem>
#include <optional>

#include "driver/control.h"
#include "driver/harness.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/run_settings.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "support/failing_allocation.h"

namespace vok::test {
namespace {

class OneNumber : public DriverTest {
 protected:
  /// What the standard output gets.
  std::string Answer(const std::string& argument) {
    gCommandLineNumber = argument;
    internal::CaptureStdout();
    RunWorker();
    return internal::GetCapturedStdout();
  }

  std::string AnswerToFile(const std::string& text) {
    Write("number.txt", text);
    return Answer("number.txt");
  }
};

TEST_F(OneNumber, ShortNumbersAreAnsweredWithoutAWord) {
  const std::pair<const char*, const char*> kCases[] = {
      {"0", "0\n"},
      {"1", "0\n"},
      {"2", "1\n"},
      {"3", "1\n"},
      {"6", "0\n"},
      {" 97 ", "1\n"},
      {"999999999999989", "1\n"},
      {"999999999999991", "0\n"},
      {"00000000000000000001", "0\n"},
  };
  for (const auto& [argument, answer] : kCases) {
    EXPECT_EQ(Answer(argument), answer) << argument;
    EXPECT_EQ(world.exit_code, 0) << argument;
  }
  EXPECT_EQ(world.screen, "");
  // The short way out leaves the priority of the process untouched.
  EXPECT_FALSE(world.priority);
}

TEST_F(OneNumber, LongTextsGetTheFullTestAndAResultLine) {
  for (const mpz_class& number : {kbnc(1, 10, 15, 37), kbnc(1, 2, 607, -1), kbnc(7, 10, 400, 1)}) {
    const std::string digits = number.get_str();
    const std::string answer = PassesFermat(number) ? "1\n" : "0\n";
    EXPECT_EQ(Answer(digits), answer) << digits;
    // White space and line ends around the digits do not count, so the file must give the same
    // answer as the bare argument.
    EXPECT_EQ(AnswerToFile("\n " + digits + "\r\n"), answer) << digits;
    EXPECT_EQ(Results().back(), ResultLine(digits.substr(0, 16) + "...", number));
  }
  EXPECT_EQ(Answer("0000000000000003"), "1\n");
  // The same 15 digits are answered without a word as an argument, but with the newline the file
  // holds 16 characters, which is enough for the full test and its result line.
  EXPECT_EQ(AnswerToFile("999999999999989\n"), "1\n");
  EXPECT_EQ(Results().back(), "999999999999989... is a probable prime.");
}

TEST_F(OneNumber, AnythingButOneNumberGetsAMessageAndNoAnswer) {
  Write("wrapped.txt", "1234567890\n1234567891\n");
  Write("empty.txt", "");
  // This file has 10,000,000 bytes and is refused; the one at the end of the test is a byte
  // shorter and is answered, although both hold only 97 and spaces.
  Write("long.txt", "97" + std::string(9'999'998, ' '));
  std::filesystem::create_directory("folder");
  for (const std::string argument :
       {"97x", "2^127-1", "9 7", "", "missing.txt", "wrapped.txt", "empty.txt", "long.txt", "folder"}) {
    Restart();
    EXPECT_EQ(Answer(argument), "") << argument;
    EXPECT_EQ(world.exit_code, -1) << argument;
    EXPECT_THAT(Lines(world.screen), ElementsAre(StartsWith("Cannot test " + argument)));
  }
  EXPECT_EQ(AnswerToFile("97" + std::string(9'999'997, ' ')), "1\n");
}

TEST_F(OneNumber, ExhaustedMemoryGivesAMessageAndNoAnswer) {
  Write("number.txt", std::string(1'000'000, '7'));
  const FailingAllocation failure(0, /*min_bytes=*/100'000);
  EXPECT_EQ(Answer("number.txt"), "");
  EXPECT_EQ(world.screen, "Cannot test the number: out of memory (error 1005).\n");
  // Memory that runs out gives 1, where an argument that is no number gives -1.
  EXPECT_EQ(world.exit_code, 1);
}

TEST_F(OneNumber, MemoryThatRunsOutAfterTheVerdictStillLetsTheAnswerOut) {
  const std::string prime = kbnc(1, 2, 607, -1).get_str();
  // Each allocation from the last squaring on fails in turn.
  for (std::int64_t n = 0;; ++n) {
    Restart();
    // The screen and the titles of the harness must not be what fails.
    world.screen.reserve(4096);
    world.titles.reserve(8);
    std::optional<FailingAllocation> failure;
    // The failure is armed only in the last squaring, so the allocations before it do not count
    // towards `n`.
    world.in_squaring = [&](std::uint32_t bit) {
      if (bit + 1 == gTestBits) failure.emplace(n);
    };
    gCommandLineNumber = prime;
    internal::CaptureStdout();
    RunWorker();
    // Stopped before the captured output is fetched, because that allocates too and must not meet
    // a failure still pending.
    const bool reached = failure->stop();
    const std::string answer = internal::GetCapturedStdout();
    // A failure that was never reached means that `n` has passed the last allocation, so each one
    // has had its turn and the loop can end.
    if (!reached) break;
    if (answer.empty()) {
      EXPECT_THAT(world.screen, EndsWith("Cannot test the number: out of memory (error 1005).\n")) << n;
    } else {
      EXPECT_EQ(answer, "1\n") << "allocation " << n;
    }
  }
}

TEST_F(OneNumber, AStoppedTestPrintsNothingAndResumes) {
  const std::string prime = kbnc(1, 2, 607, -1).get_str();
  world.in_squaring = [](std::uint32_t bit) { gStopRequested = bit >= 100; };
  EXPECT_EQ(Answer(prime), "");
  // A stop counts as success, so only the empty output tells the caller that there is no verdict
  // yet.
  EXPECT_EQ(world.exit_code, 0);
  Restart();
  EXPECT_EQ(Answer(prime), "1\n");
  EXPECT_THAT(world.screen, StartsWith("Resuming"));
}

// Its saves, and the exit that writes the window's place, go past the file: it holds its digits afterwards.
TEST_F(OneNumber, ANumberFileAtTheNameOfItsSaveOrOfTheProgramsFilesIsKept) {
  const Number number{3, 2, 2208, 1};
  const std::string digits = number.value().get_str() + '\n', save = number.save_name();
  // Without a `refusal` the number must be tested to its end; with one, the driver must turn the
  // argument down in these words.
  const struct {
    std::string file, argument;
    std::string refusal = {};
  } kCases[] = {
      {save, save},
      {save, "./" + save},
      {'y' + save.substr(1), 'y' + save.substr(1)},
      {number.spare_name(), number.spare_name()},
      {save, "link"},
      {"vok.ini.tmp", "vok.ini.tmp"},
      {"vok.ini", "vok.ini", "it is the settings file vok.ini"},
      {"results.txt", "./results.txt", "it is the results file results.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry);
    Start("");
    // Written after `Start`, which writes vok.ini itself and would replace the digits in the case
    // where they stand in that file.
    Write(c.file, digits);
    // The argument's own text does not look like a save's name here; only the file that the link
    // leads to has one.
    if (c.argument == "link") std::filesystem::create_symlink(c.file, c.argument);
    Restart();
    // Stopped, and resumed from its save; then the exit's settings write.
    world.in_squaring = [](std::uint32_t bit) { gStopRequested = bit == 1000; };
    EXPECT_EQ(Answer(c.argument), "");
    if (c.refusal.empty()) {
      Restart();
      EXPECT_EQ(Answer(c.argument), "1\n");
      EXPECT_THAT(world.screen,
                  StartsWith("Resuming probable prime test of " + digits.substr(0, 16) + "..."));
      EXPECT_FALSE(gFailureReported);
    } else {
      EXPECT_THAT(world.screen, EndsWith("Cannot test " + c.argument + ": " + c.refusal + ".\n"));
      EXPECT_EQ(world.exit_code, -1);
    }
    SettingSetInt(gSettingsFileName, "Left", 10);
    EXPECT_EQ(Read(c.file), digits);
    // The digits' file may itself bear a save's name and be listed, but no other save may be left
    // behind.
    EXPECT_THAT(SaveFiles(), IsSubsetOf({c.file}));
  }
}

}  // namespace
}  // namespace vok::test
