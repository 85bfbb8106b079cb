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
/// The route that the first file gave this run, and whether the first file is its settings file, whose name
/// led back then leads a start back along the route too.
SettingsRoute gRoute;
bool gFirstIsTheSettings = true;

/// What a start by the same command takes for the run's settings file, through the route that its first file
/// names now, read as a start reads it, with the names taken in the folder that it enters. Another file of
/// settings is taken by its own name.
StartsSettings TheNextStartsSettings(const std::string& name, const std::string& entered) {
  if (name != gSettingsFileName || gFirstFile.empty()) {
    const std::string taken = NameAsTakenIn(entered, name);
    const std::string file = FullFileName(WhereLinksLead(taken));
    return {
        .by_the_name = true, .from = file, .file = file, .folder = entered, .holds = ReadSettingsOnce(taken)};
  }
  const std::string first_file = NameAsTakenIn(entered, gFirstFile);
  const SettingsReading first = ReadSettingsOnce(first_file);
  const SettingsRoute route = RouteOfAStart(
      LastPart(first_file),
      [&](std::string_view key, std::string_view fallback) { return first.String(key, fallback); });
  // The first file's folder, from which a start takes the working folder's name; empty for the current one.
  const std::string start = FolderPart(first_file);
  std::string folder = route.folder.empty() ? route.folder : NameAsTakenIn(start, route.folder);
  if (folder.empty()) folder = start;
  const std::string file = NameAsTakenIn(folder, route.settings);
  return {.by_the_name =
              gFirstIsTheSettings || (route.folder == gRoute.folder && route.settings == gRoute.settings),
          .from = FullFileName(WhereLinksLead(first_file)),
          .file = FullFileName(WhereLinksLead(file)),
          .folder = folder.empty() ? folder : FullFolderName(folder),
          .holds = ReadSettingsOnce(file)};
}

}  // namespace

std::string FirstSettingsFile() { return gFirstFile; }

std::string RouteLinesOfThisRun() {
  std::string lines;
  if (!gRoute.folder.empty()) lines = "WorkingDir=" + gRoute.folder;
  if (gRoute.settings != LastPart(gFirstFile))
    lines += (lines.empty() ? "prime.ini=" : " and prime.ini=") + gRoute.settings;
  return lines;
}

bool SettingsKeptInMemoryOnly() { return !gRoute.folder.empty(); }

std::string SettingsNameAsTheUserFindsIt() {
  // A name taken in a working folder that the first file named is not one from where the user started.
  return gRoute.folder.empty() ? gSettingsFileName : NameAsTakenIn(FullFolderName("."), gSettingsFileName);
}

SettingLookup TheRunsSettings() {
  return [](std::string_view key, std::string_view fallback) {
    return SettingGetString(gSettingsFileName, key, fallback);
  };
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
  gRoute = route;
  gFirstIsTheSettings = route.folder.empty() && IsSameFile(route.settings, first);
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
