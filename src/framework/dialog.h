// A modal dialog made from a resource template.
#pragma once

#include "framework/data_exchange.h"
#include "framework/fit_font.h"

namespace vok {

class Dialog : public Window {
 public:
  /// `wide`: the controls keep their text in the system's wide form, so that a letter that the code page
  /// cannot hold is still there to be found.
  explicit Dialog(UINT template_id, bool wide = false) : template_id_(template_id), wide_(wide) {}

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
  bool wide_;
  Font smaller_font_;
};

}  // namespace vok
