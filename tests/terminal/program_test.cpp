// The Linux program from end to end.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <stop_token>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/work_folder.h"
#include "terminal/process.h"

namespace vok::test {
namespace {

using namespace ::testing;

const std::string kHeader = "1000:P:1:2\n";
/// Takes longer than any test waits.
const std::string kLongWork = kHeader + "3 70000\n3 70001\n3 70002\n3 70003\n3 70004\n3 70005\n";

class Program : public Test {
 protected:
  Program() { WriteSettled("vok.ini", kCommonSettings); }

  /// By default the worker would get next to no time on a busy machine.
  static void SetWork(const std::string& input, const std::string& settings = "") {
    Write("in.txt", input);
    WriteSettled("vok.ini", settings + "Priority=9\n" + kWorkSettings + kCommonSettings);
  }

  WorkFolder folder_;
};

TEST_F(Program, TheStandardOutputCarriesOnlyTheAnswerAndTheExitCodeTheOutcome) {
  std::filesystem::create_directories("one/two");
  WriteSettled("one/two/vok.ini", kCommonSettings);
  Write("one/two/number.txt", kbnc(1, 2, 521, -1).get_str() + "\r\n");
  const struct {
    std::vector<std::string> arguments;
    const char *output, *screen;
    int exit_code;
  } kCases[] = {
      {{"97"}, "1\n", "", 0},
      {{"10000000000000001"}, "0\n", "1000000000000000... is not prime.  RES64: ", 0},
      {{"-Wone", "-W", "two", "number.txt"}, "1\n", "is a probable prime.  Time: ", 0},
      {{"97x"}, "", "Cannot test 97x", 255},
      {{"-W", "missing"}, "", "Cannot enter the folder \"missing\"", 1},
      {{"-x"}, "", "Usage: vok", 1},
      {{"-A3"},
       "",
       "vok0003.ini name:\n\n  PgenInputFile=candidates.txt\n  PgenOutputFile=primes.txt\n  WorkDone=0\n",
       0},
  };
  for (const auto& c : kCases) {
    Process vok(c.arguments);
    EXPECT_EQ(vok.Wait(), c.exit_code) << c.arguments[0];
    EXPECT_EQ(vok.output(), c.output) << c.arguments[0];
    EXPECT_THAT(vok.screen(), HasSubstr(c.screen));
  }
  EXPECT_EQ(Process({"97"}, [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); }).Wait(), 1);
}

TEST_F(Program, AnythingNotReadTestedOrWrittenGivesExitCodeOne) {
  const struct {
    const char *lines, *settings;
    int exit_code;
  } kCases[] = {
      {"3 408\r\n", "", 0},
      {"3 x\n3 408\n", "", 1},
      {"3 408\n", "PgenInputFile=missing.txt\n", 1},
      {"3 408\n", "PgenOutputFile=missing/out.txt\n", 1},
      {"3 408\n", "results.txt=/dev/full\n", 1},
  };
  for (const auto& c : kCases) {
    SetWork(kHeader + c.lines, c.settings);
    Process vok;
    EXPECT_EQ(vok.Wait(), c.exit_code) << vok.screen();
    EXPECT_EQ(vok.output(), "");
  }
}

TEST_F(Program, ALinkToTheResultsFileThatIsNotThereYetIsRefusedAsTheOutputFile) {
  SetWork(kHeader + "3 408\n", "PgenOutputFile=link.txt\n");
  std::filesystem::create_symlink("results.txt", "link.txt");
  Process vok;
  EXPECT_EQ(vok.Wait(), 1);
  EXPECT_THAT(vok.screen(),
              HasSubstr("Cannot test the input file in.txt: its output file link.txt is the results "
                        "file results.txt.\n"));
  EXPECT_FALSE(std::filesystem::exists("results.txt"));
}

// A folder on a disk or a share that is not mounted yet, named or reached through a link.
TEST_F(Program, AnInputFileInAFolderThatIsNotThereYetIsTriedAgainAtTheNextStart) {
  for (const bool linked : {false, true}) {
    std::filesystem::remove_all("later");
    std::filesystem::remove("results.txt");
    SetWork(kHeader + "3 408\n", linked ? "" : "PgenInputFile=later/in.txt\n");
    std::filesystem::rename("in.txt", "work.txt");
    if (linked) std::filesystem::create_symlink("later/in.txt", "in.txt");
    const std::string name = linked ? "in.txt" : "later/in.txt";
    {
      Process vok;
      EXPECT_EQ(vok.Wait(), 1);
      EXPECT_THAT(vok.screen(), HasSubstr("Cannot test the input file " + name + ": it cannot be opened.\n"));
    }
    EXPECT_THAT(Read("vok.ini"), HasSubstr("WorkDone=0")) << name;
    std::filesystem::create_directory("later");
    std::filesystem::rename("work.txt", "later/in.txt");
    {
      Process vok;
      EXPECT_EQ(vok.Wait(), 0) << vok.screen();
    }
    EXPECT_THAT(Read("results.txt"), HasSubstr("3*2^408+1 is ")) << name;
    EXPECT_THAT(Read("vok.ini"), HasSubstr("WorkDone=1")) << name;
    std::filesystem::remove("in.txt");
  }
}

TEST_F(Program, MemoryThatRunsOutAnywhereEndsItWithAMessageAndExitCodeOne) {
  int times_out_of_memory = 0;
  for (int n = 0;; ++n) {
    const std::string variable = "VOK_FAILING_ALLOCATION=" + std::to_string(n);
    Process vok(
        {"97"}, [&] { putenv(const_cast<char*>(variable.c_str())); }, VOK_FAILING_START_PROGRAM);
    const int exit_code = vok.Wait();
    if (vok.screen().ends_with("The allocation was not reached.\n")) break;
    if (exit_code == 0) {
      EXPECT_EQ(vok.output(), "1\n") << "allocation " << n;
    } else {
      ++times_out_of_memory;
      EXPECT_EQ(exit_code, 1) << "allocation " << n;
      // Before the test, or in it.
      EXPECT_THAT(vok.screen(),
                  AnyOf(Eq(std::string("VOK stops: out of memory (error 1005).\n")),
                        Eq(std::string("Cannot test the number: out of memory (error 1005).\n"))))
          << "allocation " << n;
    }
  }
  EXPECT_GT(times_out_of_memory, 0);
}

TEST_F(Program, EachStopSignalSavesAndTheNextRunResumes) {
  SetWork(kLongWork);
  std::string first_word = "Starting";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Process vok;
    ASSERT_TRUE(vok.WaitForScreen("Using"));
    EXPECT_EQ(vok.End(signal), 0) << signal;
    EXPECT_THAT(vok.screen(),
                AllOf(StartsWith(std::exchange(first_word, "Resuming")), HasSubstr("Execution halted.")));
    EXPECT_THAT(SaveFiles(), SizeIs(1)) << signal;
  }
}

TEST_F(Program, UnderNohupAHangUpIsIgnored) {
  SetWork(kHeader + "3 3912\n3 3913\n3 3914\n", "DiskWriteTime=-1\n");
  Process vok({}, [] { std::signal(SIGHUP, SIG_IGN); });
  ASSERT_TRUE(vok.WaitForScreen("Using"));
  EXPECT_EQ(vok.End(SIGHUP), 0);
  EXPECT_THAT(Results(), SizeIs(3));
}

using LongProgram = Program;

TEST_F(LongProgram, KilledAgainAndAgainItEndsWithTheSameVerdictsAndPrimes) {
  // Primes and saves are so frequent here that the kills fall on every kind of write.
  std::string input = kHeader, primes = kHeader;
  std::set<std::string> results;
  for (int k = 3, composites = 0; results.size() < 60; k += 2) {
    const mpz_class number = kbnc(k, 2, 400, 1);
    const bool is_prime = PassesFermat(number);
    if (!is_prime && ++composites % 128 != 0) continue;
    input += Format("%d 400\n", k);
    if (is_prime) primes += Format("%d 400\n", k);
    results.insert(ResultLine(Format("%d*2^400+1", k), number));
  }
  SetWork(input, "DiskWriteTime=-1\n");

  std::mt19937 random(1);
  int kills = 0;
  for (;; ++kills) {
    Process vok;
    vok.WaitForScreen("Using");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (2000 + 50 * kills)));
    const int exit_code = vok.End(SIGKILL);
    ASSERT_THAT(vok.screen(), Not(HasSubstr("Error")));
    if (exit_code == 0) break;
    ASSERT_EQ(exit_code, -SIGKILL) << vok.screen();
  }
  EXPECT_GT(kills, 0);
  EXPECT_EQ(Read("out.txt"), primes);
  const std::vector<std::string> lines = Results();  // a kill may repeat one
  EXPECT_EQ(std::set(lines.begin(), lines.end()), results);
  EXPECT_THAT(SaveFiles(), IsEmpty());
}

/// What a second process on a settings file says.
std::string InUse(const std::string& settings = "vok.ini",
                  const std::string& folder = std::filesystem::current_path().string()) {
  return "The folder \"" + folder + "\" is in use: VOK is already running there on " + settings +
         ", and holds its lock on vok.lock.\n";
}

std::string CannotLock(const std::string& why) {
  return "Cannot lock the folder \"" + std::filesystem::current_path().string() + "\": " + why + '\n';
}

TEST_F(Program, OneProcessRunsForEachFolderAndInstanceWhateverTheFoldersName) {
  SetWork(kLongWork);
  std::filesystem::create_directory("other");
  std::filesystem::create_directory_symlink(std::filesystem::current_path(), "other/link");
  Process first;
  ASSERT_TRUE(first.WaitForScreen("Using"));

  const std::string here = std::filesystem::current_path().string();
  for (const std::string& name :
       std::vector<std::string>{"other/..", "./", here, here + "/other/link/.", "other/link"}) {
    Process second({"-W", name});
    EXPECT_EQ(second.Wait(), 1) << name;
    EXPECT_EQ(second.screen(), InUse()) << name;
  }
  EXPECT_EQ(Process({"-A0"}).Wait(), 0);
  EXPECT_EQ(Process({"-Wother"}).Wait(), 0);

  first.End(SIGKILL);
  EXPECT_EQ(Process({"97"}).Wait(), 0);
}

// The settings file that a process works is reached by other names than its instance's: a WorkingDir
// that leads to another folder, a prime.ini that names another instance's file, a link. Whichever route
// the second process takes, it meets the first one's lock.
TEST_F(Program, EveryRouteToOneSettingsFileMeetsItsLock) {
  std::filesystem::create_directories("A");
  std::filesystem::create_directories("C");
  const std::string here = std::filesystem::current_path().string();
  WriteSettled("A/vok.ini", "WorkingDir=" + here + "/C\n" + kCommonSettings);
  Write("C/in.txt", kLongWork);
  WriteSettled("C/vok.ini", "Priority=9\n" + kWorkSettings + kCommonSettings);
  SetWork(kLongWork);
  WriteSettled("vok0001.ini", "prime.ini=vok.ini\n" + kCommonSettings);
  std::filesystem::create_symlink("vok.ini", "vok0002.ini");
  const struct {
    std::vector<std::string> first, second;
    std::string folder;
  } kRoutes[] = {
      {{"-W", "C"}, {"-W", "A"}, here + "/C"},
      {{"-W", "A"}, {"-W", "C"}, here + "/C"},
      {{}, {"-A1"}, here},
      {{"-A1"}, {}, here},
      {{}, {"-A2"}, here},
  };
  for (const auto& route : kRoutes) {
    SCOPED_TRACE(route.second.empty() ? "no switch" : route.second.back());
    Process first(route.first);
    ASSERT_TRUE(first.WaitForScreen("Using"));
    Process second(route.second);
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(second.screen(), InUse("vok.ini", route.folder));
    first.End(SIGKILL);
  }
  // A settings file of its own runs beside the others.
  Process plain;
  ASSERT_TRUE(plain.WaitForScreen("Using"));
  Write("vok0003.ini", Read("vok.ini"));
  EXPECT_EQ(Process({"-A3", "97"}).Wait(), 0);
}

// The settings file lies in another folder than the current one, and a name may lead there through a linked
// folder and `..`: X/L is a link to W/sub, so that X/L/.. is W, and a relative link inside W/sub leads to
// W too. Whichever route each of two processes takes, they meet in the lock file of W, and none is made
// where the names pass.
TEST_F(Program, EveryRouteThroughOtherFoldersMeetsTheLockOfTheFolderThatTheSystemOpens) {
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::create_directories("W/sub");
  for (const char* folder : {"X", "Y"}) {
    std::filesystem::create_directory(folder);
    Write(std::string(folder) + "/in.txt", kLongWork);
  }
  Write("W/in.txt", kLongWork);
  WriteSettled("W/vok.ini", "Priority=9\n" + kWorkSettings + kCommonSettings);
  std::filesystem::create_directory_symlink(here + "/W/sub", "X/L");
  std::filesystem::create_symlink("L/../vok.ini", "X/vok0001.ini");
  std::filesystem::create_symlink("../vok.ini", "W/sub/vok.ini");
  std::filesystem::create_symlink("L/vok.ini", "X/vok0002.ini");
  WriteSettled("X/vok0003.ini", "prime.ini=L/../vok.ini\n" + kCommonSettings);
  WriteSettled("Y/vok.ini", "prime.ini=../W/vok.ini\n" + kCommonSettings);
  const std::vector<std::string> in_w = {"-W", "W"};
  const struct {
    std::vector<std::string> first, second;
  } kRoutes[] = {
      {in_w, {"-W", "X", "-A1"}}, {{"-W", "X", "-A1"}, in_w}, {in_w, {"-W", "X", "-A2"}},
      {in_w, {"-W", "X", "-A3"}}, {{"-W", "X", "-A3"}, in_w}, {in_w, {"-W", "Y"}},
      {{"-W", "Y"}, in_w},
  };
  for (const auto& route : kRoutes) {
    const auto& other = route.first == in_w ? route.second : route.first;
    SCOPED_TRACE(Format("%s %s, %s", other[1].c_str(), other.back().c_str(),
                        route.first == in_w ? "W first" : "W second"));
    Process first(route.first);
    ASSERT_TRUE(first.WaitForScreen("Using")) << first.screen();
    Process second(route.second);
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(second.screen(), InUse("vok.ini", here + "/W"));
    first.End(SIGKILL);
  }
  EXPECT_FALSE(std::filesystem::exists("X/vok.lock"));
  EXPECT_FALSE(std::filesystem::exists("Y/vok.lock"));
}

// The settings file is the one that its name led to when the work began. X/vok.ini leads to W's; moved to
// W2's while the work goes on, or removed, the link leads no write to W2 and gets no file at its name: the
// work stops, and W's file, whose lock the process holds, keeps the place of the last line done.
TEST_F(Program, ALinkAtTheSettingsFileChangedOrRemovedWhileItWorksMovesNoWrite) {
  for (const char* folder : {"W", "W2", "X"}) std::filesystem::create_directory(folder);
  // Each of the first two takes a second or so, time enough to move the link while it is tested.
  Write("X/in.txt", kHeader + "3 60000\n3 60001\n" + kLongWork.substr(kHeader.size()));
  WriteSettled("W/vok.ini", "Priority=9\n" + kWorkSettings + kCommonSettings);
  const std::string other = "Priority=9\n" + kWorkSettings + "PgenLine=1\n" + kCommonSettings;
  WriteSettled("W2/vok.ini", other);
  const struct {
    const char* in_flight;
    std::function<void()> change;
  } kChanges[] = {
      // As `ln -sfn` does, in one step.
      {"of 3*2^60001+1",
       [] {
         std::filesystem::create_symlink("../W2/vok.ini", "X/new");
         std::filesystem::rename("X/new", "X/vok.ini");
       }},
      {"of 3*2^70000+1", [] { std::filesystem::remove("X/vok.ini"); }},
  };
  for (const auto& [in_flight, change] : kChanges) {
    SCOPED_TRACE(in_flight);
    std::filesystem::remove("X/vok.ini");
    std::filesystem::create_symlink("../W/vok.ini", "X/vok.ini");
    Process vok({"-W", "X"});
    ASSERT_TRUE(vok.WaitForScreen(in_flight)) << vok.screen();
    change();
    EXPECT_EQ(vok.Wait(), 1);
    EXPECT_THAT(vok.screen(), HasSubstr("The settings file vok.ini leads to "));
  }

  EXPECT_EQ(Read("W2/vok.ini"), other);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("X/vok.ini")));
  EXPECT_THAT(Read("W/vok.ini"), HasSubstr("PgenLine=3\n"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("W2"), {}), 1) << "nothing but vok.ini in W2";
}

/// The candidates of the tests in which the settings file's name comes to lead elsewhere during the second
/// line: it takes long enough for the change to land while it is tested. Of the three, only 3*2^44685+1 is a
/// prime, as the published tables of primes 3*2^n+1 have it.
const std::string kPrimeSecond = kHeader + "3 60000\n3 44685\n3 60001\n";
const std::string kPrimeOfTheSecond = kHeader + "3 44685\n";

/// The lines of the screen joined back into the text that they were broken from, as the guide says: a line
/// that ends with a folder separator or holds all 127 characters was broken inside a name, and any other at
/// a space. A whole message, with the space or the line's end around it, is then found in it whatever its
/// breaks.
std::string Joined(const std::string& screen) {
  std::string joined;
  for (const std::string& line : Lines(screen)) {
    joined += line + (line.ends_with('/') || line.size() == 127 ? "" : " ");
  }
  return joined;
}

/// The screen's lines that are longer than the window keeps.
std::vector<std::string> OverlongLines(const std::string& screen) {
  std::vector<std::string> overlong;
  for (const std::string& line : Lines(screen)) {
    if (line.size() > 127) overlong.push_back(line);
  }
  return overlong;
}

// Messages that name files in a folder of 120 characters: one of the settings file, which goes to the screen
// alone, and one of a line that cannot be tested, which the results file gets too. The screen shows each in
// lines that the window keeps, which join back into the message; the results file keeps it on one line.
TEST_F(Program, EveryMessageReachesTheScreenInLinesThatTheWindowKeeps) {
  const std::string folder = std::filesystem::current_path().string() + "/" + std::string(120, 'f');
  std::filesystem::create_directory(folder);
  Write(folder + "/in.txt", kHeader + "3 x\n3 408\n");
  const struct {
    const char* what;
    std::string settings, told;
    bool recorded;
  } kCases[] = {
      {"a settings file too long", "prime.ini=" + folder + "/real.ini\n",
       "Error reading INI file: " + folder +
           "/real.ini, which is longer than the 185355 bytes that all settings "
           "fill\n",
       false},
      {"a line that cannot be tested", "PgenInputFile=" + folder + "/in.txt\n",
       "Line 1 of " + folder +
           "/in.txt (3 x) cannot be tested: it is not two whole numbers k and n within range.\n",
       true},
  };
  Write(folder + "/real.ini", std::string(200'000, '#'));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("results.txt");
    WriteSettled("vok.ini", c.settings + "PgenOutputFile=out.txt\nWorkDone=0\n" + kCommonSettings);
    Process vok;
    EXPECT_EQ(vok.Wait(), 1);
    EXPECT_THAT(OverlongLines(vok.screen()), IsEmpty());
    EXPECT_THAT(Joined(vok.screen()), StartsWith(c.told.substr(0, c.told.size() - 1) + " "));
    EXPECT_EQ(Read("results.txt").find("\n" + c.told) != std::string::npos, c.recorded)
        << Read("results.txt");
  }
}

/// What the program says when the settings file's name has come to lead from `works` to `now`.
std::string LeadsElsewhere(const std::string& works, const std::string& now) {
  const std::string here = std::filesystem::current_path().string();
  return "The settings file vok.ini leads to " + here + "/" + now + " now, not to " + here + "/" + works +
         ", which this run works: the work stops, and the next start takes " + here + "/" + now + ". ";
}

// While `vok -W X` works, its vok.ini comes to lead to another file, by the user's own tools: the work
// stops at the end of the line in flight, which it records nowhere, and the file that it works keeps the
// place of that line; nothing is written to the file that the name leads to now. A link made into a plain
// file by `sed -i` holds the place too, so the same command then goes on from that line to the end.
TEST_F(Program, ASettingsNameThatComesToLeadElsewhereStopsTheWork) {
  const struct {
    const char* what;
    bool linked;
    const char* change;
    std::string works, now;
  } kCases[] = {
      {"sed -i on a linked vok.ini", true, "sed -i '$a UserKey=1' X/vok.ini", "W/vok.ini", "X/vok.ini"},
      {"a plain vok.ini replaced by a link", false, "ln -s ../W2/vok.ini X/new && mv -T X/new X/vok.ini",
       "X/vok.ini", "W2/vok.ini"},
      {"the linked folder moved and made anew", true, "mv W W3 && mkdir W && cp W3/vok.ini W/", "W3/vok.ini",
       "W/vok.ini"},
      {"a link to another file of the same folder put at vok.ini", false,
       "ln -s other.ini X/new && mv -T X/new X/vok.ini", "X/vok.ini", "X/other.ini"},
  };
  const std::string settings = "Priority=9\n" + kWorkSettings + kCommonSettings;
  const std::string other = "PgenInputFile=other.txt\nMarker=W2\n" + kCommonSettings;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"W", "W2", "W3", "X"}) std::filesystem::remove_all(folder);
    for (const char* folder : {"W", "W2", "X"}) std::filesystem::create_directory(folder);
    Write("X/in.txt", kPrimeSecond);
    WriteSettled("W2/vok.ini", other);
    WriteSettled("X/other.ini", other);
    WriteSettled(c.linked ? "W/vok.ini" : "X/vok.ini", settings);
    if (c.linked) std::filesystem::create_symlink("../W/vok.ini", "X/vok.ini");
    Process vok({"-W", "X"});
    ASSERT_TRUE(vok.WaitForScreen("of 3*2^44685+1")) << vok.screen();
    ASSERT_EQ(std::system(c.change), 0);
    const std::string left = Read(c.now);
    EXPECT_EQ(vok.Wait(), 1);
    EXPECT_EQ(vok.screen().find("Error"), std::string::npos) << vok.screen();
    EXPECT_THAT(Joined(vok.screen()), HasSubstr(LeadsElsewhere(c.works, c.now)));
    EXPECT_THAT(OverlongLines(vok.screen()), IsEmpty());
    EXPECT_EQ(Read("X/out.txt"), kHeader);
    EXPECT_EQ(Read(c.now), left);
    EXPECT_EQ(Read("W2/vok.ini"), other);
    // A plain file replaced by the user keeps nothing; a linked one keeps the place.
    if (c.linked) {
      EXPECT_THAT(Read(c.works), HasSubstr("PgenLine=2\n"));
    } else {
      EXPECT_TRUE(std::filesystem::is_symlink("X/vok.ini"));
    }
  }
  // The last case's W/vok.ini, a copy of the settings, is no longer the one that X/vok.ini leads to.
  std::filesystem::remove("X/vok.ini");
  std::filesystem::remove_all("W");
  std::filesystem::create_directory("W");
  WriteSettled("W/vok.ini", settings);
  std::filesystem::create_symlink("../W/vok.ini", "X/vok.ini");
  std::filesystem::remove("X/out.txt");
  Process vok({"-W", "X"});
  ASSERT_TRUE(vok.WaitForScreen("of 3*2^44685+1")) << vok.screen();
  ASSERT_EQ(std::system("sed -i '$a UserKey=1' X/vok.ini"), 0);
  EXPECT_EQ(vok.Wait(), 1);
  Process again({"-W", "X"});
  EXPECT_EQ(again.Wait(), 0) << again.screen();
  EXPECT_EQ(Read("X/out.txt"), kPrimeOfTheSecond);
  EXPECT_THAT(Read("X/vok.ini"), AllOf(HasSubstr("UserKey=1\n"), HasSubstr("WorkDone=1\n")));
}

// The settings file lies in a folder of the work folder, by prime.ini. Renamed while the work goes on, the
// work folder takes the settings file with it, and the work goes on there to the end.
TEST_F(Program, AWorkFolderRenamedUnderARouteToItsSettingsFileIsWorkedToTheEnd) {
  std::filesystem::create_directories("P/sub");
  Write("P/in.txt", kPrimeSecond);
  WriteSettled("P/vok.ini", "prime.ini=sub/real.ini\n" + kCommonSettings);
  WriteSettled("P/sub/real.ini", "Priority=9\n" + kWorkSettings + kCommonSettings);
  Process vok({"-W", "P"});
  ASSERT_TRUE(vok.WaitForScreen("of 3*2^60000+1")) << vok.screen();
  std::filesystem::rename("P", "P2");
  EXPECT_EQ(vok.Wait(), 0) << vok.screen();
  EXPECT_EQ(Read("P2/out.txt"), kPrimeOfTheSecond);
  EXPECT_THAT(Read("P2/sub/real.ini"), AllOf(HasSubstr("PgenLine=4\n"), HasSubstr("WorkDone=1\n")));
  EXPECT_FALSE(std::filesystem::exists("P"));
}

constexpr uid_t kNobody = 65534;

/// Where the tests run as root, gives the program the rights of a user who owns nothing here.
void BecomeNobody() {
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
    _exit(126);
}

/// Copies the program into the current folder, which that user may then enter, and run it from there.
void CopyProgramHereForNobody() {
  std::filesystem::copy_file(VOK_PROGRAM, "vok");
  const auto perms = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                     std::filesystem::perms::others_exec;
  std::filesystem::permissions(".", perms);
}

/// Whether a child can be given the rights of a user who owns nothing here, as a test of a permission needs.
bool CanBecomeNobody() {
  if (geteuid() != 0) return true;
  const pid_t child = fork();
  if (child == 0) {
    BecomeNobody();
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The candidates of the tests of a stop for the settings name: the change lands while the fourth line is
/// tested, which takes long enough, once the first three have put 3*2^408+1 into the output file. Of the
/// five, 3*2^408+1 and 3*2^44685+1 are primes, as the published tables of primes 3*2^n+1 have them.
const std::string kStopAtTheFourth = kHeader + "3 400\n3 408\n3 410\n3 44685\n3 60000\n";
const std::string kPrimesOfTheFourth = kHeader + "3 408\n3 44685\n";
/// The work's settings, without its place.
const std::string kWorkWithoutPlace =
    "Priority=9\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n" + kCommonSettings;
const std::string kPlaceOfTheFourth = "PgenLine=4\nWorkDone=0\n";

/// What the user does, following one alternative of the advice, before the next start, and the output file
/// after that start. No remedy: the start as the message says it goes.
struct Alternative {
  std::string remedy;
  std::string primes;
  int exit_code = 0;
  std::string says = {};  ///< a part of what that start prints, where it does more than test
  /// That start keeps its place in the other work's file, in O, and ends it there, as the stop says it
  /// would: that work's own start then finds nothing to do.
  bool ends_the_other = false;
};

/// The shell's way of following "set PgenLine=4 and WorkDone=0 in F, so that it holds one PgenLine line and
/// one WorkDone line, whatever their letters".
std::string SetPlaceOfTheFourth(const std::string& file) {
  return "sed -i '/^pgenline=/Id; /^workdone=/Id' " + file + " && printf '" + kPlaceOfTheFourth + "' >> " +
         file;
}

/// The lines of the results file that give a verdict on the number k*2^n+1 of the line "k n".
int VerdictsOn(const std::string& results, const std::string& line) {
  std::istringstream numbers(line);
  unsigned k = 0, n = 0;
  numbers >> k >> n;
  const std::string number = Format("%u*2^%u+1 is ", k, n);
  int count = 0;
  for (const std::string& result : Lines(results)) count += result.starts_with(number) ? 1 : 0;
  return count;
}

/// Copies what the current folder holds, but for the program, into "saved", or puts that copy back.
void SaveState() {
  ASSERT_EQ(std::system("rm -rf saved && mkdir saved && cp -a $(ls -A | grep -vx 'saved\\|vok') saved/"), 0);
}
void RestoreState() {
  ASSERT_EQ(std::system("rm -rf $(ls -A | grep -vx 'saved\\|vok') && cp -a saved/. ."), 0);
}

// The settings file's name comes to lead elsewhere while `vok -W X` works on its fourth line, or where the
// program cannot look. The work stops, and what the program prints then is whole in lines that the window
// keeps: it names the files by the full names that the user finds them by, never by one that only the system
// knows; it gives the work's place by its lines; it says what the file that the next start takes holds, read
// as a start reads it and through the route that it names, and what the next start would do, which the next
// start then does; and it says what to do before it. Each alternative of that advice is followed as written,
// from a copy of the state at the stop, and then the next start goes on from the fourth line: each line is
// tested once and each prime recorded once, and another work whose file stood in the way, in O, is left
// whole for its own start. A folder made unsearchable, or a file made unreadable, keeps nobody but its owner
// out, so those cases run as a user who owns nothing here. One case of the table a test, so that each runs
// well within the time that a test may take.
class AStopForTheSettingsName : public Program, public WithParamInterface<size_t> {};
constexpr size_t kStopsForTheSettingsName = 26;

TEST_P(AStopForTheSettingsName, SaysInWholeLinesWhereThePlaceIsAndWhatTheNextStartTakes) {
  const std::string here = std::filesystem::current_path().string();
  const std::string settings = kWorkWithoutPlace + "WorkDone=0\n";
  const std::string a70(70, 'a'), b70(70, 'b');
  const std::string w = here + "/W/vok.ini", w2 = here + "/W2/vok.ini", x = here + "/X/vok.ini";
  // Another work, of its own input and output files, whose start is `vok -W O`.
  const std::string other_input = kHeader + "3 189\n3 190\n3 201\n3 202\n3 209\n";
  std::string other_primes = kHeader;
  for (const std::string& line : Lines(other_input.substr(kHeader.size()))) {
    if (PassesFermat(kbnc(3, 2, std::stoi(line.substr(2)), 1))) other_primes += line + '\n';
  }
  const std::string other_work = "Priority=9\nPgenInputFile=" + here +
                                 "/O/other.txt\nPgenOutputFile=" + here + "/O/out.txt\nWorkDone=0\n" +
                                 kCommonSettings;
  const std::string of_another = " holds the settings of another work, of the input file " + here +
                                 "/O/other.txt: a start by the same command would test " + here +
                                 "/O/other.txt from line 1 in place of this work.";
  // This work's settings in full, as the advice gives them.
  const std::string lines = "the lines PgenInputFile=" + here + "/X/in.txt, PgenOutputFile=" + here +
                            "/X/out.txt, PgenLine=4 and WorkDone=0";
  /// The other work, its file at `file` from here.
  const auto another_work_at = [&](const std::string& file) {
    std::filesystem::create_directory("O");
    Write("O/other.txt", other_input);
    WriteSettled("O/vok.ini", "prime.ini=../" + file + "\n" + kCommonSettings);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteSettled(file, other_work);
  };
  const auto linked = [](const std::string& folder) {
    return [folder] {
      std::filesystem::create_directory(folder);
      std::filesystem::create_symlink("../" + folder + "/vok.ini", "X/vok.ini");
    };
  };
  const auto linked_and_w2 = [&](const std::string& held) {
    return [&, held] {
      linked("W")();
      std::filesystem::create_directory("W2");
      WriteSettled("W2/vok.ini", held);
    };
  };
  const std::string to_w2 = "ln -s ../W2/vok.ini X/new && mv -T X/new X/vok.ini";
  const std::string lead_back = "ln -sfn ../W/vok.ini X/vok.ini";
  const std::string leads_to_w2 = "The settings file vok.ini leads to " + w2 + " now, not to " + w +
                                  ", which this run works: the work stops, and the next start takes ";
  const std::string kept = "The place of this work, PgenLine=4 and WorkDone=0, is kept in " + w + ".";
  const auto lead_back_or_set = [&](const std::string& file) {
    return "Before the next start, make vok.ini lead to " + w +
           " again, or set PgenLine=4 and WorkDone=0 in " + file +
           ", so that it holds one PgenLine line and one WorkDone line, whatever their letters.";
  };
  const std::string earlier =
      ": a start by the same command would test lines 1 to 3 again, and may record their primes twice.";
  const std::string twice = kHeader + "3 408\n3 408\n3 44685\n";
  const std::string fill = "printf 'PgenInputFile=" + here + "/X/in.txt\\nPgenOutputFile=" + here +
                           "/X/out.txt\\n" + kPlaceOfTheFourth + "' > ";
  const std::vector<Alternative> lead_back_or_set_w2 = {
      {"", twice}, {lead_back, kPrimesOfTheFourth}, {SetPlaceOfTheFourth("W2/vok.ini"), kPrimesOfTheFourth}};
  const struct {
    const char* what;
    std::string file;               ///< the settings file, which X/vok.ini leads to
    std::function<void()> set_up;   ///< what stands at X/vok.ini, and other files
    std::string change;             ///< made while the fourth line is tested
    std::vector<std::string> told;  ///< the messages, each whole, in this order
    std::string refused;            ///< what the start before the remedy says, if it is refused
    std::vector<Alternative> alternatives;
    bool as_nobody = false;
  } kCases[] = {
      {"a link moved to another folder's settings file with an earlier place",
       "W/vok.ini",
       linked_and_w2(settings),
       to_w2,
       {leads_to_w2 + w2 + ".", "Execution halted.", kept,
        w2 + " holds no PgenLine line and WorkDone=0, which a start takes as PgenLine=1" + earlier,
        lead_back_or_set(w2)},
       "",
       lead_back_or_set_w2},
      {"a link moved to another folder's settings file with a later place",
       "W/vok.ini",
       linked_and_w2(kWorkWithoutPlace + "PgenLine=5\nWorkDone=0\n"),
       to_w2,
       {kept,
        w2 + " holds PgenLine=5 and WorkDone=0: a start by the same command would leave line 4 untested.",
        lead_back_or_set(w2)},
       "",
       {{"", kHeader + "3 408\n"},
        {lead_back, kPrimesOfTheFourth},
        {SetPlaceOfTheFourth("W2/vok.ini"), kPrimesOfTheFourth}}},
      {"a settings file whose keys are in small letters",
       "W/vok.ini",
       linked_and_w2(kWorkWithoutPlace + "pgenline=1\nworkdone=0\n"),
       to_w2,
       {kept, w2 + " holds PgenLine=1 and WorkDone=0" + earlier, lead_back_or_set(w2)},
       "",
       lead_back_or_set_w2},
      {"a settings file of CR LF lines after a byte-order mark, with the input file in another spelling",
       "W/vok.ini",
       linked_and_w2(
           "\xEF\xBB\xBFPriority=9\r\nPgenInputFile=./in.txt\r\nPgenOutputFile=out.txt\r\nPgenLine=3\r\n"
           "WorkDone=0\r\nBootDelay=0\r\n"),
       to_w2,
       {kept,
        w2 + " holds PgenLine=3 and WorkDone=0: a start by the same command would test line 3 again, and may "
             "record its prime twice.",
        lead_back_or_set(w2)},
       "",
       {{"", kHeader + "3 408\n3 44685\n"},
        {lead_back, kPrimesOfTheFourth},
        {SetPlaceOfTheFourth("W2/vok.ini"), kPrimesOfTheFourth}}},
      {"a settings file that names another one by its route",
       "W/vok.ini",
       [&] {
         linked_and_w2("prime.ini=../W2/real2.ini\n" + kCommonSettings)();
         WriteSettled("W2/real2.ini", kWorkWithoutPlace + "PgenLine=1\nWorkDone=0\n");
       },
       to_w2,
       {leads_to_w2 + here + "/W2/real2.ini.", "Execution halted.", kept,
        w2 + " names the settings file " + here + "/W2/real2.ini, which holds PgenLine=1 and WorkDone=0" +
            earlier,
        lead_back_or_set(here + "/W2/real2.ini")},
       "",
       {{"", twice},
        {lead_back, kPrimesOfTheFourth},
        {SetPlaceOfTheFourth("W2/real2.ini"), kPrimesOfTheFourth}}},
      {"a settings file that names another work's by its route",
       "W/vok.ini",
       [&] {
         linked_and_w2("prime.ini=../O/other.ini\n" + kCommonSettings)();
         another_work_at("O/other.ini");
       },
       to_w2,
       {leads_to_w2 + here + "/O/other.ini.", "Execution halted.", kept,
        w2 + " names the settings file " + here + "/O/other.ini, which" + of_another,
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{lead_back, kPrimesOfTheFourth}}},
      {"another work's settings file",
       "W/vok.ini",
       [&] {
         linked_and_w2("")();
         another_work_at("W2/vok.ini");
       },
       to_w2,
       {kept, w2 + of_another, "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{lead_back, kPrimesOfTheFourth}}},
      {"an empty settings file",
       "W/vok.ini",
       linked_and_w2(""),
       to_w2,
       {kept, w2 + " names no input file: a start by the same command would test nothing.",
        "Before the next start, make vok.ini lead to " + w + " again, or write " + lines + " into " + w2 +
            " in place of what it holds."},
       "",
       {{"", kHeader + "3 408\n"},
        {lead_back, kPrimesOfTheFourth},
        {fill + "W2/vok.ini", kPrimesOfTheFourth}}},
      {"a link moved to another folder's own work, by the same relative names as this one's",
       "W/vok.ini",
       [&] {
         linked("W")();
         std::filesystem::create_directory("O");
         Write("O/in.txt", other_input);
         WriteSettled("O/vok.ini", settings);
       },
       "ln -s ../O/vok.ini X/new && mv -T X/new X/vok.ini",
       {kept,
        here + "/O/vok.ini holds the settings of another work, of the input file " + here +
            "/O/in.txt: a start by the same command would test lines 1 to 3 again, and may record their "
            "primes twice, keeping its place in " +
            here + "/O/vok.ini and setting WorkDone=1 there at the end.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{"", twice, 0, "", true}, {lead_back, kPrimesOfTheFourth}}},
      {"a link moved to another folder's own work, of an input file that is only there",
       "W/vok.ini",
       [&] {
         linked("W")();
         std::filesystem::create_directory("O");
         Write("O/other.txt", other_input);
         WriteSettled(
             "O/vok.ini",
             "Priority=9\nPgenInputFile=other.txt\nPgenOutputFile=out.txt\nWorkDone=0\n" + kCommonSettings);
       },
       "ln -s ../O/vok.ini X/new && mv -T X/new X/vok.ini",
       {kept,
        here + "/O/vok.ini holds the settings of another work, of the input file " + here +
            "/O/other.txt: a start by the same command would find no input file " + here +
            "/X/other.txt, and set WorkDone=1 in " + here + "/O/vok.ini.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{lead_back, kPrimesOfTheFourth}}},
      {"a copy of this work that names expressions",
       "W/vok.ini",
       linked_and_w2(kWorkWithoutPlace + "Work=1\nPgenLine=2\nWorkDone=0\n"),
       to_w2,
       {kept,
        w2 +
            " holds PgenLine=2 and WorkDone=0: a start by the same command would say that expression testing "
            "is not yet implemented, and set WorkDone=1 in " +
            w2 + ".",
        "Before the next start, make vok.ini lead to " + w + " again, or write " + lines + " into " + w2 +
            " in place of what it holds."},
       "",
       {{"", kHeader + "3 408\n", 1, "Expression testing not yet implemented."},
        {lead_back, kPrimesOfTheFourth},
        {fill + "W2/vok.ini", kPrimesOfTheFourth}}},
      {"a copy of this work with another output file",
       "W/vok.ini",
       linked_and_w2(
           "Priority=9\nPgenInputFile=in.txt\nPgenOutputFile=other_primes.txt\nPgenLine=4\nWorkDone=0\n" +
           kCommonSettings),
       to_w2,
       {kept,
        w2 +
            " holds PgenLine=4 and WorkDone=0: a start by the same command would go on from line 4, and "
            "write "
            "the primes to " +
            here + "/X/other_primes.txt, not to " + here + "/X/out.txt.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{lead_back, kPrimesOfTheFourth}}},
      {"a folder at the name",
       "W/vok.ini",
       linked("W"),
       "mkdir -p W2/vok.ini && " + to_w2,
       {kept,
        w2 + " is a folder: a start by the same command would take the default of every setting, WorkDone=1 "
             "among them, and test nothing.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{lead_back, kPrimesOfTheFourth}}},
      {"a named pipe at the name",
       "W/vok.ini",
       linked("W"),
       "mkdir -p W2 && mkfifo W2/vok.ini && " + to_w2,
       {kept,
        w2 + " is not a plain file: a start by the same command would take the default of every setting, "
             "WorkDone=1 among them, and test nothing.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{lead_back, kPrimesOfTheFourth}}},
      {"a copy of this work that this user may not read",
       "W/vok.ini",
       linked_and_w2(kWorkWithoutPlace + kPlaceOfTheFourth),
       "chmod 0 W2/vok.ini && " + to_w2,
       {kept,
        w2 + " cannot be read: a start by the same command would take the default of every setting, "
             "WorkDone=1 "
             "among them, and test nothing.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{"", kHeader + "3 408\n", 1, "Error reading INI file"}, {lead_back, kPrimesOfTheFourth}},
       true},
      {"a copy of this work longer than all settings fill",
       "W/vok.ini",
       linked_and_w2(kWorkWithoutPlace + kPlaceOfTheFourth + std::string(185'355, '\n')),
       to_w2,
       {kept,
        w2 +
            " is longer than the 185355 bytes that all settings fill: a start by the same command would take "
            "the default of every setting, WorkDone=1 among them, and test nothing.",
        "Before the next start, make vok.ini lead to " + w + " again."},
       "",
       {{"", kHeader + "3 408\n", 1, "which is longer than the 185355 bytes"},
        {lead_back, kPrimesOfTheFourth}}},
      {"a settings file of junk lines",
       "W/vok.ini",
       linked_and_w2("junk\n[settings]\n"),
       to_w2,
       {kept, w2 + " names no input file: a start by the same command would test nothing."},
       "",
       {{lead_back, kPrimesOfTheFourth}, {fill + "W2/vok.ini", kPrimesOfTheFourth}}},
      {"a link to an older copy in its folder renamed over a plain vok.ini",
       "X/vok.ini",
       [&] { WriteSettled("X/other.ini", kWorkWithoutPlace); },
       "ln -s other.ini X/new && mv -T X/new X/vok.ini",
       {"The settings file vok.ini leads to " + here + "/X/other.ini now, not to " + x +
            ", which this run works: the work stops, and the next start takes " + here + "/X/other.ini.",
        "Execution halted.",
        "The file that kept the place of this work, " + x +
            ", is gone: the place was PgenLine=4 and WorkDone=0.",
        here +
            "/X/other.ini holds no PgenLine line and no WorkDone line, which a start takes as PgenLine=1 and "
            "WorkDone=1: a start by the same command would test nothing.",
        "Before the next start, set PgenLine=4 and WorkDone=0 in " + here +
            "/X/other.ini, so that it holds one PgenLine line and one WorkDone line, whatever their "
            "letters."},
       "",
       {{SetPlaceOfTheFourth("X/other.ini"), kPrimesOfTheFourth}}},
      {"a link to another work's file renamed over a plain vok.ini",
       "X/vok.ini",
       [&] { another_work_at("X/other.ini"); },
       "ln -s other.ini X/new && mv -T X/new X/vok.ini",
       {"The file that kept the place of this work, " + x +
            ", is gone: the place was PgenLine=4 and WorkDone=0.",
        here + "/X/other.ini" + of_another,
        "Before the next start, replace the link " + x + " by a file with " + lines + "."},
       "",
       {{"rm X/vok.ini && " + fill + "X/vok.ini", kPrimesOfTheFourth}}},
      {"a folder on the way made unsearchable",
       "P/Q/vok.ini",
       [] { std::filesystem::create_symlink("../P/Q/vok.ini", "X/vok.ini"); },
       "chmod 0 P",
       {"Cannot look where the settings file vok.ini leads now, for this user may not search the folder " +
            here + "/P on the way: it cannot be told whether the name still leads to " + here +
            "/P/Q/vok.ini, which this run works, and the work stops.",
        "Execution halted.",
        "The place of this work, PgenLine=4 and WorkDone=0, is kept in " + here + "/P/Q/vok.ini.",
        "Before the next start, give this user back the right to search " + here + "/P."},
       "",
       {{"chmod 755 P", kPrimesOfTheFourth}},
       true},
      {"a link moved into a folder that may not be searched, on a way back to the file",
       "W/vok.ini",
       [&] {
         linked("W")();
         std::filesystem::create_directories("P/Q");
         std::filesystem::create_symlink("../../W/vok.ini", "P/Q/other.ini");
       },
       "ln -s ../P/Q/other.ini X/new && mv -T X/new X/vok.ini && chmod 0 P",
       {"Cannot look where the settings file vok.ini leads now, for this user may not search the folder " +
            here + "/P on the way: it cannot be told whether the name still leads to " + w +
            ", which this run works, and the work stops.",
        "Execution halted.", kept,
        "Before the next start, give this user back the right to search " + here + "/P."},
       "",
       {{"chmod 755 P", kPrimesOfTheFourth}},
       true},
      {"a route's folder removed",
       "X/S/real.ini",
       [] { WriteSettled("X/vok.ini", "prime.ini=S/real.ini\n" + kCommonSettings); },
       "rm -rf X/S",
       {"The folder " + here +
            "/X/S, which held the settings file S/real.ini that this run works, is no longer there: the work "
            "stops.",
        "Execution halted.",
        "This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
            "/X/S/real.ini is gone with its folder.",
        "Before the next start, make the folder " + here + "/X/S and in it real.ini with " + lines + "."},
       "Cannot lock the folder \"" + here + "/X/S\": it is not there.",
       {{"mkdir X/S && " + fill + "X/S/real.ini", kPrimesOfTheFourth}}},
      {"a route's folder removed and made anew with another work's file",
       "X/S/real.ini",
       [&] {
         WriteSettled("X/vok.ini", "prime.ini=S/real.ini\n" + kCommonSettings);
         another_work_at("X/S2/real.ini");
       },
       "rm -rf X/S && mv X/S2 X/S && sed -i 's|S2|S|' O/vok.ini",
       {"The folder " + here +
            "/X/S, which held the settings file S/real.ini that this run works, is no longer there: the work "
            "stops, and the next start takes " +
            here + "/X/S/real.ini.",
        "Execution halted.",
        "This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
            "/X/S/real.ini is gone with its folder.",
        x + " names the settings file " + here + "/X/S/real.ini, which" + of_another,
        "Before the next start, make a settings file of this work's own, with " + lines +
            ", and set prime.ini in " + x + " to its name."},
       "",
       {{fill + "X/mine.ini && sed -i 's|^prime.ini=.*|prime.ini=mine.ini|' X/vok.ini", kPrimesOfTheFourth}}},
      {"a route's folder made anew with a link to another folder's own work, of the same relative names",
       "X/S/real.ini",
       [&] {
         WriteSettled("X/vok.ini", "prime.ini=S/real.ini\n" + kCommonSettings);
         std::filesystem::create_directory("O");
         Write("O/in.txt", other_input);
         WriteSettled("O/vok.ini", settings);
       },
       "rm -rf X/S && mkdir X/S && ln -s ../../O/vok.ini X/S/real.ini",
       {"This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
            "/X/S/real.ini is gone with its folder.",
        x + " names the settings file " + here +
            "/O/vok.ini, which holds the settings of another work, of the "
            "input file " +
            here +
            "/O/in.txt: a start by the same command would test lines 1 to 3 again, and may record their "
            "primes twice, keeping its place in " +
            here + "/O/vok.ini and setting WorkDone=1 there at the end.",
        "Before the next start, make a settings file of this work's own, with " + lines +
            ", and set prime.ini in " + x + " to its name."},
       "",
       {{fill + "X/mine.ini && sed -i 's|^prime.ini=.*|prime.ini=mine.ini|' X/vok.ini", kPrimesOfTheFourth}}},
      {"the folder of a linked vok.ini moved away",
       "W/vok.ini",
       linked("W"),
       "mv W W3",
       {"The settings file vok.ini leads to " + w + " now, where there is no file, not to " + here +
            "/W3/vok.ini, which this run works: the work stops.",
        "Execution halted.",
        "The place of this work, PgenLine=4 and WorkDone=0, is kept in " + here + "/W3/vok.ini.",
        "Before the next start, make vok.ini lead to " + here + "/W3/vok.ini again."},
       "",
       {{"ln -sfn ../W3/vok.ini X/vok.ini", kPrimesOfTheFourth}}},
      {"a link moved between folders with names of 70 characters",
       a70 + "/vok.ini",
       [&] {
         linked(a70)();
         std::filesystem::create_directory(b70);
         WriteSettled(b70 + "/vok.ini", kWorkWithoutPlace);
       },
       "ln -s ../" + b70 + "/vok.ini X/new && mv -T X/new X/vok.ini",
       {"The settings file vok.ini leads to " + here + "/" + b70 + "/vok.ini now, not to " + here + "/" +
            a70 + "/vok.ini, which this run works: the work stops, and the next start takes " + here + "/" +
            b70 + "/vok.ini.",
        "Execution halted.",
        "The place of this work, PgenLine=4 and WorkDone=0, is kept in " + here + "/" + a70 + "/vok.ini.",
        here + "/" + b70 +
            "/vok.ini holds no PgenLine line and no WorkDone line, which a start takes as PgenLine=1 and "
            "WorkDone=1: a start by the same command would test nothing.",
        "Before the next start, make vok.ini lead to " + here + "/" + a70 +
            "/vok.ini again, or set PgenLine=4 "
            "and WorkDone=0 in " +
            here + "/" + b70 +
            "/vok.ini, so that it holds one PgenLine line and one WorkDone line, whatever their letters."},
       "",
       {{"ln -sfn ../" + a70 + "/vok.ini X/vok.ini", kPrimesOfTheFourth},
        {SetPlaceOfTheFourth(b70 + "/vok.ini"), kPrimesOfTheFourth}}},
  };
  ASSERT_EQ(std::size(kCases), kStopsForTheSettingsName);
  CopyProgramHereForNobody();
  {
    const auto& c = kCases[GetParam()];
    SCOPED_TRACE(c.what);
    if (c.as_nobody && !CanBecomeNobody()) GTEST_SKIP() << "no other user to run as";
    for (const char* folder : {"O", "P", "W", "W2", "W3", "X"}) std::filesystem::remove_all(folder);
    for (const std::string& folder : {a70, b70}) std::filesystem::remove_all(folder);
    std::filesystem::create_directories(std::filesystem::path(c.file).parent_path());
    std::filesystem::create_directory("X");
    Write("X/in.txt", kStopAtTheFourth);
    WriteSettled(c.file, settings);
    c.set_up();
    if (c.as_nobody && geteuid() == 0) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
      }
    }
    const std::function<void()> as = c.as_nobody ? BecomeNobody : std::function<void()>();
    {
      Process vok({"-W", "X"}, as, "./vok");
      ASSERT_TRUE(vok.WaitForScreen("of 3*2^44685+1")) << vok.screen();
      ASSERT_EQ(std::system(c.change.c_str()), 0);
      EXPECT_EQ(vok.Wait(), 1);
      std::string told;
      for (const std::string& message : c.told) told += " " + message;
      // The last line may hold all 127 characters, which joins it to nothing that follows.
      EXPECT_THAT(Joined(vok.screen()), HasSubstr(told)) << vok.screen();
      EXPECT_THAT(OverlongLines(vok.screen()), IsEmpty());
      EXPECT_THAT(vok.screen(), Not(HasSubstr("/proc/")));
      EXPECT_EQ(Read("X/out.txt"), kHeader + "3 408\n");
    }
    if (!c.refused.empty()) {
      Process vok({"-W", "X"}, as, "./vok");
      EXPECT_EQ(vok.Wait(), 1);
      EXPECT_THAT(Joined(vok.screen()), StartsWith(c.refused + " ")) << vok.screen();
      EXPECT_THAT(OverlongLines(vok.screen()), IsEmpty());
    }
    SaveState();
    for (const Alternative& alternative : c.alternatives) {
      SCOPED_TRACE(alternative.remedy.empty() ? "as it is" : alternative.remedy);
      RestoreState();
      if (!alternative.remedy.empty()) {
        ASSERT_EQ(std::system(alternative.remedy.c_str()), 0);
      }
      {
        Process vok({"-W", "X"}, as, "./vok");
        EXPECT_EQ(vok.Wait(), alternative.exit_code) << vok.screen();
        EXPECT_THAT(Joined(vok.screen()), HasSubstr(alternative.says)) << vok.screen();
      }
      EXPECT_EQ(Read("X/out.txt"), alternative.primes);
      if (!alternative.remedy.empty()) {
        // The verdict of the line in flight at the stop may already stand in the results file.
        const std::string results = Read("X/results.txt");
        for (const std::string& line : Lines(kStopAtTheFourth.substr(kHeader.size()))) {
          EXPECT_THAT(VerdictsOn(results, line), AllOf(Ge(1), Le(line == "3 44685" ? 2 : 1))) << line;
        }
      }
      if (alternative.ends_the_other) {
        EXPECT_THAT(Lines(Read("O/vok.ini")), AllOf(Contains("PgenLine=6"), Contains("WorkDone=1")));
      } else if (std::filesystem::exists("O")) {
        Process other({"-W", "O"}, as, "./vok");
        EXPECT_EQ(other.Wait(), 0) << other.screen();
        EXPECT_EQ(Read("O/out.txt"), other_primes);
        const std::string results = Read("O/results.txt");
        for (const std::string& line : Lines(other_input.substr(kHeader.size())))
          EXPECT_EQ(VerdictsOn(results, line), 1) << line;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Program, AStopForTheSettingsName, Range<size_t>(0, kStopsForTheSettingsName));

// `vok -W A`, whose vok.ini names the working folder C, where vok.ini is a link to W's file. While the fourth
// line is tested, the link comes to lead to W2's file, and A's vok.ini loses its WorkingDir line. The stop
// names A's vok.ini, which the next start takes, and says that the run, which keeps its settings in memory
// only, has its place in no file; its advice, followed as written from a copy of the state at the stop, lets
// the next start go on from the fourth line: each line is tested once, and each prime recorded once.
TEST_F(Program, AStopInAWorkingFolderThatTheFirstFileNamesTellsOfTheFileThatTheNextStartTakes) {
  const std::string here = std::filesystem::current_path().string();
  for (const char* folder : {"A", "C", "W", "W2"}) std::filesystem::create_directory(folder);
  Write("C/in.txt", kStopAtTheFourth);
  WriteSettled("W/vok.ini", kWorkWithoutPlace + "WorkDone=0\n");
  WriteSettled("W2/vok.ini", kWorkWithoutPlace + "PgenLine=2\nWorkDone=0\n");
  WriteSettled("A/vok.ini", "WorkingDir=../C\n" + kCommonSettings);
  std::filesystem::create_symlink("../W/vok.ini", "C/vok.ini");
  {
    Process vok({"-W", "A"});
    ASSERT_TRUE(vok.WaitForScreen("of 3*2^44685+1")) << vok.screen();
    ASSERT_EQ(std::system(
                  "ln -s ../W2/vok.ini C/new && mv -T C/new C/vok.ini && printf 'BootDelay=0\\n' >A/vok.ini"),
              0);
    EXPECT_EQ(vok.Wait(), 1);
    const std::string told =
        " Execution halted. The place of this work, PgenLine=4 and WorkDone=0, is kept in memory only, for "
        "this run does not write " +
        here + "/W/vok.ini. " + here +
        "/A/vok.ini names no input file: a start by the same command would test nothing. Before the next "
        "start, write the lines PgenInputFile=" +
        here + "/C/in.txt, PgenOutputFile=" + here + "/C/out.txt, PgenLine=4 and WorkDone=0 into " + here +
        "/A/vok.ini in place of what it holds.";
    EXPECT_THAT(Joined(vok.screen()), HasSubstr(told)) << vok.screen();
    EXPECT_THAT(OverlongLines(vok.screen()), IsEmpty());
  }
  SaveState();
  const std::string remedies[] = {
      "printf 'PgenInputFile=" + here + "/C/in.txt\\nPgenOutputFile=" + here + "/C/out.txt\\n" +
          kPlaceOfTheFourth + "' >A/vok.ini",
  };
  for (const std::string& remedy : remedies) {
    SCOPED_TRACE(remedy);
    RestoreState();
    ASSERT_EQ(std::system(remedy.c_str()), 0);
    {
      Process vok({"-W", "A"});
      EXPECT_EQ(vok.Wait(), 0) << vok.screen();
    }
    EXPECT_EQ(Read("C/out.txt"), kPrimesOfTheFourth);
    // The work's results file is in the folder where the start takes its names.
    const std::string results = Read("C/results.txt") + Read("A/results.txt");
    for (const std::string& line : Lines(kStopAtTheFourth.substr(kHeader.size()))) {
      EXPECT_THAT(VerdictsOn(results, line), AllOf(Ge(1), Le(line == "3 44685" ? 2 : 1))) << line;
    }
  }
}

// The working folder of `vok -W X` removed while the fourth line is tested, its files kept by the user in C,
// and perhaps a folder made anew at its name with a link to the file of another work, O; or, where X's
// vok.ini leads to a settings file outside by prime.ini, just removed. The stop says that the working folder
// is gone, where this work was, and what a start would take from the new folder, never telling to start as
// it stands; the other work's file is left as it was. Each advice followed as written, with the input and
// output files brought back from C, the next start goes on from the fourth line, and the other work's own
// start still tests all of its lines.
TEST_F(Program, AWorkingFolderRemovedWhileItWorksIsSaidToBeGoneWithThePlace) {
  const std::string here = std::filesystem::current_path().string();
  const std::string x = here + "/X", o = here + "/O/vok.ini";
  const std::string other_work =
      "Priority=9\nPgenInputFile=other.txt\nPgenOutputFile=other_out.txt\nWorkDone=0\n" + kCommonSettings;
  const std::string gone = "The working folder " + x +
                           ", which held the settings file vok.ini that this run works, is no longer there: "
                           "the work stops";
  const std::string place =
      "Execution halted. This work was at PgenLine=4 and WorkDone=0; its settings file " + x +
      "/vok.ini is gone with its folder.";
  const std::string own = "printf '" + kWorkWithoutPlace + kPlaceOfTheFourth + "' > X/vok.ini";
  // This work's settings as the advice gives them, written as they stand.
  const std::string given = "printf 'PgenInputFile=" + x + "/in.txt\\nPgenOutputFile=" + x + "/out.txt\\n" +
                            kPlaceOfTheFourth + "' > X/vok.ini";
  const std::string files_back = " && cp C/in.txt C/out.txt X/";
  const struct {
    const char* what;
    std::string change;  ///< made while the fourth line is tested
    std::string told;    ///< whole, in this order
    std::string remedy;
    bool routed = false;  ///< X/vok.ini leads to S/x.ini
  } kCases[] = {
      {"removed", "rm -rf X",
       gone + ". " + place + " Before the next start, make the folder " + x +
           " and in it vok.ini with the lines PgenInputFile=" + x + "/in.txt, PgenOutputFile=" + x +
           "/out.txt, PgenLine=4 and WorkDone=0.",
       "mkdir X && " + given + files_back},
      {"removed and made anew with a link to another work's file",
       "rm -rf X && mkdir X && ln -s ../O/vok.ini X/vok.ini",
       gone + ", and the next start takes " + o + ". " + place + " " + o +
           " holds the settings of another work, of the input file " + here +
           "/O/other.txt: a start by the same command would find no input file " + x +
           "/other.txt, and set WorkDone=1 in " + o + ".",
       "rm X/vok.ini && " + own + files_back},
      {"removed, with its settings file outside", "rm -rf X",
       "The folder " + x +
           ", in which this run works, is no longer there: the work stops, for the names of "
           "its files lead nowhere. Execution halted. The place of this work, PgenLine=4 and WorkDone=0, is "
           "kept in " +
           here + "/S/x.ini. Before the next start, put the folder " + x + " back.",
       "mv C X", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"C", "O", "S", "X"}) std::filesystem::remove_all(folder);
    for (const char* folder : {"O", "S", "X"}) std::filesystem::create_directory(folder);
    Write("X/in.txt", kStopAtTheFourth);
    WriteSettled(c.routed ? "S/x.ini" : "X/vok.ini", kWorkWithoutPlace + "WorkDone=0\n");
    if (c.routed) WriteSettled("X/vok.ini", "prime.ini=../S/x.ini\n" + kCommonSettings);
    Write("O/other.txt", kStopAtTheFourth);
    WriteSettled("O/vok.ini", other_work);
    {
      Process vok({"-W", "X"});
      ASSERT_TRUE(vok.WaitForScreen("of 3*2^44685+1")) << vok.screen();
      ASSERT_EQ(std::system(("cp -a X C && " + c.change).c_str()), 0);
      EXPECT_EQ(vok.Wait(), 1);
      const std::string screen = Joined(vok.screen());
      EXPECT_THAT(screen, HasSubstr(c.told)) << vok.screen();
      EXPECT_THAT(screen, Not(AnyOf(HasSubstr("Error writing"), HasSubstr("Choose Test/Continue"))));
      EXPECT_THAT(OverlongLines(vok.screen()), IsEmpty());
      EXPECT_THAT(vok.screen(), Not(HasSubstr("/proc/")));
    }
    EXPECT_EQ(Read("O/vok.ini"), other_work);
    ASSERT_EQ(std::system(c.remedy.c_str()), 0);
    {
      Process vok({"-W", "X"});
      EXPECT_EQ(vok.Wait(), 0) << vok.screen();
    }
    EXPECT_EQ(Read("X/out.txt"), kPrimesOfTheFourth);
    const std::string results = Read("X/results.txt");
    for (const char* line : {"3 44685", "3 60000"}) EXPECT_EQ(VerdictsOn(results, line), 1) << line;
    EXPECT_EQ(Read("O/vok.ini"), other_work);
    Process other({"-W", "O"});
    EXPECT_EQ(other.Wait(), 0) << other.screen();
    EXPECT_EQ(Read("O/other_out.txt"), kPrimesOfTheFourth);
  }
}

// A user who may read the folder but not write in it, not even the lock file: a test of one number is kept
// out while another process works the settings file, and answered once none does.
TEST_F(Program, ATestOfOneNumberThatCannotWriteTheLockFileIsStillKeptOutByItsHolder) {
  SetWork(kLongWork);
  Process worker;
  ASSERT_TRUE(worker.WaitForScreen("Using"));
  CopyProgramHereForNobody();
  std::filesystem::permissions("vok.lock", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  Process held({"97"}, BecomeNobody, "./vok");
  EXPECT_EQ(held.Wait(), 1);
  EXPECT_EQ(held.output(), "");
  EXPECT_EQ(held.screen(), InUse());
  worker.End(SIGKILL);
  Process free({"97"}, BecomeNobody, "./vok");
  EXPECT_EQ(free.Wait(), 0) << free.screen();
  EXPECT_EQ(free.output(), "1\n");
}

// A folder that its user may write and enter but not list, as a drop box is: the lock needs no more, and the
// work is done there.
TEST_F(Program, AFolderThatMayBeWrittenButNotListedIsWorked) {
  CopyProgramHereForNobody();
  std::filesystem::create_directory("N");
  Write("N/in.txt", kHeader + "3 2208\n3 2220\n");
  WriteSettled("N/vok.ini", kWorkSettings + kCommonSettings);
  if (geteuid() == 0) {
    for (const char* name : {"N", "N/in.txt", "N/vok.ini"}) ASSERT_EQ(chown(name, kNobody, kNobody), 0);
  }
  std::filesystem::permissions("N", std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
  Process vok({"-W", "N"}, BecomeNobody, "./vok");
  EXPECT_EQ(vok.Wait(), 0) << vok.screen();
  std::filesystem::permissions("N", std::filesystem::perms::owner_all);
  EXPECT_EQ(Read("N/out.txt"), kHeader + "3 2208\n");
  EXPECT_TRUE(std::filesystem::is_regular_file("N/vok.lock"));
}

// As the Windows program under Wine, or a program on another machine through a file server, holds it: a
// POSIX lock of its own process on the byte of vok0003.ini, 2^40 plus the FNV-1a hash of the name modulo
// 2^40, as every version of both programs reckons it.
TEST_F(Program, AnotherProgramsLockOnTheSettingsFilesByteKeepsItOut) {
  const int file = open("vok.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  flock byte{};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = 1'836'807'305'458;
  byte.l_len = 1;
  ASSERT_EQ(fcntl(file, F_SETLK, &byte), 0);

  Process held({"-A3", "97"});
  EXPECT_EQ(held.Wait(), 1);
  EXPECT_EQ(held.screen(), InUse("vok0003.ini"));
  for (const char* other : {"-A2", "-A4"}) EXPECT_EQ(Process({other, "97"}).Wait(), 0) << other;
  close(file);
  EXPECT_EQ(Process({"-A3", "97"}).Wait(), 0);
}

// Whatever stands at the name of the lock file is left as it is, and nothing is created where it leads.
TEST_F(Program, OnlyAPlainFileIsTakenForTheLockFile) {
  SetWork(kLongWork);
  Write("target", "kept\n");
  const struct {
    const char* what;
    std::function<void()> make;
    const char* refusal;
  } kCases[] = {
      {"a link that leads nowhere", [] { std::filesystem::create_symlink("elsewhere/x", "vok.lock"); },
       "vok.lock is a link: remove it."},
      {"a link to a file", [] { std::filesystem::create_symlink("target", "vok.lock"); },
       "vok.lock is a link: remove it."},
      {"a link to a device", [] { std::filesystem::create_symlink("/dev/null", "vok.lock"); },
       "vok.lock is a link: remove it."},
      {"a folder", [] { std::filesystem::create_directory("vok.lock"); }, "vok.lock is a folder: remove it."},
      {"a pipe", [] { ASSERT_EQ(mkfifo("vok.lock", 0666), 0); }, "vok.lock is a pipe: remove it."},
      // Only root may make one.
      {"a device", [] { mknod("vok.lock", S_IFCHR | 0666, makedev(1, 3)); },
       "vok.lock is a device: remove it."},
  };
  std::filesystem::create_directory("elsewhere");
  for (const auto& c : kCases) {
    c.make();
    if (!std::filesystem::exists(std::filesystem::symlink_status("vok.lock"))) continue;
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"1000003"}, {}}) {
      SCOPED_TRACE(Format("%s, %s", c.what, arguments.empty() ? "the work" : "one number"));
      Process vok(arguments);
      EXPECT_EQ(vok.Wait(), 1);
      EXPECT_EQ(vok.output(), "");
      EXPECT_EQ(vok.screen(), CannotLock(c.refusal));
    }
    EXPECT_TRUE(std::filesystem::is_empty("elsewhere")) << c.what;
    EXPECT_EQ(Read("target"), "kept\n") << c.what;
    std::filesystem::remove("vok.lock");
  }
}

// `mkdir g; cd g; rmdir ../g; vok`: the folder is there for the process alone, with no name to give it by.
// The work is refused in words that say so; a test of one number, which saves nothing, still answers.
TEST_F(Program, AStartInARemovedCurrentFolderSaysThatItHasBeenRemoved) {
  const std::string gone = std::filesystem::absolute("gone").string();
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    const char *output, *screen;
  } kCases[] = {
      {{},
       1,
       "",
       "Cannot lock the current folder, which has been removed: vok.lock cannot be created or opened for "
       "writing.\n"},
      {{"97"}, 0, "1\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.empty() ? "the work" : "one number");
    std::filesystem::create_directory(gone);
    Process vok(c.arguments, [&] {
      if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) _exit(126);
    });
    EXPECT_EQ(vok.Wait(), c.exit_code);
    EXPECT_EQ(vok.output(), c.output);
    EXPECT_EQ(vok.screen(), c.screen);
  }
}

/// Runs the program in a folder that it cannot write: as root, a read-only view of the folder; as anyone
/// else, a folder without the right to write.
void DenyWrites(const std::string& folder) {
  if (geteuid() != 0) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    return;
  }
  const std::string path = std::filesystem::absolute(folder).string();
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    _exit(126);
  }
}

// A test of one number leaves nothing behind where it saves nothing, and answers in a folder that it cannot
// write at all. A work folder keeps its lock file.
TEST_F(Program, ATestOfOneNumberAnswersAnywhereAndLeavesNoLockFileBehind) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "an empty folder" : "a folder that cannot be written");
    std::filesystem::create_directory("empty");
    Process vok({"-W", "empty", "1000003"}, [&] {
      if (!writable) DenyWrites("empty");
    });
    EXPECT_EQ(vok.Wait(), 0) << vok.screen();
    EXPECT_EQ(vok.output(), "1\n");
    EXPECT_EQ(vok.screen(), "");
    EXPECT_TRUE(std::filesystem::is_empty("empty"));
    std::filesystem::permissions("empty", std::filesystem::perms::owner_all);
    std::filesystem::remove_all("empty");
  }
  SetWork(kHeader + "3 408\n");
  EXPECT_EQ(Process().Wait(), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file("vok.lock"));
  EXPECT_EQ(Process({"1000003"}).Wait(), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file("vok.lock"));
}

// Tests of one number that create and remove the lock file again and again, while two processes start on
// one settings file: one of the two is always kept out, whatever file each found at the name.
TEST_F(Program, ALockFileRemovedByATestOfOneNumberLetsNoSecondProcessIn) {
  SetWork(kLongWork);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove("vok.lock");
    // Each of its own instance, so that they do not keep each other out.
    std::vector<std::unique_ptr<Process>> numbers;
    const auto test_number = [&] {
      const std::string instance = "-A" + std::to_string(numbers.size());
      numbers.push_back(std::make_unique<Process>(std::vector<std::string>{instance, "97"}));
    };
    for (int n = 0; n < 3; ++n) test_number();
    Process one, other;
    for (int n = 0; n < 3; ++n) test_number();
    const bool one_works = one.WaitForScreen("Using"), other_works = other.WaitForScreen("Using");
    EXPECT_NE(one_works, other_works) << one.screen() << other.screen();
    EXPECT_EQ((one_works ? other : one).screen(), InUse());
    for (const auto& number : numbers) EXPECT_EQ(number->Wait(), 0) << number->screen();
  }
}

// As a script that empties the file and writes it a line at a time, with pauses of half a second, while the
// program works and keeps its place after every line, some fifty times a second. (A script that opens the
// file in the moment between the program's last look and its rename still loses its lines.)
TEST_F(Program, ASettingsFileWrittenALineAtATimeLosesNoKey) {
  std::string input = kHeader;
  for (int k = 3; k < 2'000; k += 2) input += std::to_string(k) + " 8000\n";
  SetWork(input);
  Process vok;
  ASSERT_TRUE(vok.WaitForScreen("*2^8000+1 is "));
  const std::vector<std::string> lines = {
      "PgenInputFile=in.txt", "PgenOutputFile=out.txt", "WorkDone=0", "BootDelay=0",
      "Priority=9",           "DiskWriteTime=5",        "Note=kept"};
  {
    std::ofstream writer("vok.ini", std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      writer << line << '\n' << std::flush;
    }
  }
  // The program goes on with the file once it has held still for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(vok.End(SIGTERM), 0) << vok.screen();
  const std::vector<std::string> settings = Lines(Read("vok.ini"));
  for (const std::string& line : lines) EXPECT_THAT(settings, Contains(line));
  EXPECT_THAT(settings, Contains(StartsWith("PgenLine=")));
}

/// A script that writes one key of the settings file anew every 0.2 s, through a temporary file and a
/// rename, as `sed -i` does, and finds its own last value there each time unless something wrote older lines
/// over it. Such a script can itself put older lines back: when the program keeps its place between the
/// script's reading and its rename. It swaps the files rather than renaming, so that it sees what it replaced
/// and knows when it did so.
class KeyUpdater {
 public:
  KeyUpdater() : thread_([this](std::stop_token end) { Run(end); }) {}

  /// Stops it, and gives the number of times that it found another value than its own.
  int End() {
    thread_.request_stop();
    thread_.join();
    return overwritten_ + (Note(Read("vok.ini")) == Value(count_) ? 0 : 1);
  }

  /// Whether it replaced a version of the file other than the one that it had read.
  bool replaced_unread() const { return replaced_unread_; }

 private:
  static std::string Value(int count) { return "Note=" + std::to_string(count); }
  static std::string Note(const std::string& settings) {
    for (const std::string& line : Lines(settings))
      if (line.starts_with("Note=")) return line;
    return "none";
  }

  void Run(const std::stop_token& end) {
    for (; !end.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
      const std::string settings = Read("vok.ini");
      if (count_ > 0 && Note(settings) != Value(count_)) ++overwritten_;
      std::string kept;
      for (const std::string& line : Lines(settings))
        if (!line.starts_with("Note=")) kept += line + '\n';
      Write("vok.ini.sed", kept + Value(++count_) + '\n');
      ASSERT_EQ(renameat2(AT_FDCWD, "vok.ini.sed", AT_FDCWD, "vok.ini", RENAME_EXCHANGE), 0);
      if (Read("vok.ini.sed") != settings) replaced_unread_ = true;
    }
  }

  int count_ = 0, overwritten_ = 0;
  bool replaced_unread_ = false;
  std::jthread thread_;
};

/// The value of "PgenLine" in vok.ini.
std::string Place() {
  for (const std::string& line : Lines(Read("vok.ini")))
    if (line.starts_with("PgenLine=")) return line.substr(9);
  return "unset";
}

/// The lines of the results file that give a verdict.
int Verdicts() {
  const std::vector<std::string> lines = Results();
  return static_cast<int>(std::ranges::count_if(lines, [](const std::string& line) {
    return line.find(" is not prime.") != line.npos || line.find(" is a probable prime.") != line.npos;
  }));
}

// Users edit vok.ini and stop the program at once, so that it starts again with the new settings. The program
// keeps its place after every line here, some fifty times a second, and the edit makes it wait for the file
// to hold still, also after the stop, for a few seconds. Whenever the stop comes, the edit stays, and the
// place is kept or the last line done is taken up again at the next start, with a message: no line is
// skipped and none recorded twice.
TEST_F(Program, AnEditJustBeforeAStopIsKeptAndSoIsThePlace) {
  std::string input = kHeader;
  for (int k = 3; k < 2'000; k += 2) input += std::to_string(k) + " 8000\n";
  const std::vector<std::string> rewritten = {"PgenInputFile=in.txt", "PgenOutputFile=out.txt", "WorkDone=0",
                                              "Note=kept"};
  const struct {
    const char* what;
    int last_stop_ms, stop_step_ms;
  } kEdits[] = {
      {"appended", 900, 100},
      {"renamed over", 900, 100},
      {"rewritten a line at a time, 0.2 s apart", 500, 100},
      {"a key updated every 0.2 s", 500, 200},
  };
  for (const auto& edit : kEdits) {
    const std::string_view what = edit.what;
    for (int stop_ms = 100; stop_ms <= edit.last_stop_ms; stop_ms += edit.stop_step_ms) {
      SCOPED_TRACE(Format("%s, a stop at %d ms", edit.what, stop_ms));
      for (const std::string& name : SaveFiles()) std::filesystem::remove(name);
      std::filesystem::remove("results.txt");
      SetWork(input);
      Process vok;
      ASSERT_TRUE(vok.WaitForScreen("*2^8000+1 is "));
      // Just after the program has kept its place, so that the edit does not fall into the moment between its
      // last look and its rename, which nothing guards.
      for (const std::string place = Place(); Place() == place;)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::optional<KeyUpdater> updater;
      std::jthread rewriter;
      if (what == "appended") std::ofstream("vok.ini", std::ios::app) << "Note=kept\n";
      if (what == "renamed over") {
        Write("vok.ini.edit", Read("vok.ini") + "Note=kept\n");
        std::filesystem::rename("vok.ini.edit", "vok.ini");
      }
      if (what.starts_with("rewritten")) {
        // With the place that it finds, as an edit keeps the lines that it does not change.
        rewriter = std::jthread([&, place = Place()] {
          std::ofstream writer("vok.ini", std::ios::trunc);
          writer << "PgenLine=" << place << '\n';
          for (const std::string& line : rewritten) {
            writer << line << '\n' << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }
        });
      }
      if (what.starts_with("a key")) updater.emplace();
      std::this_thread::sleep_for(std::chrono::milliseconds(stop_ms));
      vok.End(SIGTERM);
      if (rewriter.joinable()) rewriter.join();
      const std::vector<std::string> settings = Lines(Read("vok.ini"));
      if (updater) {
        EXPECT_EQ(updater->End(), 0) << vok.screen();
      } else if (what.starts_with("rewritten")) {
        for (const std::string& line : rewritten) EXPECT_THAT(settings, Contains(line)) << vok.screen();
      } else {
        EXPECT_THAT(settings, Contains("Note=kept")) << vok.screen();
      }
      const int done = Verdicts();
      const bool place_kept = vok.screen().find("but its place cannot be kept") == std::string::npos;
      // Where the script put an older place back, the line is tested again; nothing is skipped.
      if (updater && updater->replaced_unread() && Place() == std::to_string(done)) continue;
      EXPECT_EQ(Place(), std::to_string(place_kept ? done + 1 : done)) << vok.screen();
    }
  }
}

TEST_F(Program, PriorityBecomesNicenessAndAffinityAMask) {
  const int processor = sched_getcpu();
  if (processor > 31) GTEST_SKIP() << "the setting reaches only the first 32 processors";
  for (const auto& [priority, niceness] : {std::pair{1, 19}, {4, 13}, {8, 3}}) {
    SetWork(kLongWork, Format("Priority=%d\nAffinity=%d\nRunOnBattery=0\n", priority, processor));
    Process vok;
    ASSERT_TRUE(vok.WaitForScreen("Using"));
    // Without privileges a process cannot become less nice than it began.
    EXPECT_THAT(getpriority(PRIO_PROCESS, vok.id()),
                AnyOf(niceness, std::max(niceness, getpriority(PRIO_PROCESS, 0))));
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(vok.id(), sizeof mask, &mask), 0);
    EXPECT_TRUE(CPU_COUNT(&mask) == 1 && CPU_ISSET(processor, &mask));
    EXPECT_EQ(vok.End(SIGTERM), 0);
  }
}

TEST_F(Program, ProgressIsRewrittenInPlaceOnlyOnATerminal) {
  const std::string input = kHeader + "3 408\n", settings = "OutputIterations=200\n";
  SetWork(input, settings);
  Process piped;
  piped.Wait();
  EXPECT_THAT(Lines(piped.screen()),
              ElementsAre(StartsWith("Starting"), StartsWith("Using"),
                          StartsWith("3*2^408+1, bit: 200 / 410"), StartsWith("3*2^408+1, bit: 400 / 410"),
                          StartsWith("3*2^408+1 is a probable prime."), StartsWith("Choose")));

  SetWork(input, settings);
  int reader = -1, terminal = -1;
  const winsize narrow{24, 40, 0, 0};  // a progress line takes two rows
  ASSERT_EQ(openpty(&reader, &terminal, nullptr, nullptr, &narrow), 0);
  Process({}, [&] { dup2(terminal, STDERR_FILENO); }).Wait();
  close(terminal);
  std::string shown;
  for (char c; read(reader, &c, 1) == 1;) shown += c;
  close(reader);
  const std::string erase = "\r\033[2A\033[J";
  EXPECT_THAT(Lines(shown),
              ElementsAre(_, _, StartsWith("3*2^408+1, bit: 200"), StartsWith(erase + "3*2^408+1, bit: 400"),
                          StartsWith(erase + "3*2^408+1 is a"), StartsWith("Choose")));
}

// Names are the bytes they are, UTF-8 or not: here those of another code page, where 0xFC is "ü" and 0x96 an
// en dash. The work folder, the route to its settings file and the work's files hold such bytes, and the
// work goes on to its end with each prime recorded once; the messages give the names back byte for byte.
TEST_F(Program, NamesThatAreNotUtf8AreWorkedToTheEndAndShownAsTheyAre) {
  const std::string u = "\xFC", sz = "\xDF", e = "\xE9", dash = "\x96";
  const std::string home = "M" + u + "ller Stra" + sz + "e", work = home + "/W";
  const std::string route = "R" + e + "glages " + dash + " " + e + "t" + e,
                    settings = route + "/r" + e + "el.ini";
  const std::string input = "entr" + e + "es.txt", output = "sortie " + dash + " " + u + ".txt";
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(home + '/' + route);
  Write(work + '/' + input, kHeader + "3 400\n3 408\n3 x\n3 44685\n");
  WriteSettled(work + "/vok.ini",
               "prime.ini=../" + settings + "\nresults.txt=r" + e + "sultats.txt\n" + kCommonSettings);
  WriteSettled(home + '/' + settings, "Priority=9\nPgenInputFile=" + input + "\nPgenOutputFile=" + output +
                                          "\nWorkDone=0\n" + kCommonSettings);
  Process vok({"-W", work});
  // Line 3 is not a number.
  EXPECT_EQ(vok.Wait(), 1) << vok.screen();
  EXPECT_THAT(vok.screen(), HasSubstr("Line 3 of " + input + " (3 x) cannot be tested"));
  EXPECT_EQ(Read(work + '/' + output), kHeader + "3 408\n3 44685\n");
  EXPECT_THAT(Read(home + '/' + settings), AllOf(HasSubstr("PgenLine=5\n"), HasSubstr("WorkDone=1\n")));
  EXPECT_THAT(Read(work + "/r" + e + "sultats.txt"), AllOf(HasSubstr("3*2^408+1 is a probable prime."),
                                                           HasSubstr("3*2^44685+1 is a probable prime.")));

  Process missing({"-W", work + '/' + e + "t" + e});
  EXPECT_EQ(missing.Wait(), 1);
  EXPECT_THAT(missing.screen(), HasSubstr("Cannot enter the folder \"" + work + '/' + e + "t" + e + "\"."));
}

TEST_F(Program, TheExampleFindsItsPrimes) {
  std::filesystem::copy(VOK_EXAMPLES, "example");
  WriteSettled("example/vok.ini", Read("example/vok.ini"));
  EXPECT_EQ(Process({"-W", "example"}).Wait(), 0);

  const std::vector<std::string> candidates = Lines(Read("example/candidates.txt"));
  std::string primes = candidates.at(0) + '\n';
  for (const std::string& line : std::span(candidates).subspan(1)) {
    unsigned k = 0, n = 0;
    std::istringstream(line) >> k >> n;
    if (PassesFermat(kbnc(k, 2, n, 1))) primes += line + '\n';
  }
  EXPECT_GT(Lines(primes).size(), 1u);
  EXPECT_EQ(Read("example/primes.txt"), primes);
}

}  // namespace
}  // namespace vok::test
