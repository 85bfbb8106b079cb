/*
 * Calls the worker directly against a simulated machine and checks what it leaves behind: the text
 * on the screen, icons, priorities, stored settings and output files. A test writes settings and
 * input into the current folder, starts the program state anew, sets fields of `world` or global
 * flags, runs the worker and compares. Where something has to happen in the middle of a
 * computation, a hook in `world.in_squaring` does it at a chosen bit. Several tests loop over
 * cases that share the folder, the flags and `world`, so each pass first renews what the pass
 * before it changed.
 */
#include "driver/worker.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "driver/control.h"
#include "driver/harness.h"
#include "driver/number.h"
#include "driver/priority.h"
#include "driver/run_settings.h"
#include "driver/text.h"
#include "support/failing_allocation.h"

namespace vok::test {
namespace {

// Closes a run that ends by itself, whether it had nothing to test or finished its work. A run
// that was halted ends with other words, so this text tells the two apart.
const std::string kMoreWork = "Choose Test / Input Data to test more numbers.\n";
const std::string kBattery = "Processing stopped while on battery power.\n";

// Gives each test an input file with a single candidate, 3 534. The base class is constructed
// first, so Write can already be used in this constructor. The tests with longer input write over
// the file or use another folder.
class Worker : public DriverTest {
 protected:
  Worker() { Write("in.txt", "1:P:1:2\n3 534\n"); }
};

// The delay counts from the boot, not from the start of the program. With no setting, an uptime of
// 30'900 ms counts as 30 whole seconds and leaves 60 to wait, while 90'000 ms leaves none. With
// BootDelay=400, 299 whole seconds leave 101, but from 300'000 ms on there is no wait, although
// 100 seconds of the delay would remain. The last case has an uptime above 32 bits: cut to 32 bits
// it would look like 30 seconds and bring a wait.
TEST_F(Worker, WaitsForTheBootOnlyInTheFirstFiveMinutes) {
  const struct {
    std::uint64_t uptime_ms;
    const char* settings;
    int seconds;
  } kCases[] = {
      {30'900, "", 60},
      {90'000, "", 0},
      {299'999, "BootDelay=400\n", 101},
      {300'000, "BootDelay=400\n", 0},
      {(1ull << 32) + 30'000, "", 0},
  };
  for (const auto& c : kCases) {
    Write("vok.ini", c.settings);
    Restart();
    world.uptime_ms = c.uptime_ms;
    RunWorker();
    // A wait of zero seconds must print no line at all, so the expected text is then empty rather
    // than a line that names 0 seconds.
    const std::string waiting =
        c.seconds ? Format("Waiting %d seconds for boot to complete.\n", c.seconds) : "";
    EXPECT_EQ(world.screen, waiting + kMoreWork) << c.uptime_ms;
    // The slept time is compared exactly, so any further sleep in a run without work would fail
    // here too.
    EXPECT_EQ(world.slept_ms, c.seconds * 1000) << c.uptime_ms;
    EXPECT_FALSE(world.priority) << "there was no work";
  }
}

// The running flag is already set by MarkWorkerStart, before the thread's procedure is entered, so
// a stop can be asked for in between. If the procedure cleared gStopRequested on entry, that stop
// would vanish and the work would run to its end.
TEST_F(Worker, AStopBeforeTheThreadRunsIsNotLost) {
  for (const bool restarting : {false, true}) {
    Start(kWorkSettings);
    MarkWorkerStart();
    EXPECT_TRUE(gWorkerRunning);
    gStopRequested = true;
    gRestartPending = restarting;
    WorkerThreadProc();

    // The hint to choose Test/Continue belongs to a stop that the user must undo. With a restart
    // pending the worker comes back without it, so the screen must not end with these words.
    EXPECT_EQ(world.screen.ends_with("Execution halted.\nChoose Test/Continue to restart.\n"), !restarting);
    // Even a stop this early leaves one save file for the next run to go on from.
    EXPECT_THAT(SaveFiles(), SizeIs(1));
    EXPECT_EQ(world.icons, "working idle ");
    EXPECT_EQ(world.titles.back(), "IDLE");
    // Both flags must be down when the procedure returns, or the next run would count as running
    // already or stop at once.
    EXPECT_FALSE(gWorkerRunning || gStopRequested);
  }
}

/// Makes `name` a link to `target` in one step, as `ln -sfn` does.
void Relink(const std::string& target, const std::string& name) {
  // create_symlink throws if the name exists, so the link is made under a spare name and the
  // rename puts it over the old one; there is no moment without the name. The target is stored as
  // text and read from the link's own folder: Relink("other.ini", "W/vok.ini") leads to
  // W/other.ini.
  std::filesystem::create_symlink(target, name + ".new");
  std::filesystem::rename(name + ".new", name);
}

// The settings name, a link to W/vok.ini, comes to lead elsewhere while the fourth line is tested. The
// program that goes on running gives the work's place by its lines after "Execution halted.", what the file
// that a start would take holds, read as a start reads it and through the route that it names, and what to
// do before Test/Continue or the next start, in lines that its window keeps.
TEST_F(Worker, AfterAStopForTheSettingsNameTheRunningProgramSaysWhatToDoBeforeContinueOrTheNextStart) {
  // The expected messages give full names, so the folder is taken once, before any case runs.
  const std::string here = std::filesystem::current_path().string();
  const std::string work = "Priority=9\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n" + kCommonSettings;
  // The run holds on to the settings file it began with: the place goes on into W/vok.ini although
  // vok.ini no longer leads there.
  const std::string kept =
      "The place of this work, PgenLine=4 and WorkDone=0, is kept in " + here + "/W/vok.ini.\n";
  const std::string w2 = here + "/W2/vok.ini";
  const std::string lines = "the lines PgenInputFile=" + here + "/in.txt, PgenOutputFile=" + here +
                            "/out.txt, PgenLine=4 and WorkDone=0";
  // No case creates other.txt, so a start on such settings finds no input. The text stops before
  // the file name because the cases differ in which file would get WorkDone=1.
  const std::string no_other_txt = "find no input file " + here + "/other.txt, and set WorkDone=1 in ";
  // Advice for a file that belongs to this same work and differs from it in the place alone:
  // correcting two lines there is enough to go on.
  const auto lead_back_or_set = [&](const std::string& file) {
    return "Make vok.ini lead to " + here +
           "/W/vok.ini again and choose Test/Continue, or exit, set PgenLine=4 and WorkDone=0 in " + file +
           ", so that it holds one PgenLine line and one WorkDone line, whatever their letters, and start "
           "again.\n";
  };
  // Advice where the file now reached belongs to another work or output, or cannot be used as
  // settings. It offers no edit of that file, since an edit would spoil what is there or not help.
  const std::string lead_back_only =
      "Make vok.ini lead to " + here +
      "/W/vok.ini again and choose Test/Continue, or exit and start again once it "
      "does.\n";
  // Advice for a file that names no input: a corrected place alone would still test nothing, so
  // the names of the input and output files have to go in as well.
  const std::string copy_over = "Make vok.ini lead to " + here +
                                "/W/vok.ini again and choose Test/Continue, or exit, write " + lines +
                                " into " + w2 + " in place of what it holds, and start again.\n";
  const std::string earlier =
      ": a start by the same command would test lines 2 to 3 again, and may record their "
      "primes twice.\n";
  const auto relinked = [] { Relink("W2/vok.ini", "vok.ini"); };
  const struct {
    const char* what;
    std::string other;  ///< W2/vok.ini, if there is one
    // Runs inside RunWorker, in the middle of the fourth line, so the worker has already opened
    // its settings and passed three lines when the files change under it.
    std::function<void()> change;
    std::string told;
  } kCases[] = {
      {"a link moved to a settings file with an earlier place", work + "PgenLine=2\nWorkDone=0\n", relinked,
       kept + w2 + " holds PgenLine=2 and WorkDone=0" + earlier + lead_back_or_set(w2)},
      {"a link moved to a settings file one line behind", work + "PgenLine=3\nWorkDone=0\n", relinked,
       kept + w2 +
           " holds PgenLine=3 and WorkDone=0: a start by the same command would test line 3 again, and may "
           "record its prime twice.\n" +
           lead_back_or_set(w2)},
      {"keys in small letters", work + "pgenline=2\nworkdone=0\n", relinked,
       kept + w2 + " holds PgenLine=2 and WorkDone=0" + earlier + lead_back_or_set(w2)},
      {"CR LF lines after a byte-order mark",
       "\xEF\xBB\xBFPgenInputFile=in.txt\r\nPgenOutputFile=out.txt\r\nPgenLine=2\r\nWorkDone=0\r\n", relinked,
       kept + w2 + " holds PgenLine=2 and WorkDone=0" + earlier + lead_back_or_set(w2)},
      {"the input file in another spelling",
       "PgenInputFile=./in.txt\nPgenOutputFile=./out.txt\nPgenLine=2\nWorkDone=0\n", relinked,
       kept + w2 + " holds PgenLine=2 and WorkDone=0" + earlier + lead_back_or_set(w2)},
      {"a route to a file with an earlier place", "prime.ini=W2/real2.ini\n",
       [&] {
         // The route adds a second file: vok.ini leads to W2/vok.ini, which names W2/real2.ini.
         // The place is compared with the last of them, and the advice has to name that one for
         // the edit.
         Write("W2/real2.ini", work + "PgenLine=2\nWorkDone=0\n");
         Relink("W2/vok.ini", "vok.ini");
       },
       kept + w2 + " names the settings file " + here +
           "/W2/real2.ini, which holds PgenLine=2 and WorkDone=0" + earlier +
           lead_back_or_set(here + "/W2/real2.ini")},
      {"a working folder whose input file is this work's",
       "WorkingDir=W2\nPgenInputFile=../in.txt\nPgenOutputFile=../out.txt\nPgenLine=2\nWorkDone=0\n",
       relinked, kept + w2 + " holds PgenLine=2 and WorkDone=0" + earlier + lead_back_or_set(w2)},
      {"a route to no file", "prime.ini=W2/none.ini\n", relinked,
       kept + w2 + " names the settings file " + here +
           "/W2/none.ini, where there is no file: a start by the same command would test nothing.\nMake "
           "vok.ini "
           "lead to " +
           here + "/W/vok.ini again and choose Test/Continue, or exit, make " + here + "/W2/none.ini with " +
           lines + ", and start again.\n"},
      {"a settings file of another input file", "PgenInputFile=other.txt\nPgenLine=4\nWorkDone=0\n", relinked,
       kept + w2 +
           " holds the settings of another work, of the input file other.txt: a start by the same command "
           "would " +
           no_other_txt + w2 + ".\n" + lead_back_only},
      {"an empty file", "", relinked,
       kept + w2 + " names no input file: a start by the same command would test nothing.\n" + copy_over},
      {"a file of junk lines", "junk\nPgenLine\n", relinked,
       kept + w2 + " names no input file: a start by the same command would test nothing.\n" + copy_over},
      {"a link moved to a settings file at the same place", work + "PgenLine=4\nWorkDone=0\n", relinked,
       kept + w2 + " holds PgenLine=4 and WorkDone=0, the same place.\n" + lead_back_or_set(w2)},
      {"another folder's own work by the same relative names", work + "PgenLine=1\nWorkDone=0\n",
       [&] {
         // An in.txt beside W2/vok.ini changes what the same relative name means. The expected
         // words then take the input as W2/in.txt and the file as another work's, while the cases
         // without it resolve the name to in.txt in the current folder.
         Write("W2/in.txt", "1000:P:1:2\n3 500\n");
         Relink("W2/vok.ini", "vok.ini");
       },
       kept + w2 + " holds the settings of another work, of the input file " + here +
           "/W2/in.txt: a start by the same command would test lines 1 to 3 again, and may record their "
           "primes twice, keeping its place in " +
           w2 + " and setting WorkDone=1 there at the end.\n" + lead_back_only},
      {"the input file's name with a trailing space",
       "PgenInputFile=in.txt \nPgenOutputFile=out.txt\nWorkDone=0\n", relinked,
       kept + w2 +
           " holds the settings of another work, of the input file in.txt : a start by the same command "
           "would find no input file " +
           here + "/in.txt , and set WorkDone=1 in " + w2 + ".\n" + lead_back_only},
      {"a copy of this work that names expressions", work + "Work=1\nPgenLine=2\nWorkDone=0\n", relinked,
       kept + w2 +
           " holds PgenLine=2 and WorkDone=0: a start by the same command would say that expression testing "
           "is not yet implemented, and set WorkDone=1 in " +
           w2 + ".\nMake vok.ini lead to " + here +
           "/W/vok.ini again and choose Test/Continue, or exit, write " + lines + " into " + w2 +
           " in place of what it holds, and start again.\n"},
      {"a copy of this work with another output file",
       "PgenInputFile=in.txt\nPgenOutputFile=other_primes.txt\nPgenLine=4\nWorkDone=0\n", relinked,
       kept + w2 +
           " holds PgenLine=4 and WorkDone=0: a start by the same command would go on from line 4, "
           "and write the primes to " +
           here + "/other_primes.txt, not to " + here + "/out.txt.\n" + lead_back_only},
      {"a place before the first line", work + "PgenLine=0\nWorkDone=0\n", relinked,
       kept + w2 +
           " holds PgenLine=0 and WorkDone=0: a start by the same command would test lines 1 to 3 "
           "again, and may record their primes twice.\n" +
           lead_back_or_set(w2)},
      {"a copy without a WorkDone line", work + "PgenLine=2\n", relinked,
       kept + w2 +
           " holds PgenLine=2 and no WorkDone line, which a start takes as WorkDone=1: a start by the same "
           "command would test nothing.\n" +
           lead_back_or_set(w2)},
      {"a folder at the name", "none",
       [] {
         // A folder can stand at this name because the case's "none" keeps the loop from writing a
         // file there first.
         std::filesystem::create_directory("W2/vok.ini");
         Relink("W2/vok.ini", "vok.ini");
       },
       kept + w2 +
           " is a folder: a start by the same command would take the default of every setting, WorkDone=1 "
           "among them, and test nothing.\n" +
           lead_back_only},
      {"a file longer than all settings fill", work + "PgenLine=4\nWorkDone=0\n" + std::string(185'355, '\n'),
       relinked,
       kept + w2 +
           " is longer than the 185355 bytes that all settings fill: a start by the same command would take "
           "the default of every setting, WorkDone=1 among them, and test nothing.\n" +
           lead_back_only},
      {"a named pipe at the name", "none",
       [] {
         // Opening a pipe for reading blocks until something opens it for writing, and nothing
         // here does, so a reader that did not look at the kind of file first would hang the test.
         // A failed ASSERT leaves this lambda alone, not the test around it.
         ASSERT_EQ(mkfifo("W2/vok.ini", 0644), 0);
         Relink("W2/vok.ini", "vok.ini");
       },
       kept + w2 +
           " is not a plain file: a start by the same command would take the default of every setting, "
           "WorkDone=1 among them, and test nothing.\n" +
           lead_back_only},
      {"the held file removed and the name led to another work's file",
       "PgenInputFile=other.txt\nWorkDone=0\n",
       [&] {
         // The folder stays and just the file goes, so the words say that the file is gone, and
         // the place they give is the one the run still knows.
         std::filesystem::remove("W/vok.ini");
         Relink("W2/vok.ini", "vok.ini");
       },
       "The file that kept the place of this work, " + here +
           "/W/vok.ini, is gone: the place was PgenLine=4 and WorkDone=0.\n" + w2 +
           " holds the settings of another work, of the input file other.txt: a start by the same command "
           "would " +
           no_other_txt + w2 + ".\nExit, make " + here + "/W/vok.ini with " + lines +
           ", and make vok.ini lead to it again, and start again.\n"},
      {"the held file replaced by a link to an older file of its folder", "",
       [&] {
         // Here vok.ini itself still leads to W/vok.ini; it is that second name that turns into a
         // link. The words must follow it to its end and name W/other.ini as the file to edit.
         Write("W/other.ini", work + "PgenLine=2\nWorkDone=0\n");
         Relink("other.ini", "W/vok.ini");
       },
       "The file that kept the place of this work, " + here +
           "/W/vok.ini, is gone: the place was PgenLine=4 and WorkDone=0.\n" + here +
           "/W/other.ini holds PgenLine=2 and WorkDone=0" + earlier +
           "Exit, set PgenLine=4 and WorkDone=0 in " + here +
           "/W/other.ini, so that it holds one PgenLine line and one WorkDone line, whatever their letters, "
           "and "
           "start again.\n"},
      {"the held file replaced by a link to another work's file", "",
       [&] {
         Write("W/other.ini", "PgenInputFile=other.txt\nWorkDone=0\n");
         Relink("other.ini", "W/vok.ini");
       },
       "The file that kept the place of this work, " + here +
           "/W/vok.ini, is gone: the place was PgenLine=4 and WorkDone=0.\n" + here +
           "/W/other.ini holds the settings of another work, of the input file other.txt: a start by the "
           "same command would " +
           no_other_txt + here + "/W/other.ini.\nExit, replace the link " + here +
           "/W/vok.ini by a file with " + lines + ", and start again.\n"},
      {"the held file replaced by a link that leads nowhere", "", [] { Relink("gone.ini", "W/vok.ini"); },
       "The file that kept the place of this work, " + here +
           "/W/vok.ini, is gone: the place was PgenLine=4 and WorkDone=0.\nExit, make " + here +
           "/W/gone.ini with " + lines + ", and start again.\n"},
      {"the held folder removed", "", [] { std::filesystem::remove_all("W"); },
       "This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
           "/W/vok.ini is gone with its folder.\nPut the folder back and choose Test/Continue, or exit, make "
           "the "
           "folder " +
           here + "/W and in it vok.ini with " + lines + ", and start again.\n"},
      {"the held folder removed and made anew with an older settings file", "",
       [&] {
         std::filesystem::remove_all("W");
         // A new folder of the same name is not the folder the run began in. The words must still
         // call the old file gone with its folder, and then describe the new file apart from it. A
         // folder that was merely renamed is followed instead, and the words give its new name,
         // W3.
         std::filesystem::create_directory("W");
         Write("W/vok.ini", work + "PgenLine=2\nWorkDone=0\n");
       },
       "This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
           "/W/vok.ini is gone with its folder.\n" + here + "/W/vok.ini holds PgenLine=2 and WorkDone=0" +
           earlier + "Exit, set PgenLine=4 and WorkDone=0 in " + here +
           "/W/vok.ini, so that it holds one PgenLine line and one WorkDone line, whatever their letters, "
           "and "
           "start again.\n"},
      {"the held folder removed and made anew with another work's file", "",
       [&] {
         std::filesystem::remove_all("W");
         std::filesystem::create_directory("W");
         Write("W/vok.ini", "PgenInputFile=other.txt\nWorkDone=0\n");
       },
       "This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
           "/W/vok.ini is gone with its folder.\n" + here +
           "/W/vok.ini holds the settings of another work, of the input file other.txt: a start by the same "
           "command would " +
           no_other_txt + here +
           "/W/vok.ini.\nExit, make vok.ini lead to a settings file of this work's own, with " + lines +
           ", and start again.\n"},
      {"the held folder moved", "", [] { std::filesystem::rename("W", "W3"); },
       "The place of this work, PgenLine=4 and WorkDone=0, is kept in " + here +
           "/W3/vok.ini.\nMake vok.ini lead to " + here +
           "/W3/vok.ini again and choose Test/Continue, or exit and start again once it does.\n"},
  };
  // Each pass builds the same start: vok.ini leads to W/vok.ini, which holds the work, and W2 is
  // there for the change to point at.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // W3 comes into being in the case that renames W; left in place it would meet the next pass.
    // remove_all does nothing for a folder that does not exist.
    for (const char* folder : {"W", "W2", "W3"}) std::filesystem::remove_all(folder);
    // Removes the link itself, not the file it leads to. It has to go, since create_symlink below
    // throws when the name is taken.
    std::filesystem::remove("vok.ini");
    std::filesystem::create_directory("W");
    // The first line is a header and does not count: PgenLine=1 is 3 400 and PgenLine=4 is 3 2000.
    Write("in.txt", "1000:P:1:2\n3 400\n3 408\n3 410\n3 2000\n");
    Write("W/vok.ini", work + "WorkDone=0\n");
    std::filesystem::create_directory("W2");
    // "none" leaves the name free for a change that puts a folder or a pipe there. An empty text
    // is different: it writes an empty file, which is a case of its own.
    if (c.other != "none") Write("W2/vok.ini", c.other);
    std::filesystem::create_symlink("W/vok.ini", "vok.ini");
    Restart();
    world.in_squaring = [&](std::uint32_t bit) {
      // The three smaller candidates stay below 1000 bits, so the condition first holds in the
      // fourth line. That is why the expected messages speak of PgenLine=4.
      if (gTestBits > 1000 && bit == 100) c.change();
    };
    RunWorker();
    // Progress lines come before, so the end alone is compared; it also proves that nothing is
    // printed after the advice.
    EXPECT_THAT(world.screen, EndsWith("Execution halted.\n" + c.told));
  }
}

// Where the first file names a route, the words at a stop begin the route at the first file, as a start does,
// and name the file that the next start takes, in the folder that it takes the names from.
TEST_F(Worker, AStopInARouteNamesTheFileThatTheNextStartTakesFromTheFirst) {
  const std::string here = std::filesystem::current_path().string();
  const std::string work = "PgenInputFile=in.txt\nPgenOutputFile=out.txt\n";
  // The folder is put straight after `here`, so it is either empty or begins with a slash, as "/C"
  // does.
  const auto lines = [&](const std::string& folder) {
    return "the lines PgenInputFile=" + here + folder + "/in.txt, PgenOutputFile=" + here + folder +
           "/out.txt, PgenLine=4 and WorkDone=0";
  };
  // Expected where W/vok.ini was reached through a first file with a working folder or a route:
  // the run then keeps its place in memory and leaves that file as it was.
  const std::string kept =
      "The place of this work, PgenLine=4 and WorkDone=0, is kept in memory only, for this run does not "
      "write " +
      here + "/W/vok.ini.\n";
  const struct {
    const char* what;
    // Empty when vok.ini is itself the link to the work, as in the last case.
    std::string first;   ///< vok.ini, the first file
    std::string linked;  ///< the link to W/vok.ini, which holds the work
    std::string held;    ///< what W/vok.ini holds but its place
    std::function<void()> change;
    std::string told;
  } kCases[] = {
      {"a working folder whose link moves while the first file loses its WorkingDir line", "WorkingDir=C\n",
       "C/vok.ini", work,
       [&] {
         // The worker works in C.
         Write(here + "/W2/vok.ini", work + "PgenLine=2\nWorkDone=0\n");
         Relink("../W2/vok.ini", here + "/C/vok.ini");
         // Without its WorkingDir line the first file no longer leads to C, so the next start
         // would not even reach the moved link. The words therefore speak of the first file naming
         // no input, not of the place 2 in W2, and the advice has to restore both the link and the
         // line.
         Write(here + "/vok.ini", kCommonSettings);
       },
       kept + here + "/vok.ini names no input file: a start by the same command would test nothing.\nMake " +
           here + "/C/vok.ini lead to " + here + "/W/vok.ini again, and set WorkingDir=C in " + here +
           "/vok.ini and choose Test/Continue, or exit, write " + lines("/C") + " into " + here +
           "/vok.ini in place of what it holds, and start again.\n"},
      {"a working folder and a route by a full name", "WorkingDir=C\nprime.ini=" + here + "/S/real.ini\n",
       "S/real.ini", work,
       [&] {
         Write(here + "/W2/real.ini", work + "PgenLine=2\nWorkDone=0\n");
         // The route gives S/real.ini by its full name, but the words must name W2/real.ini, the
         // file at the end of the link, because that is the one to edit.
         Relink("../W2/real.ini", here + "/S/real.ini");
       },
       kept + here + "/vok.ini names the settings file " + here +
           "/W2/real.ini, which holds PgenLine=2 and WorkDone=0: a start by the same command would test "
           "lines "
           "2 to 3 again, and may record their primes twice.\nMake " +
           here + "/S/real.ini lead to " + here + "/W/vok.ini again and choose Test/Continue, or exit, set " +
           "PgenLine=4 and WorkDone=0 in " + here +
           "/W2/real.ini, so that it holds one PgenLine line and one WorkDone line, whatever their letters, "
           "and start again.\n"},
      {"a route to the first file by another spelling, whose folder is made anew with another work's file",
       "", "vok.ini", "prime.ini=./vok.ini\n" + work,
       [&] {
         std::filesystem::remove_all("W");
         std::filesystem::create_directory("W");
         // WorkDone=1 makes the outcome simpler than in the like case with WorkDone=0 above: a
         // start tests nothing, so the words do not mention a missing input file.
         Write("W/vok.ini", "PgenInputFile=other.txt\nWorkDone=1\n");
       },
       "This work was at PgenLine=4 and WorkDone=0; its settings file " + here +
           "/W/vok.ini is gone with its folder.\n" + here +
           "/W/vok.ini holds the settings of another work, of the input file other.txt: a start by the same "
           "command would test nothing.\nExit, make ./vok.ini lead to a settings file of this work's own, "
           "with " +
           lines("") + ", and start again.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"C", "S", "W", "W2"}) {
      std::filesystem::remove_all(folder);
      std::filesystem::create_directory(folder);
    }
    std::filesystem::remove("vok.ini");
    // The input has to lie where the worker will look for it: in C when the first file sets a
    // working folder, otherwise beside vok.ini.
    const std::string folder = c.first.starts_with("WorkingDir") ? "C/" : "";
    Write(folder + "in.txt", "1000:P:1:2\n3 400\n3 408\n3 410\n3 2000\n");
    Write("W/vok.ini", c.held + kCommonSettings + "WorkDone=0\n");
    // With an empty first text vok.ini must not exist yet, or create_symlink below would throw.
    if (!c.first.empty()) Write("vok.ini", c.first + kCommonSettings);
    // A link's text is read from the folder the link lies in, so one in C or S needs "../" to
    // reach W, while vok.ini itself does not.
    std::filesystem::create_symlink(std::string(c.linked == "vok.ini" ? "" : "../") + "W/vok.ini", c.linked);
    Restart();
    world.in_squaring = [&](std::uint32_t bit) {
      if (gTestBits > 1000 && bit == 100) c.change();
    };
    RunWorker();
    EXPECT_THAT(world.screen, EndsWith("Execution halted.\n" + c.told));
    // A run with WorkingDir=C leaves the process in C. Without the way back, the relative names of
    // the next pass would all be taken below C.
    std::filesystem::current_path(here);
  }
}

// A refusal counts as an end of the work: the closing words are those of a finished run, and
// WorkDone=1 is stored so that a later start does not take the same work up again.
TEST_F(Worker, ExpressionsAreRefusedAndMarkedDone) {
  Start("Work=1\n" + kWorkSettings);
  RunWorker();
  EXPECT_EQ(world.screen, "Expression testing not yet implemented.\n" + kMoreWork);
  EXPECT_EQ(Stored("WorkDone"), "1");
}

TEST_F(Worker, BatteryPowerStopsTheWorkUntilTheMainsReturn) {
  Start("RunOnBattery=0\n" + kWorkSettings);
  // The change of power at bit 100 does not stop anything by itself; the worker looks at the power
  // once gPowerCheckPending is set, at bit 200. The two are kept apart to show this.
  world.in_squaring = [](std::uint32_t bit) {
    if (bit == 100) world.on_battery = true;
    if (bit == 200) gPowerCheckPending = true;
  };
  RunWorker();
  EXPECT_THAT(world.screen, EndsWith(kBattery));

  world.screen.clear();
  // The power is still off, so this run has to stop again. It resumes at bit 202, past both bits
  // of the hook, so the stop does not come from the hook's flag.
  gBatteryStop = kPowerChangedSinceStop;
  RunWorker();
  // Exactly two lines: the work was taken up where it had stopped, then given up without repeating
  // the battery message and without reaching the end.
  EXPECT_THAT(Lines(world.screen), ElementsAre(HasSubstr(" at bit 202 "), StartsWith("Using")));

  // With the mains back the same signal lets the work run to its end, and the battery state must
  // be cleared afterwards.
  world.on_battery = false;
  gBatteryStop = kPowerChangedSinceStop;
  RunWorker();
  EXPECT_THAT(world.screen, EndsWith(kMoreWork));
  EXPECT_EQ(gBatteryStop, kNoBatteryStop);
}

// Without a RunOnBattery setting, battery power is no reason to stop. The pending check is still
// used up, and the same call tries again to add the icon that failed.
TEST_F(Worker, ByDefaultItRunsOnBatteryAndRetriesAMissingIcon) {
  world.on_battery = true;
  gPowerCheckPending = gTrayAddFailed = true;
  EXPECT_FALSE(CheckStopRequest());
  EXPECT_FALSE(gPowerCheckPending);
  EXPECT_EQ(world.icons, "add ");
}

// Settings 1 to 6 give the idle class and 7 to 10 the normal one. Values outside 1 to 10 get level
// 2, but their class differs: 0 goes with idle, while 11 and -1 go with normal.
TEST_F(Worker, EachPrioritySettingHasItsClassAndLevel) {
  constexpr PriorityClass kIdle = PriorityClass::kIdle, kNormal = PriorityClass::kNormal;
  const struct {
    int setting;
    PriorityClass process;
    int thread;
  } kCases[] = {{1, kIdle, -15}, {2, kIdle, -2},   {3, kIdle, -1},   {4, kIdle, 0},   {5, kIdle, 1},
                {6, kIdle, 2},   {7, kNormal, -2}, {8, kNormal, -1}, {9, kNormal, 0}, {10, kNormal, 1},
                {0, kIdle, 2},   {11, kNormal, 2}, {-1, kNormal, 2}};
  for (const auto& c : kCases) {
    gPriority = c.setting;
    ApplyWorkerPriority();
    EXPECT_EQ(world.priority, std::pair(c.process, ThreadPriority{c.thread})) << c.setting;
  }
  // Without an Affinity setting the processor must be left alone, whatever the priority.
  EXPECT_FALSE(world.processor);
}

// The major version alone does not decide: 5 counts as Windows 2000 or later just with the NT
// kind.
TEST_F(Worker, AffinityAppliesExceptOnWindows9x) {
  const struct {
    SystemVersion version;
    bool is_9x, is_2000;
  } kCases[] = {{{SystemVersion::kWindows9x, 5}, true, false},
                {{SystemVersion::kWindowsNT, 4}, false, false},
                {{SystemVersion::kWindowsNT, 5}, false, true}};
  for (const auto& c : kCases) {
    Start("Affinity=35\n");
    world.version = c.version;
    ApplyWorkerPriority();
    EXPECT_EQ(IsWindows9x(), c.is_9x);
    EXPECT_EQ(IsWindows2000OrLater(), c.is_2000);
    // The setting 35 ends up as processor 3, which is 35 modulo 32. An unset processor reads as
    // -1, so one comparison covers the versions with and without affinity.
    EXPECT_EQ(world.processor.value_or(-1), c.is_9x ? -1 : 3);
  }
}

TEST_F(Worker, AfterAnyFailedAllocationTheNextRunFinishesTheWork) {
  const std::string primes = "1:P:1:2\n3 534\n";
  // Each pass lets a later allocation fail, so every point where the run can fail is tried in
  // turn. There is no fixed limit: the loop ends at the first n for which the run finishes without
  // a failure.
  for (std::int64_t n = 0;; ++n) {
    Start(kWorkSettings);
    // The whole file is compared below, so primes left by the pass before must not be in it.
    std::filesystem::remove("out.txt");
    // The screen and the titles of the harness must not be what fails.
    world.screen.reserve(4096);
    world.titles.reserve(8);
    FailingAllocation failure(n);
    EXPECT_NO_THROW(RunWorker()) << "allocation " << n;
    // Ends the failing before the checks, which allocate themselves when they build `joined` and
    // the messages.
    if (!failure.stop()) break;
    // The message may be broken into lines anywhere before its end.
    std::string joined = world.screen;
    // The message may be wrapped at any of its spaces, so line ends are turned back into spaces
    // before the search.
    std::ranges::replace(joined, '\n', ' ');
    EXPECT_THAT(joined, HasSubstr("out of memory (error 1005). ")) << "allocation " << n;
    EXPECT_FALSE(gWorkerRunning);

    Restart();
    RunWorker();
    // The file must hold the header and the prime exactly once: a failure may neither lose the
    // result nor have it recorded twice, wherever it struck.
    EXPECT_EQ(Read("out.txt"), primes) << "allocation " << n;
    EXPECT_EQ(Stored("WorkDone"), "1") << "allocation " << n;
  }
}

}  // namespace
}  // namespace vok::test
