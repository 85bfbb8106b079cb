// The seven dialogs. They only move values between controls and members and check ranges; the document's
// commands read and write the settings around them.
#pragma once

#include <string>

#include "app/resources/ids.h"
#include "framework/dialog.h"

namespace vok {

/// An edit control that takes the name of a file dropped on it.
class CEditDropFiles : public Window {
  const MessageMap& GetMessageMap() const override;
  LRESULT OnDropFiles(WPARAM drop, LPARAM);
};

class CAboutDlg : public Dialog {
 public:
  CAboutDlg() : Dialog(IDD_ABOUT) {}
};

class CTestDlg : public Dialog {
 public:
  CTestDlg() : Dialog(IDD_TEST_DATA, /*wide=*/true) {}

  int m_nWork = -1;  ///< 0 a candidate file, 1 an expression, 2 a file of expressions.
  std::string m_strExpr;
  std::string m_strExprFile;
  int m_nExprFileLine = 0;
  std::string m_strPgenInputFile;
  int m_nPgenLine = 0;
  std::string m_strPgenOutputFile;

 private:
  const MessageMap& GetMessageMap() const override;
  void DoDataExchange(const DataExchange& exchange) override;
  void EnableControls() const;
  void OnRefreshControls() { UpdateData(true); }

  CEditDropFiles m_editPgenOutputFile, m_editPgenInputFile, m_editExprFile;
  Window m_editPgenLine, m_editExprFileLine, m_editExpr;
  Window m_labelPgenOutputFile, m_labelPgenLine, m_labelPgenInputFile, m_labelExprFileLine, m_labelExprFile;
};

class CCpuDlg : public Dialog {
 public:
  CCpuDlg() : Dialog(IDD_CPU) {}

  std::string m_strCpuInfo;

 private:
  void DoDataExchange(const DataExchange& exchange) override { exchange.Text(IDC_CPU_INFO, m_strCpuInfo); }
};

class CPreferencesDlg : public Dialog {
 public:
  CPreferencesDlg() : Dialog(IDD_PREFERENCES) {}

  unsigned m_nOutputIterations = 0;
  unsigned m_nDiskWriteTime = 0;
  int m_bTwoBackupFiles = 0;
  unsigned m_nResultsFileIterations = 0;
  int m_bRunOnBattery = 0;
  int m_bCumulativeTiming = 0;

 private:
  void DoDataExchange(const DataExchange& exchange) override;
};

class CPriority : public Dialog {
 public:
  CPriority() : Dialog(IDD_PRIORITY) {}

  unsigned m_nPriority = 0;

 private:
  void DoDataExchange(const DataExchange& exchange) override {
    exchange.Text(IDC_PRIORITY, m_nPriority, 1, 10);
  }
};

class CAffinityDlg : public Dialog {
 public:
  CAffinityDlg() : Dialog(IDD_AFFINITY) {}

  int m_bAnyCpu = 0;
  unsigned m_nCpu = 0;

 private:
  const MessageMap& GetMessageMap() const override;
  void DoDataExchange(const DataExchange& exchange) override;
  void OnRefreshControls() { UpdateData(true); }

  Window m_editCpu, m_labelCpu;
};

class ContentsDlg : public Dialog {
 public:
  ContentsDlg() : Dialog(IDD_CONTENTS) {}

  std::string m_strContents;

 private:
  void DoDataExchange(const DataExchange& exchange) override { exchange.Text(IDC_CONTENTS, m_strContents); }
};

}  // namespace vok
