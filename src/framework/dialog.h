// A modal dialog made from a resource template.
#pragma once

#include "framework/data_exchange.h"
#include "framework/fit_font.h"

namespace vok {

class Dialog : public Window {
 public:
  explicit Dialog(UINT template_id) : template_id_(template_id) {}

  /// Shows the dialog over the main window until it is closed. On IDOK the members hold checked values.
  INT_PTR DoModal();

 protected:
  virtual void DoDataExchange(const DataExchange&) {}

  /// Runs the exchange. A refused value is explained to the user, gets the focus, and gives false.
  bool UpdateData(bool reading);

  const MessageMap& GetMessageMap() const override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  void OnInitDialog();
  void OnOk();
  void OnCancel() { EndDialog(handle(), IDCANCEL); }

  UINT template_id_;
  Font smaller_font_;
};

}  // namespace vok
