#include "driver/run_settings.h"

#include <algorithm>

#include "driver/settings.h"
#include "driver/text.h"
#include "fftcore/cpu.h"
#include "platform/files.h"

namespace vok {
namespace {

constexpr int kNotGiven = 99;
constexpr unsigned kMostPercentDecimals = 6;
constexpr unsigned kFewestBitsPerMark = 1000;
constexpr double kSlowestMhz = 25, kFastestMhz = 50000;

struct FeatureKey {
  const char* key;
  std::int32_t flag;
};
constexpr FeatureKey kFeatureKeys[] = {
    {"CpuSupportsRDTSC", CPU_RDTSC}, {"CpuSupportsCMOV", CPU_CMOV}, {"CpuSupportsPrefetch", CPU_PREFETCH},
    {"CpuSupportsSSE", CPU_SSE},     {"CpuSupportsSSE2", CPU_SSE2}, {"CpuSupports3DNow", CPU_3DNOW},
};

int Setting(const char* key, int fallback) { return SettingGetInt(gSettingsFileName, key, fallback); }

}  // namespace

void SetupFileNames(int instance) {
  const auto name = [instance](const char* plain, const char* stem, const char* extension) {
    return instance < 0 ? plain : Format("%s%04d.%s", stem, instance, extension);
  };
  const std::string first = name("vok.ini", "vok", "ini");
  const std::string folder = SettingGetString(first, "WorkingDir");
  gResultsFileName = SettingGetString(first, "results.txt", name("results.txt", "resu", "txt"));
  gLogFileName = SettingGetString(first, "prime.log", name("prime.log", "prim", "log"));
  gSettingsFileName = SettingGetString(first, "prime.ini", first);

  if (!folder.empty()) {
    EnterFolder(folder);
    KeepSettingsInMemory(gSettingsFileName);
  }
}

void LoadSettings() {
  gPercentPrecision = std::min<unsigned>(Setting("PercentPrecision", 2), kMostPercentDecimals);
  gOutputIterations = std::max<unsigned>(Setting("OutputIterations", 10000), 1);
  gResultsFileIterations = std::max<unsigned>(Setting("ResultsFileIterations", 99999999), kFewestBitsPerMark);
  gDiskWriteMinutes = Setting("DiskWriteTime", 30);
  gTwoBackupFiles = Setting("TwoBackupFiles", 1) != 0;
  gRunOnBattery = Setting("RunOnBattery", 1) != 0;
  gErrorCheck = Setting("ErrorCheck", 0) != 0;
  gPriority = Setting("Priority", 1);
  gAffinity = Setting("Affinity", kAnyProcessor);
  gHideIcon = Setting("HideIcon", 0) != 0;
  gTrayIcon = Setting("TrayIcon", 1) != 0;
  gCumulativeTiming = Setting("CumulativeTiming", 0) != 0;

  LoadCpuFeatureOverrides();
  gHaveFastClock = cpu_has_perf_counter();
}

void LoadCpuFeatureOverrides() {
  cpu_identify();
  for (const auto& [key, flag] : kFeatureKeys) {
    const int supported = Setting(key, kNotGiven);
    if (supported == 0) cpu_flags &= ~flag;
    if (supported == 1) cpu_flags |= flag;
  }
  LoadCpuSpeed();
}

void LoadCpuSpeed() {
  cpu_measure_speed();
  const int given = Setting("CpuSpeed", kNotGiven);
  if (Setting("CpuOverride", 0) != 0 && given != kNotGiven) cpu_speed_mhz = given;
  cpu_speed_mhz = std::clamp(cpu_speed_mhz, kSlowestMhz, kFastestMhz);
}

}  // namespace vok
