#include "app/dialogs.h"

#include <shellapi.h>

#include <string>

#include "app/paths.h"
#include "platform/names.h"

namespace vok {

const MessageMap& CEditDropFiles::GetMessageMap() const {
  static const MessageMap map = {OnMessage(WM_DROPFILES, &CEditDropFiles::OnDropFiles)};
  return map;
}

LRESULT CEditDropFiles::OnDropFiles(WPARAM drop, LPARAM) {
  const auto files = reinterpret_cast<HDROP>(drop);
  // Asked in the system's wide form, so that a letter that the code page cannot hold is shown as "?", not as
  // a look-alike that may name another file.
  std::wstring name(DragQueryFileW(files, 0, nullptr, 0) + 1, L'\0');
  name.resize(DragQueryFileW(files, 0, name.data(), static_cast<UINT>(name.size())));
  if (!name.empty()) SetText(InCodePage(name).name);
  DragFinish(files);
  return 0;
}

namespace {

/// Refuses a file's name in which the field holds a letter that the code page cannot hold. Read in the code
/// page, it would have a look-alike in that letter's place, or "?", which no name of a file holds; a field
/// that keeps its text in the code page holds the "?" itself.
void RefuseBeyondTheCodePage(const Window& field, int id, const std::string& name, const char* what) {
  std::wstring wide(GetWindowTextLengthW(field.handle()) + 1, L'\0');
  wide.resize(GetWindowTextW(field.handle(), wide.data(), static_cast<int>(wide.size())));
  const NameInCodePage held = InCodePage(wide);
  if (held.whole && name.find('?') == std::string::npos) return;
  throw DataExchange::Refusal{id, BeyondTheCodePage(what, held.name)};
}

}  // namespace

const MessageMap& CTestDlg::GetMessageMap() const {
  static const MessageMap map =
      Extend(Dialog::GetMessageMap(), {
                                          OnCommand(IDC_WORK_PGEN, &CTestDlg::OnRefreshControls),
                                          OnCommand(IDC_WORK_EXPR, &CTestDlg::OnRefreshControls),
                                          OnCommand(IDC_WORK_EXPR_FILE, &CTestDlg::OnRefreshControls),
                                      });
  return map;
}

void CTestDlg::DoDataExchange(const DataExchange& exchange) {
  exchange.Control(IDC_PGEN_OUTPUT_FILE, m_editPgenOutputFile);
  exchange.Control(IDC_PGEN_LINE, m_editPgenLine);
  exchange.Control(IDC_PGEN_INPUT_FILE, m_editPgenInputFile);
  exchange.Control(IDC_EXPR_FILE_LINE, m_editExprFileLine);
  exchange.Control(IDC_EXPR_FILE, m_editExprFile);
  exchange.Control(IDC_EXPR, m_editExpr);
  exchange.Control(IDC_PGEN_OUTPUT_FILE_LABEL, m_labelPgenOutputFile);
  exchange.Control(IDC_PGEN_LINE_LABEL, m_labelPgenLine);
  exchange.Control(IDC_PGEN_INPUT_FILE_LABEL, m_labelPgenInputFile);
  exchange.Control(IDC_EXPR_FILE_LINE_LABEL, m_labelExprFileLine);
  exchange.Control(IDC_EXPR_FILE_LABEL, m_labelExprFile);
  exchange.Radio(IDC_WORK_PGEN, m_nWork);
  exchange.Text(IDC_EXPR, m_strExpr);
  exchange.Text(IDC_EXPR_FILE, m_strExprFile);
  exchange.Text(IDC_EXPR_FILE_LINE, m_nExprFileLine);
  exchange.Text(IDC_PGEN_INPUT_FILE, m_strPgenInputFile);
  exchange.Text(IDC_PGEN_LINE, m_nPgenLine);
  exchange.Text(IDC_PGEN_OUTPUT_FILE, m_strPgenOutputFile);
  if (exchange.reading()) {
    RefuseBeyondTheCodePage(m_editPgenInputFile, IDC_PGEN_INPUT_FILE, m_strPgenInputFile,
                            "take the input file");
    RefuseBeyondTheCodePage(m_editPgenOutputFile, IDC_PGEN_OUTPUT_FILE, m_strPgenOutputFile,
                            "take the output file");
  }
  EnableControls();
}

void CTestDlg::EnableControls() const {
  using Controls = std::initializer_list<const Window*>;
  for (const Window* control : Controls{&m_labelPgenInputFile, &m_labelPgenOutputFile, &m_labelPgenLine,
                                        &m_editPgenInputFile, &m_editPgenOutputFile, &m_editPgenLine}) {
    control->Enable(m_nWork == 0);
  }
  // The driver cannot test expressions, so their controls stay grey whichever button is chosen.
  for (const Window* control :
       Controls{&m_labelExprFile, &m_labelExprFileLine, &m_editExpr, &m_editExprFile, &m_editExprFileLine}) {
    control->Enable(false);
  }
}

void CPreferencesDlg::DoDataExchange(const DataExchange& exchange) {
  exchange.Text(IDC_OUTPUT_ITERATIONS, m_nOutputIterations, 1, 999'999'999);
  exchange.Text(IDC_DISK_WRITE_TIME, m_nDiskWriteTime, 10, 999'999);
  exchange.Check(IDC_TWO_BACKUP_FILES, m_bTwoBackupFiles);
  exchange.Text(IDC_RESULTS_FILE_ITERATIONS, m_nResultsFileIterations, 10'000, 999'999'999);
  exchange.Check(IDC_RUN_ON_BATTERY, m_bRunOnBattery);
  exchange.Check(IDC_CUMULATIVE_TIMING, m_bCumulativeTiming);
}

const MessageMap& CAffinityDlg::GetMessageMap() const {
  static const MessageMap map =
      Extend(Dialog::GetMessageMap(), {OnCommand(IDC_ANY_CPU, &CAffinityDlg::OnRefreshControls)});
  return map;
}

void CAffinityDlg::DoDataExchange(const DataExchange& exchange) {
  exchange.Control(IDC_CPU_NUMBER, m_editCpu);
  exchange.Control(IDC_CPU_NUMBER_LABEL, m_labelCpu);
  exchange.Check(IDC_ANY_CPU, m_bAnyCpu);
  exchange.Text(IDC_CPU_NUMBER, m_nCpu, 0, 31);
  m_editCpu.Enable(!m_bAnyCpu);
  m_labelCpu.Enable(!m_bAnyCpu);
}

}  // namespace vok
