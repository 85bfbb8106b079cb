// The names of the program's files, and the settings that are read once at the start into globals.
// The shell changes the globals while the worker runs, which reads them at the point of use.
#pragma once

#include <atomic>
#include <string>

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

/// Names the files of an instance, or of `kNoInstance`, and follows the settings that rename them or name
/// another working directory.
void SetupFileNames(int instance);

/// Reads the globals above and identifies the processor.
void LoadSettings();

/// Identifies the processor, applies the "CpuSupports..." settings, and calls `LoadCpuSpeed`.
void LoadCpuFeatureOverrides();
/// Measures `cpu_speed_mhz`, unless the settings give it.
void LoadCpuSpeed();

}  // namespace vok
