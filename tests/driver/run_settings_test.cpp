/*
 * Starts the driver with various settings files and checks the globals that come of them: file
 * names, limits, processor speed and feature bits. `Start` writes vok.ini and restarts, so each
 * call begins from its own settings; the last test then sets the processor's globals by hand to
 * get a fixed description.
 */
#include "driver/run_settings.h"

#include "driver/cpu_description.h"
#include "driver/harness.h"
#include "driver/settings.h"
#include "fftcore/cpu.h"

namespace vok::test {
namespace {

using RunSettings = DriverTest;

std::vector<std::string> FileNames() { return {gSettingsFileName, gResultsFileName, gLogFileName}; }

TEST_F(RunSettings, FilesAreNamedByInstanceAndRenamedByTheFirstSettingsFile) {
  EXPECT_THAT(FileNames(), ElementsAre("vok.ini", "results.txt", "prime.log"));
  SetupFileNames(3);
  EXPECT_THAT(FileNames(), ElementsAre("vok0003.ini", "resu0003.txt", "prim0003.log"));

  // A long name must come through whole, without being cut.
  const std::string long_name(200, 'r');
  Write("vok0000.ini", "prime.ini=other.ini\nprime.log=other.log\nresults.txt=" + long_name + "\n");
  SetupFileNames(0);
  EXPECT_THAT(FileNames(), ElementsAre("other.ini", long_name, "other.log"));
}

TEST_F(RunSettings, AWorkingDirectorySuppliesTheSettingsAndIsNeverWrittenBack) {
  std::filesystem::create_directory("work");
  Write("work/vok.ini", "Priority=4\n");
  Start("WorkingDir=work\nPriority=9\n");
  // Both files give a priority, and the one in the working directory wins over the 9 beside
  // `WorkingDir`.
  EXPECT_EQ(gPriority, 4);

  SettingSetInt(gSettingsFileName, "PgenLine", 5);
  SettingSetInt(gSettingsFileName, "WorkDone", 1);
  // The new value can be read back in the process although the file on the disk stays as it was.
  EXPECT_EQ(SettingGetInt(gSettingsFileName, "PgenLine", 1), 5);
  EXPECT_EQ(Read("../work/vok.ini"), "Priority=4\n");
}

TEST_F(RunSettings, ValuesAreHeldWithinTheirLimits) {
  Start("PercentPrecision=-1\nOutputIterations=0\nResultsFileIterations=500\n");
  EXPECT_EQ(gPercentPrecision, 6u);
  EXPECT_EQ(gOutputIterations, 1u);
  EXPECT_EQ(gResultsFileIterations, 1000u);

  for (const auto& [given, mhz] : {std::pair{100000, 50000}, {1234, 1234}, {-3, 25}}) {
    Start(Format("CpuOverride=1\nCpuSpeed=%d\n", given));
    EXPECT_EQ(cpu_speed_mhz, mhz);
  }
  // Without a time-stamp counter the measurement gives 100.
  for (const std::string not_given : {"CpuOverride=1\nCpuSpeed=99\n", "CpuSpeed=1234\n"}) {
    // A speed of 99 counts as not given even with the override, and 1234 counts for nothing
    // without it, so both fall back on the measurement.
    Start("CpuSupportsRDTSC=0\n" + not_given);
    EXPECT_EQ(cpu_speed_mhz, 100) << not_given;
  }
}

TEST_F(RunSettings, EachFeatureKeyClearsSetsOrKeepsItsOwnBit) {
  const std::pair<const char*, int> kKeys[] = {{"RDTSC", 0x01}, {"CMOV", 0x02}, {"Prefetch", 0x04},
                                               {"SSE", 0x08},   {"SSE2", 0x10}, {"3DNow", 0x40}};
  cpu_identify();
  // The bits found on this machine are the baseline, so the test holds on any processor: 0 clears
  // the key's bit, 1 sets it, and 2 leaves it as found.
  const int found = cpu_flags;
  for (const auto& [feature, bit] : kKeys) {
    for (const auto& [value, flags] : {std::pair{0, found & ~bit}, {1, found | bit}, {2, found}}) {
      Write("vok.ini", Format("CpuSupports%s=%d\n", feature, value));
      Restart();
      EXPECT_EQ(cpu_flags, flags) << feature << '=' << value;
    }
  }
}

TEST_F(RunSettings, TheProcessorIsDescribedLineByLine) {
  Start("CpuOverride=1\nCpuSpeed=1500\n");
  cpu_brand = "Some processor";
  cpu_l1_cache_kb = 32;
  cpu_l2_cache_kb = -1;
  // 0x29 is 0x20 + 0x08 + 0x01, hence MMX, SSE and RDTSC. The bit 0x02 has no name in the list, so
  // alone it gives the bare heading, while no bits at all give no line.
  const std::pair<int, std::string> kCases[] = {
      {0x7F, "CPU features: RDTSC, Prefetch, 3DNow!, MMX, SSE, SSE2\n"},
      {0x29, "CPU features: RDTSC, MMX, SSE\n"},
      {0x02, "CPU features\n"},
      {0x00, ""},
  };
  for (const auto& [flags, line] : kCases) {
    cpu_flags = flags;
    EXPECT_EQ(DescribeCpu(), "Some processor\nCPU speed: 1500.00 MHz\n" + line +
                                 "L1 cache size: 32 KB\nL2 cache size: unknown\n");
  }
}

}  // namespace
}  // namespace vok::test
