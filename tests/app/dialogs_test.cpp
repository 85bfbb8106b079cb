// The dialogs of the real program.
#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/program.h"
#include "app/shell.h"

namespace vok::test {
namespace {

struct Dialogs : testing::Test {
  static const TestFolder& WithSettings(const TestFolder& folder) {
    folder.WriteSettings("ResultsFileIterations=50000\nAffinity=1\n");
    return folder;
  }

  TestFolder folder;
  Program program{WithSettings(folder)};
};

TEST_F(Dialogs, ANumberIsRefusedOutsideItsRangeAndSavedAtItsEnds) {
  const struct {
    int command;
    const char* caption;
    int field;
    const char* key;
    long long minimum, maximum;
  } fields[] = {
      {ID_PREFERENCES, "Preferences", IDC_OUTPUT_ITERATIONS, "OutputIterations", 1, 999999999},
      {ID_PREFERENCES, "Preferences", IDC_RESULTS_FILE_ITERATIONS, "ResultsFileIterations", 10000, 999999999},
      {ID_PREFERENCES, "Preferences", IDC_DISK_WRITE_TIME, "DiskWriteTime", 10, 999999},
      {ID_PRIORITY, "Set Priority", IDC_PRIORITY, "Priority", 1, 10},
      {ID_AFFINITY, "Set Processor Affinity", IDC_CPU_NUMBER, "Affinity", 0, 31},
  };
  for (const auto& [command, caption, field, key, minimum, maximum] : fields) {
    SCOPED_TRACE(key);
    const std::string low = std::to_string(minimum), high = std::to_string(maximum);
    const std::string outside = "Please enter an integer between " + low + " and " + high + ".";
    const std::string not_a_number = "Please enter a positive integer.";

    OpenDialog dialog = program.Open(command, caption);
    dialog.Type(field, std::to_string(minimum - 1));
    EXPECT_EQ(dialog.Refusal(), minimum > 0 ? outside : not_a_number);
    dialog.Type(field, std::to_string(maximum + 1));
    EXPECT_EQ(dialog.Refusal(), outside);
    dialog.Type(field, low + "x");
    EXPECT_EQ(dialog.Refusal(), not_a_number);
    dialog.Type(field, low);
    dialog.Close(IDOK);
    folder.WaitForSetting(key, low);

    dialog = program.Open(command, caption);
    dialog.Type(field, high);
    dialog.Close(IDCANCEL);
    dialog = program.Open(command, caption);
    EXPECT_EQ(dialog.Text(field), low);
    dialog.Type(field, high);
    dialog.Close(IDOK);
    folder.WaitForSetting(key, high);
  }
}

TEST_F(Dialogs, EachCheckBoxSavesItsOwnSetting) {
  const struct {
    int box;
    const char* key;
    bool initially;
  } boxes[] = {{IDC_TWO_BACKUP_FILES, "TwoBackupFiles", true},
               {IDC_CUMULATIVE_TIMING, "CumulativeTiming", false},
               {IDC_RUN_ON_BATTERY, "RunOnBattery", true}};
  for (const auto& [box, key, initially] : boxes) {
    const OpenDialog dialog = program.Open(ID_PREFERENCES, "Preferences");
    EXPECT_EQ(dialog.IsChecked(box), initially) << key;
    dialog.Click(box);
    dialog.Close(IDOK);
    folder.WaitForSetting(key, initially ? "0" : "1");
  }
}

TEST_F(Dialogs, ControlsAreGreyUnlessTheChoiceNeedsThem) {
  OpenDialog dialog = program.Open(ID_AFFINITY, "Set Processor Affinity");
  EXPECT_TRUE(dialog.IsEnabled(IDC_CPU_NUMBER));
  dialog.Click(IDC_ANY_CPU);
  EXPECT_FALSE(dialog.IsEnabled(IDC_CPU_NUMBER) || dialog.IsEnabled(IDC_CPU_NUMBER_LABEL));
  dialog.Close(IDOK);
  folder.WaitForSetting("Affinity", "99");

  program.WaitUntilIdle();
  dialog = program.Open(ID_INPUT_DATA, "Test Data");
  for (const int choice : {IDC_WORK_EXPR, IDC_WORK_PGEN, IDC_WORK_EXPR_FILE}) {
    dialog.Click(choice);
    EXPECT_EQ(dialog.IsEnabled(IDC_PGEN_INPUT_FILE), choice == IDC_WORK_PGEN);
    EXPECT_FALSE(dialog.IsEnabled(IDC_EXPR) || dialog.IsEnabled(IDC_EXPR_FILE));
  }
  dialog.Close(IDOK);
  folder.WaitForSetting("Work", "2");
}

TEST_F(Dialogs, TheInformationBoxesShowTheirTexts) {
  OpenDialog dialog = program.Open(ID_CPU, "CPU Type and Speed");
  EXPECT_TRUE(Contains(dialog.Text(IDC_CPU_INFO), "SSE, SSE2\nL1 cache size: ")) << dialog.Text(IDC_CPU_INFO);
  dialog.Close(IDOK);
  program.Open(ID_APP_ABOUT, "About Vok").Close(IDOK);

  dialog = program.Open(ID_CONTENTS, "Contents");
  EXPECT_TRUE(Contains(dialog.Text(IDC_CONTENTS), "\r\nPOSSIBLE HARDWARE FAILURE\r\n"));
  dialog.Close(IDOK);
  DeleteFileA((folder / "readme.txt").c_str());
  EXPECT_EQ(program.Open(ID_HELP, "Contents").Text(IDC_CONTENTS), "No Help Available.");
}

using DialogLayout = Shell;

/// A label that is cut off paints more when it is given more height.
int InkOf(HWND label, int extra_height) {
  RECT box;
  GetClientRect(label, &box);
  box.bottom += extra_height;
  SetWindowPos(label, nullptr, 0, 0, box.right, box.bottom, SWP_NOMOVE | SWP_NOZORDER);
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP picture = CreateBitmap(box.right, box.bottom, 1, 32, nullptr);
  SelectObject(dc, picture);
  SendMessageA(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  int ink = 0;
  for (int y = 0; y < box.bottom; ++y) {
    for (int x = 0; x < box.right; ++x) ink += GetPixel(dc, x, y) != GetSysColor(COLOR_3DFACE);
  }
  DeleteDC(dc);
  DeleteObject(picture);
  return ink;
}

TEST_F(DialogLayout, NoLabelIsCutOffWhateverFontTheSystemHas) {
  for (const int id : {IDD_ABOUT, IDD_TEST_DATA, IDD_PREFERENCES, IDD_PRIORITY, IDD_AFFINITY}) {
    static Dialog* open;
    Dialog dialog(id);
    open = &dialog;
    SetTimer(frame.handle(), 1, 0, [](HWND window, UINT, UINT_PTR timer, DWORD) {
      KillTimer(window, timer);
      for (HWND label = nullptr; (label = FindWindowExA(open->handle(), label, "Static", nullptr));) {
        if (GetWindowLongPtrA(label, GWL_STYLE) & SS_TYPEMASK) continue;  // the icon
        const int shown = InkOf(label, 0);
        EXPECT_TRUE(shown > 0 && shown == InkOf(label, 20)) << WindowText(label);
      }
      EndDialog(open->handle(), IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
}

}  // namespace
}  // namespace vok::test
