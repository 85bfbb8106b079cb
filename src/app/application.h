// The application object: it turns a started process into the running program.
#pragma once

#include <atomic>

#include "framework/application.h"

namespace vok {

enum class TrayOperation { kAdd, kModify, kRemove };

class CTolvaneApp : public Application {
 public:
  /// A modification changes only what is given: a null `tooltip` or an `icon` of 0 stays as it is.
  static void TrayIconOp(TrayOperation operation, const char* tooltip = nullptr, UINT icon = 0);

  /// Ends the program as the Exit command does. Any thread may call.
  void PostExit(int exit_code);

 private:
  const MessageMap& GetMessageMap() const override;
  bool InitInstance() override;
  bool StartUp();
  int ExitInstance() override;
  void OnAppAbout();

  std::atomic<int> exit_code_ = 0;
};

extern CTolvaneApp theApp;

}  // namespace vok
