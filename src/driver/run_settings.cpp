#include "driver/run_settings.h"

#include <algorithm>

#include "driver/settings.h"
#include "driver/text.h"
#include "fftcore/cpu.h"
#include "platform/files.h"
#include "platform/names.h"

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

SettingsRoute RouteOfAStart(const std::string& first, const SettingLookup& value) {
  return {.folder = value("WorkingDir", ""), .settings = value("prime.ini", first)};
}

namespace {

/// The first file of this run, as it was read; its full name where the run entered a working folder.
std::string gFirstFile;

/// What a start by the same command takes for the run's settings file, through the route that its first file
/// names now, read as a start reads it, with the names taken in the folder that it enters. Another file of
/// settings is taken by its own name.
StartsSettings TheNextStartsSettings(const std::string& name, const std::string& entered) {
  const auto from_entered = [&](const std::string& file) {
    return entered.empty() || IsFromARoot(file) ? file : NameIn(entered, file);
  };
  if (name != gSettingsFileName || gFirstFile.empty()) {
    const std::string file = from_entered(name);
    return {.file = FullFileName(WhereLinksLead(file)), .folder = entered, .holds = ReadSettingsOnce(file)};
  }
  const std::string first_file = from_entered(gFirstFile);
  const SettingsReading first = ReadSettingsOnce(first_file);
  const SettingsRoute route = RouteOfAStart(
      LastPart(first_file),
      [&](std::string_view key, std::string_view fallback) { return first.String(key, fallback); });
  // The first file's folder, from which a start takes the working folder's name; empty for the current one.
  const std::string start = FolderPart(first_file);
  std::string folder =
      route.folder.empty() || IsFromARoot(route.folder) ? route.folder : NameIn(start, route.folder);
  if (folder.empty()) folder = start;
  const std::string file =
      folder.empty() || IsFromARoot(route.settings) ? route.settings : NameIn(folder, route.settings);
  return {.file = FullFileName(WhereLinksLead(file)),
          .folder = folder.empty() ? folder : FullFolderName(folder),
          .holds = ReadSettingsOnce(file)};
}

}  // namespace

std::string FirstSettingsFile() { return gFirstFile; }

std::string InTheFolderOf(const StartsSettings& start, const std::string& name) {
  return start.folder.empty() || IsFromARoot(name) ? name : NameIn(start.folder, name);
}

void SetupFileNames(int instance) {
  const auto name = [instance](const char* plain, const char* stem, const char* extension) {
    return instance < 0 ? plain : Format("%s%04d.%s", stem, instance, extension);
  };
  const std::string first = name("vok.ini", "vok", "ini");
  gResultsFileName = SettingGetString(first, "results.txt", name("results.txt", "resu", "txt"));
  gLogFileName = SettingGetString(first, "prime.log", name("prime.log", "prim", "log"));
  const SettingsRoute route = RouteOfAStart(first, [&](std::string_view key, std::string_view fallback) {
    return SettingGetString(first, key, fallback);
  });
  gSettingsFileName = route.settings;
  gFirstFile = route.folder.empty() ? first : FullFileName(first);
  SetNextStartRoute(TheNextStartsSettings);

  if (!route.folder.empty()) {
    EnterFolder(route.folder);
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
