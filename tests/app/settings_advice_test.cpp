// The advice at a stop for the settings name, followed as written on Windows: X's vok.ini, a link to W's, is
// led to W2's file while the second line is tested, and W2's file is another work's, names a file of this
// work by its route, holds this work's in small letters and CR LF lines with the input file spelled anew, or
// holds no work; or the name is a plain file replaced by a link to another work's file, or a route's folder
// is removed and made anew with another work's file. Each alternative of the advice is taken from the same
// stop made anew, and then this work goes on from its second line to the end, and the other work, started by
// its own folder O, tests each of its lines from the first: every line of both is tested once, and every
// prime recorded once.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/shell.h"
#include "platform/files.h"

namespace vok::test {
namespace {

// 3*2^n-1 is prime for n = 391, 458, 470, 827 and 155930, as the published tables have it. The second line of
// this work takes a few seconds, time enough to change the name while it is tested.
constexpr std::string_view kHeader = "1000:M:1:2:2\r\n";
constexpr const char* kCandidates = "1000:M:1:2:2\n3 470\n3 155930\n3 827\n";
constexpr const char* kOtherCandidates = "1000:M:1:2:2\n3 391\n3 392\n3 458\n3 459\n";
constexpr const char* kInFlight = "Bit 1000 / 155932";

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != text.npos; at += part.size()) ++count;
  return count;
}

std::string Replaced(std::string text, std::string_view mark, const std::string& by) {
  for (size_t at; (at = text.find(mark)) != text.npos;) text.replace(at, mark.size(), by);
  return text;
}

/// One alternative of the advice: what is done, in the folder that holds X, and whether it ends with Test /
/// Continue in the program that goes on running, or with an exit and a start of vok.exe by `-W X`.
struct Alternative {
  std::string done;
  bool continues;
};

constexpr const char* kRetarget = "ln -s ../W2/vok.ini X/new && mv -T X/new X/vok.ini";

/// What W2's file holds, what the screen says from "Execution halted." to its end ("<home>" for the folder
/// that holds X), the alternatives of its advice, and the change made while the second line is tested.
struct AdviceCase {
  const char* what;
  const char* set_up;  ///< in the folder that holds X, W, W2 and O, where O/other.ini is the other work's
  const char* said;
  std::vector<Alternative> alternatives;
  const char* change = kRetarget;
};

constexpr const char* kLeadBack = "ln -sfn ../W/vok.ini X/vok.ini";
/// This work's settings at its second line as the advice gives them, written by the shell into the file named
/// after it.
constexpr const char* kOwnSettingsInto =
    "printf '%s\\n' 'PgenInputFile=<home>\\X\\in.txt' 'PgenOutputFile=<home>\\X\\out.txt' 'PgenLine=2' "
    "'WorkDone=0' >";
constexpr const char* kSetPlaceInW2 =
    "sed -i '/^pgenline=/Id; /^workdone=/Id' W2/vok.ini && printf 'PgenLine=2\\nWorkDone=0\\n' >>W2/vok.ini";

const AdviceCase kCases[] = {
    {"another folder's own work, by the same relative names as this one's",
     "mv O/other.txt O/in.txt && rm O/other.ini && "
     "printf 'PgenInputFile=in.txt\\nPgenOutputFile=out.txt\\nPgenLine=1\\nWorkDone=0\\nBootDelay=0\\n"
     "TrayIcon=0\\nPriority=9\\n' >O/vok.ini",
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\O\\vok.ini holds the settings of another work, of the input file <home>\\O\\in.txt: a start "
     "by the same command would test line 1 again, and may record its prime twice, keeping its place in "
     "<home>\\O\\vok.ini and setting WorkDone=1 there at the end.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit and start again once "
     "it does.\n",
     {{kLeadBack, true}, {kLeadBack, false}},
     "ln -s ../O/vok.ini X/new && mv -T X/new X/vok.ini"},
    {"another work's settings file",
     "cp O/other.ini W2/vok.ini && printf 'prime.ini=..\\\\W2\\\\vok.ini\\n' >O/vok.ini",
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\W2\\vok.ini holds the settings of another work, of the input file <home>\\O\\other.txt: a "
     "start by the same command would test <home>\\O\\other.txt from line 1 in place of this work.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit and start again once "
     "it "
     "does.\n",
     {{kLeadBack, true}, {kLeadBack, false}}},
    {"a settings file that names an older one of this work by its route",
     "printf 'prime.ini=..\\\\W2\\\\real2.ini\\n' >W2/vok.ini && "
     "printf "
     "'PgenInputFile=in.txt\\nPgenOutputFile=out.txt\\nPgenLine=1\\nWorkDone=0\\nBootDelay=0\\nTrayIcon="
     "0\\nPriority=9\\n' "
     ">W2/real2.ini && printf 'prime.ini=other.ini\\n' >O/vok.ini",
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\W2\\vok.ini names the settings file <home>\\W2\\real2.ini, which holds PgenLine=1 and "
     "WorkDone=0: "
     "a start by the same command would test line 1 again, and may record its prime twice.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit, set PgenLine=2 and "
     "WorkDone=0 in <home>\\W2\\real2.ini, so that it holds one PgenLine line and one WorkDone line, "
     "whatever "
     "their letters, and start again.\n",
     {{kLeadBack, true},
      {kLeadBack, false},
      {"sed -i '/^pgenline=/Id; /^workdone=/Id' W2/real2.ini && printf 'PgenLine=2\\nWorkDone=0\\n' "
       ">>W2/real2.ini",
       false}}},
    {"this work's settings file in small letters and CR LF lines, its input file spelled .\\in.txt",
     "printf "
     "'priority=9\\r\\npgeninputfile=.\\\\in.txt\\r\\npgenoutputfile=out.txt\\r\\npgenline=1\\r\\n"
     "workdone=0\\r\\nbootdelay=0\\r\\ntrayicon=0\\r\\n' >W2/vok.ini && printf 'prime.ini=other.ini\\n' "
     ">O/vok.ini",
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\W2\\vok.ini holds PgenLine=1 and WorkDone=0: a start by the same command would test line 1 "
     "again, and may record its prime twice.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit, set PgenLine=2 and "
     "WorkDone=0 in <home>\\W2\\vok.ini, so that it holds one PgenLine line and one WorkDone line, whatever "
     "their letters, and start again.\n",
     {{kLeadBack, true}, {kLeadBack, false}, {kSetPlaceInW2, false}}},
    {"an empty settings file",
     ": >W2/vok.ini && printf 'prime.ini=other.ini\\n' >O/vok.ini",
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\W2\\vok.ini names no input file: a start by the same command would test nothing.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit, write the lines "
     "PgenInputFile=<home>\\X\\in.txt, PgenOutputFile=<home>\\X\\out.txt, PgenLine=2 and WorkDone=0 into "
     "<home>\\W2\\vok.ini in place of what it holds, and start again.\n",
     {{kLeadBack, true}, {kLeadBack, false}, {std::string(kOwnSettingsInto) + "W2/vok.ini", false}}},
    {"a settings file of junk lines",
     "printf 'junk\\n[settings]\\n' >W2/vok.ini && printf 'prime.ini=other.ini\\n' >O/vok.ini",
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\W2\\vok.ini names no input file: a start by the same command would test nothing.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit, write the lines "
     "PgenInputFile=<home>\\X\\in.txt, PgenOutputFile=<home>\\X\\out.txt, PgenLine=2 and WorkDone=0 into "
     "<home>\\W2\\vok.ini in place of what it holds, and start again.\n",
     {{std::string(kOwnSettingsInto) + "W2/vok.ini", false}}},
    {"a plain settings file replaced by a link to another work's file",
     "rm X/vok.ini && cp -p W/vok.ini X/vok.ini && mv O/other.ini X/other.ini && "
     "printf 'prime.ini=..\\\\X\\\\other.ini\\n' >O/vok.ini",
     "Execution halted.\n"
     "The file that kept the place of this work, <home>\\X\\vok.ini, is gone: the place was PgenLine=2 and "
     "WorkDone=0.\n"
     "<home>\\X\\other.ini holds the settings of another work, of the input file <home>\\O\\other.txt: a "
     "start by the same command would test <home>\\O\\other.txt from line 1 in place of this work.\n"
     "Exit, replace the link <home>\\X\\vok.ini by a file with the lines PgenInputFile=<home>\\X\\in.txt, "
     "PgenOutputFile=<home>\\X\\out.txt, PgenLine=2 and WorkDone=0, and start again.\n",
     {{std::string("rm X/vok.ini && ") + kOwnSettingsInto + "X/vok.ini", false}},
     "ln -s other.ini X/new && mv -T X/new X/vok.ini"},
    {"a route's folder removed and made anew with another work's file",
     "rm X/vok.ini && printf 'prime.ini=S\\\\real.ini\\n' >X/vok.ini && mkdir X/S X/S2 && "
     "mv W/vok.ini X/S/real.ini && mv O/other.ini X/S2/real.ini && "
     "printf 'prime.ini=..\\\\X\\\\S2\\\\real.ini\\n' >O/vok.ini",
     "Execution halted.\n"
     "This work was at PgenLine=2 and WorkDone=0; its settings file <home>\\X\\S\\real.ini is gone with its "
     "folder.\n"
     "<home>\\X\\vok.ini names the settings file <home>\\X\\S\\real.ini, which holds the settings of "
     "another work, of the input file <home>\\O\\other.txt: a start by the same command would test "
     "<home>\\O\\other.txt from line 1 in place of this work.\n"
     "Exit, make a settings file of this work's own, with the lines PgenInputFile=<home>\\X\\in.txt, "
     "PgenOutputFile=<home>\\X\\out.txt, PgenLine=2 and WorkDone=0, and set prime.ini in <home>\\X\\vok.ini "
     "to its name, and start again.\n",
     {{std::string(kOwnSettingsInto) + "X/mine.ini && sed -i 's|^prime.ini=.*|prime.ini=mine.ini|' X/vok.ini",
       false}},
     "rm -rf X/S && mv X/S2 X/S && sed -i 's|S2|S|' O/vok.ini"},
};

using SettingsAdvice = WorkerScreen;

TEST_F(SettingsAdvice, EachAlternativeFollowedAsWrittenTestsEveryLineOfBothWorksOnce) {
  int index = 0;
  for (const AdviceCase& c : kCases) {
    for (const Alternative& alternative : c.alternatives) {
      SCOPED_TRACE(std::string(c.what) + ": " + alternative.done +
                   (alternative.continues ? ", Test/Continue" : ", a start"));
      const TestFolder home(' ' + std::to_string(index++));
      home.RunShell("mkdir W W2 X O");
      const ShellAtEnd unlink(home, "rm -f X/vok.ini X/new");
      const TestFolder x = home.In("X"), w = home.In("W"), other = home.In("O");
      x.Write("in.txt", kCandidates);
      w.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
      x.RunShell("ln -s ../W/vok.ini vok.ini");
      other.Write("other.txt", kOtherCandidates);
      other.WriteSettings(
          "WorkDone=0\nPgenInputFile=" + other / "other.txt" + "\nPgenOutputFile=" + other / "out.txt" + '\n',
          "other.ini");
      home.RunShell(c.set_up);

      EnterFolder(x.path());
      Start();
      x.WaitForText("results.txt", kInFlight);
      home.RunShell(c.change);
      const std::string screen = WaitForTheEnd();
      EXPECT_TRUE(EndsWithWhole(screen, Replaced(c.said, "<home>", home.path()))) << screen;
      EXPECT_EQ(x.Read("out.txt"), std::string(kHeader) + "3 470\r\n") << screen;

      home.RunShell(Replaced(alternative.done, "<home>", home.path()));
      if (alternative.continues) {
        const std::string went_on = Continue();
        EXPECT_TRUE(went_on.ends_with("Choose Test / Input Data to test more numbers.\n")) << went_on;
      } else {
        Program again(home, "-W \"" + x.path() + '"');
        again.WaitUntilIdle();
        EXPECT_EQ(again.Exit(), 0u);
      }
      EXPECT_EQ(x.Read("out.txt"), std::string(kHeader) + "3 470\r\n3 155930\r\n3 827\r\n");
      const std::string results = x.Read("results.txt");
      EXPECT_EQ(CountOf(results, "3*2^470-1 is "), 1) << results;
      EXPECT_EQ(CountOf(results, "3*2^827-1 is "), 1) << results;
      // The verdict of the line in flight at the stop may already stand in the results file.
      EXPECT_GE(CountOf(results, "3*2^155930-1 is "), 1) << results;
      EXPECT_LE(CountOf(results, "3*2^155930-1 is "), 2) << results;

      EnterFolder(home.path());
      Program others(home, "-W \"" + other.path() + '"');
      others.WaitUntilIdle();
      EXPECT_EQ(others.Exit(), 0u);
      EXPECT_EQ(other.Read("out.txt"), std::string(kHeader) + "3 391\r\n3 458\r\n");
      const std::string other_results = other.Read("results.txt");
      for (const char* number : {"3*2^391-1 is ", "3*2^392-1 is ", "3*2^458-1 is ", "3*2^459-1 is "})
        EXPECT_EQ(CountOf(other_results, number), 1) << number << '\n' << other_results;
    }
  }
}

}  // namespace
}  // namespace vok::test
