// The menu commands that show a dialog or toggle an option. Each writes its settings back at once.
#include "app/application.h"
#include "app/dialogs.h"
#include "app/document.h"
#include "app/service.h"
#include "app/start_at_boot.h"
#include "app/status_icons.h"
#include "driver/control.h"
#include "driver/cpu_description.h"
#include "driver/files.h"
#include "driver/priority.h"
#include "driver/run_settings.h"
#include "driver/settings.h"

namespace vok {
namespace {

constexpr std::size_t kLongestHelpText = 100'000;

void Save(std::string_view key, long long value) { SettingSetInt(gSettingsFileName, key, value); }
void Save(std::string_view key, const std::string& value) { SettingSetString(gSettingsFileName, key, value); }

void SaveIconOptions() {
  Save("HideIcon", gHideIcon);
  Save("TrayIcon", gTrayIcon);
}

}  // namespace

const MessageMap& CTolvaneDoc::GetMessageMap() const {
  static const MessageMap map = {
      OnCommand(ID_CONTINUE, &CTolvaneDoc::OnContinue, &CTolvaneDoc::OnUpdateStartCommands),
      OnCommand(ID_STOP, &CTolvaneDoc::OnStop, &CTolvaneDoc::OnUpdateStop),
      OnCommand(ID_ROUND_OFF_CHECKING, &CTolvaneDoc::OnRoundOffChecking,
                &CTolvaneDoc::OnUpdateRoundOffChecking),
      OnCommand(ID_CPU, &CTolvaneDoc::OnCpu),
      OnCommand(ID_PREFERENCES, &CTolvaneDoc::OnPreferences),
      OnCommand(ID_INPUT_DATA, &CTolvaneDoc::OnInputData, &CTolvaneDoc::OnUpdateStartCommands),
      OnCommand(ID_TRAY_ICON, &CTolvaneDoc::OnTrayIcon, &CTolvaneDoc::OnUpdateTrayIcon),
      OnCommand(ID_NO_ICON, &CTolvaneDoc::OnNoIcon, &CTolvaneDoc::OnUpdateNoIcon),
      OnCommand(ID_PRIORITY, &CTolvaneDoc::OnPriority, &CTolvaneDoc::OnUpdatePriority),
      OnCommand(ID_START_AT_BOOT, &CTolvaneDoc::OnStartAtBoot, &CTolvaneDoc::OnUpdateStartAtBoot),
      OnCommand(ID_AFFINITY, &CTolvaneDoc::OnAffinity, &CTolvaneDoc::OnUpdateAffinity),
      OnCommand(ID_CONTENTS, &CTolvaneDoc::OnContents),
  };
  return map;
}

void CTolvaneDoc::OnInputData() {
  CTestDlg dialog;
  dialog.m_nWork = SettingGetInt(gSettingsFileName, "Work", 0);
  dialog.m_strPgenInputFile = SettingGetString(gSettingsFileName, "PgenInputFile");
  dialog.m_strPgenOutputFile = SettingGetString(gSettingsFileName, "PgenOutputFile");
  dialog.m_nPgenLine = SettingGetInt(gSettingsFileName, "PgenLine", 1);
  dialog.m_nExprFileLine = SettingGetInt(gSettingsFileName, "ExprFileLine", 1);
  dialog.m_strExpr = dialog.m_strExprFile = "Not yet implemented";
  if (dialog.DoModal() != IDOK) return;

  // Returning power may have started the old work behind the dialog, and that would move the new position.
  StopForRestart();
  Save("Work", dialog.m_nWork);
  Save("PgenInputFile", dialog.m_strPgenInputFile);
  Save("PgenOutputFile", dialog.m_strPgenOutputFile);
  Save("PgenLine", dialog.m_nPgenLine);
  Save("Expr", dialog.m_strExpr);
  Save("ExprFile", dialog.m_strExprFile);
  Save("ExprFileLine", dialog.m_nExprFileLine);
  Save("WorkDone", 0);
  gRestartPending = false;
  OnContinue();
}

void CTolvaneDoc::OnCpu() {
  CCpuDlg dialog;
  dialog.m_strCpuInfo = DescribeCpu();
  dialog.DoModal();
}

void CTolvaneDoc::OnPreferences() {
  CPreferencesDlg dialog;
  dialog.m_nOutputIterations = gOutputIterations;
  dialog.m_nDiskWriteTime = gDiskWriteMinutes;
  dialog.m_bTwoBackupFiles = gTwoBackupFiles;
  dialog.m_nResultsFileIterations = gResultsFileIterations;
  dialog.m_bRunOnBattery = gRunOnBattery;
  dialog.m_bCumulativeTiming = gCumulativeTiming;
  if (dialog.DoModal() != IDOK) return;

  Save("OutputIterations", gOutputIterations = dialog.m_nOutputIterations);
  Save("ResultsFileIterations", gResultsFileIterations = dialog.m_nResultsFileIterations);
  Save("DiskWriteTime", gDiskWriteMinutes = dialog.m_nDiskWriteTime);
  Save("TwoBackupFiles", gTwoBackupFiles = dialog.m_bTwoBackupFiles);
  Save("CumulativeTiming", gCumulativeTiming = dialog.m_bCumulativeTiming);
  Save("RunOnBattery", gRunOnBattery = dialog.m_bRunOnBattery);
  gPowerCheckPending = true;
}

void CTolvaneDoc::OnTrayIcon() {
  gTrayIcon = !gTrayIcon;
  if (gTrayIcon) {
    gHideIcon = false;
    theApp.TrayIconOp(TrayOperation::kAdd);
    SetStatusIcon(kStatusUnchanged);
  } else {
    theApp.TrayIconOp(TrayOperation::kRemove);
  }
  SaveIconOptions();
}

void CTolvaneDoc::OnUpdateTrayIcon(CommandUi& ui) { ui.SetCheck(gTrayIcon); }

void CTolvaneDoc::OnNoIcon() {
  gHideIcon = !gHideIcon;
  if (gHideIcon && gTrayIcon.exchange(false)) theApp.TrayIconOp(TrayOperation::kRemove);
  SaveIconOptions();
}

void CTolvaneDoc::OnUpdateNoIcon(CommandUi& ui) { ui.SetCheck(gHideIcon); }

void CTolvaneDoc::OnStartAtBoot() {
  gStartAtBoot = !gStartAtBoot;
  Save(kStartAtBootKey, gStartAtBoot);
  RegisterStartAtBoot();
}

void CTolvaneDoc::OnUpdateStartAtBoot(CommandUi& ui) {
  // A deleted service lingers while it runs, and so cannot be created again from inside.
  ui.Enable(gStartAtBoot || !RunsAsService());
  ui.SetCheck(gStartAtBoot);
}

void CTolvaneDoc::OnRoundOffChecking() { Save("ErrorCheck", gErrorCheck = !gErrorCheck); }

void CTolvaneDoc::OnUpdateRoundOffChecking(CommandUi& ui) { ui.SetCheck(gErrorCheck); }

void CTolvaneDoc::OnPriority() {
  CPriority dialog;
  dialog.m_nPriority = gPriority;
  if (dialog.DoModal() != IDOK || static_cast<int>(dialog.m_nPriority) == gPriority) return;
  StopForRestart();
  Save("Priority", gPriority = dialog.m_nPriority);
  RestartAfterSettings();
}

// A second restart inside the wait of the first would leave that one waiting for the new worker.
void CTolvaneDoc::OnUpdatePriority(CommandUi& ui) { ui.Enable(!gRestartPending); }

void CTolvaneDoc::OnAffinity() {
  CAffinityDlg dialog;
  dialog.m_bAnyCpu = gAffinity == kAnyProcessor;
  dialog.m_nCpu = dialog.m_bAnyCpu ? 0 : gAffinity.load();
  if (dialog.DoModal() != IDOK) return;
  Save("Affinity", gAffinity = dialog.m_bAnyCpu ? kAnyProcessor : dialog.m_nCpu);
}

void CTolvaneDoc::OnUpdateAffinity(CommandUi& ui) { ui.Enable(!IsWindows9x()); }

void CTolvaneDoc::OnContents() {
  const std::string text = ReadFileContents("readme.txt", kLongestHelpText).bytes;
  ContentsDlg dialog;
  dialog.m_strContents = text.empty() ? "No Help Available." : text;
  dialog.DoModal();
}

}  // namespace vok
