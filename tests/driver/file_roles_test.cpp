/*
 * Checks that work does not start when two of its files are the same one, by name or through a
 * link, or when the output file has a save file's name. The first test runs TestWorkFile on each
 * such setup and looks at the message and at what must stay untouched; the second asks
 * WhyFilesMeet directly about names that must pass.
 */
#include "driver/file_roles.h"

#include <filesystem>

#include "driver/control.h"
#include "driver/harness.h"
#include "driver/messages.h"
#include "driver/text.h"
#include "driver/work_file.h"

namespace vok::test {
namespace {

using FileRoles = DriverTest;

TEST_F(FileRoles, NoFileOfTheWorkMayBeAnotherOrASaveFileAndTheWorkWaits) {
  const std::string input = "1000:P:1:2\n3 353\n";
  // An empty link means that the case makes none; otherwise `link` is created as a symbolic link
  // to `target`. `why` is the end of the expected message.
  const struct {
    const char* settings;
    std::filesystem::path link, target;
    std::string why;
  } kCases[] = {
      {"results.txt=in.txt\n", {}, {}, "its input file in.txt is the results file in.txt"},
      {"", "results.txt", "in.txt", "its input file in.txt is the results file results.txt"},
      {"prime.log=./in.txt\n", {}, {}, "its input file in.txt is the log file ./in.txt"},
      {"results.txt=vok.ini\n", {}, {}, "its results file vok.ini is the settings file vok.ini"},
      {"prime.log=results.txt\n", {}, {}, "its results file results.txt is the log file results.txt"},
      {"PgenInputFile=./vok.ini\n", {}, {}, "its input file ./vok.ini is the settings file vok.ini"},
      {"PgenOutputFile=prime.log\n", {}, {}, "its output file prime.log is the log file prime.log"},
      {"PgenOutputFile=vok.ini.tmp\n",
       {},
       {},
       "its output file vok.ini.tmp is the temporary settings file vok.ini.tmp"},
      {"", "vok.ini.tmp", "out.txt", "its output file out.txt is the temporary settings file vok.ini.tmp"},
      {"PgenOutputFile=z1170564\n", {}, {}, "its output file z1170564 is named as a save file"},
      {"PgenOutputFile=./z1170564\n", {}, {}, "its output file ./z1170564 is named as a save file"},
      {"", "out.txt", "z1170564", "its output file out.txt is named as a save file"},
      {"", "out.txt", "y0000001.0123456789ABCDEF", "its output file out.txt is named as a save file"},
      // The settings are replaced through a temporary file beside the one that their name leads to.
      {"PgenOutputFile=shared.ini.tmp\n", "vok.ini", "shared.ini",
       "its output file shared.ini.tmp is the temporary settings file " +
           (std::filesystem::current_path() / "shared.ini.tmp").string()},
  };
  for (const auto& c : kCases) {
    // Links of the case before must go first: create_symlink throws if the name is taken, and a
    // file written through an old link would land elsewhere.
    for (const char* name : {"results.txt", "out.txt", "vok.ini.tmp", "vok.ini", "shared.ini"})
      std::filesystem::remove(name);
    // The link has to stand before Start, which loads the settings through vok.ini.
    if (!c.link.empty()) std::filesystem::create_symlink(c.target, c.link);
    SCOPED_TRACE(c.why);
    Write("in.txt", input);
    Start(c.settings + kWorkSettings);
    // Files that meet unseen would feed the results back in as candidates without end: the stop ends that.
    gStopRequested = true;
    TestWorkFile();
    // Letters 0 and 4 single out "PgenInputFile", the one setting here that changes the input's
    // name. "PgenOutputFile" has an O at 4, and an empty string already fails at 0.
    const std::string name = c.settings[0] == 'P' && c.settings[4] == 'I' ? "./vok.ini" : "in.txt";
    EXPECT_EQ(world.screen, Format("Cannot test the input file %s: %s.\n", name.c_str(), c.why.c_str()));
    // Stored gives "unset" for a missing key, so "0" also shows that the entry is still there.
    EXPECT_EQ(Stored("WorkDone"), "0") << c.why;
    EXPECT_EQ(Read("in.txt"), input) << c.why;
    EXPECT_FALSE(std::filesystem::exists("z1170564")) << c.why;
    EXPECT_TRUE(gFailureReported) << c.why;
  }
}

TEST_F(FileRoles, FilesThatAreApartAndNamesOfOtherFormsPass) {
  Write("in.txt", "");
  Start("results.txt=Z1170564\nprime.log=z1170564.txt\n");
  // Near misses of a save file's name: six digits where z1170564 has seven, then fifteen
  // hexadecimal digits where a spare name has sixteen.
  EXPECT_EQ(WhyFilesMeet("in.txt", "z117056"), "");
  EXPECT_EQ(WhyFilesMeet("in.txt", "y0000001.0123456789ABCDE"), "");
  EXPECT_EQ(WhyFilesMeet("in.txt", "sub/z1170564"), "");
  EXPECT_EQ(WhyFilesMeet("in.txt", ""), "");
  EXPECT_EQ(WhyFilesMeet("in.txt", "sub/"), "");
}

}  // namespace
}  // namespace vok::test
