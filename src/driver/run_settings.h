// The names of the program's files, and the settings that are read once at the start into globals.
// The shell changes the globals while the worker runs, which reads them at the point of use.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "driver/settings.h"
#include "driver/start_plan.h"

namespace vok {

inline constexpr int kNoInstance = -1;
inline constexpr int kAnyProcessor = 99;

/// Empty until `SetupFileNames`, and constant from then on.
inline std::string gSettingsFileName, gResultsFileName, gLogFileName;

inline std::atomic<unsigned> gPercentPrecision = 2;              ///< decimals, 0 to 6
inline std::atomic<unsigned> gOutputIterations = 10000;          ///< bits a progress line; never 0
inline std::atomic<unsigned> gResultsFileIterations = 99999999;  ///< bits a mark; never 0
inline std::atomic<int> gDiskWriteMinutes = 30;
inline std::atomic<bool> gTwoBackupFiles = true;
inline std::atomic<bool> gRunOnBattery = true;
inline std::atomic<bool> gErrorCheck = false;
inline std::atomic<int> gPriority = 1;
inline std::atomic<int> gAffinity = kAnyProcessor;
inline std::atomic<bool> gHideIcon = false;
inline std::atomic<bool> gTrayIcon = true;
inline std::atomic<bool> gCumulativeTiming = false;
inline std::atomic<bool> gHaveFastClock = false;

/// The route by which a start finds its settings: the first file that it reads (vok.ini, or vokNNNN.ini for
/// an instance) names the settings file by `prime.ini`, one level only, and the folder that the start enters
/// by `WorkingDir`, where that name is then taken; each from the first file's folder.
struct SettingsRoute {
  std::string folder;    ///< empty: the first file's own
  std::string settings;  ///< the first file, where it names none
};
SettingsRoute RouteOfAStart(const std::string& first, const SettingLookup& value);

/// The lookups in this run's settings file.
SettingLookup TheRunsSettings();

/// Names the files of an instance, or of `kNoInstance`, and follows the settings that rename them or name
/// another working directory. From then on the words at a stop for the settings name follow the same route.
void SetupFileNames(int instance);

/// The first file that this run read, by a name that still leads there from the current folder; empty before
/// `SetupFileNames`.
std::string FirstSettingsFile();

/// The lines by which the first file gave this run its route, as "WorkingDir=../C"; empty where it gave
/// none.
std::string RouteLinesOfThisRun();

/// Whether the run keeps its settings in memory only, as one that the first file sends to a working folder
/// does.
bool SettingsKeptInMemoryOnly();

/// The run's settings name, from the folder where the run began: in the working folder where the first file
/// named one.
std::string SettingsNameAsTheUserFindsIt();

/// Reads the globals above and identifies the processor.
void LoadSettings();

/// Identifies the processor, applies the "CpuSupports..." settings, and calls `LoadCpuSpeed`.
void LoadCpuFeatureOverrides();
/// Measures `cpu_speed_mhz`, unless the settings give it.
void LoadCpuSpeed();

}  // namespace vok
