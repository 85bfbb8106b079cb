// The one application object: start-up, the message loop and the end of the program.
#pragma once

#include <functional>
#include <string>

#include "framework/document_template.h"

namespace vok {

class Application : public CommandTarget {
 public:
  Application();

  static Application& Current();

  /// The whole life of the program; gives its exit code.
  int Run(int show_command);

  /// Serves this thread's messages for as long as the condition holds, and tests it at least once in
  /// every interval. A request to quit is kept for the main loop.
  void PumpWhile(const std::function<bool()>& condition, DWORD interval_ms);

  /// Null when there is none.
  HWND MainWindow() const;

  /// The caption of message boxes.
  std::string Name() const;

 protected:
  /// False ends the program without a message loop.
  virtual bool InitInstance() = 0;

  /// Gives the exit code.
  virtual int ExitInstance() { return 0; }

  void AddDocTemplate(DocumentTemplate objects) { objects_ = std::move(objects); }

  /// Creates the hidden frame and the view of the template's document, unless they exist.
  void OnFileNew();

  /// How the process that started this one asked for the window to be shown.
  int show_command() const { return show_command_; }

  const MessageMap& GetMessageMap() const override;

 private:
  void OnAppExit() { SendMessageA(MainWindow(), WM_CLOSE, 0, 0); }
  void Deliver(MSG& message) const;

  DocumentTemplate objects_;
  int show_command_ = SW_SHOWNORMAL;
};

}  // namespace vok
