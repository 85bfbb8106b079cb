// The document owns the screen text (document_text.cpp), the control of the worker (document_worker.cpp)
// and every menu command but About and Exit (document_commands.cpp).
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "driver/line_breaker.h"
#include "framework/document.h"

namespace vok {

class CTolvaneDoc : public Document {
 public:
  CTolvaneDoc();
  ~CTolvaneDoc() override;

  /// Each '\n' finishes a line, and a line too long for the window is broken into lines that fit. Any thread
  /// may call these three.
  void AppendScreenText(std::string_view text);
  /// Adds an empty line, which `RewriteInPlaceLine` then replaces wherever it has scrolled to.
  void ReserveInPlaceLine();
  void RewriteInPlaceLine(std::string_view line);

  /// Shows the text in the tooltip and, while the window is minimised, in its title.
  void ShowProgressTitle(std::string_view text);

  /// Stops the worker and saves the window's position before the frame goes.
  void OnCloseDocument() override;

 private:
  const MessageMap& GetMessageMap() const override;

  void OnContinue();
  void OnStop();
  void OnInputData();
  void OnCpu();
  void OnPreferences();
  void OnTrayIcon();
  void OnNoIcon();
  void OnStartAtBoot();
  void OnRoundOffChecking();
  void OnPriority();
  void OnAffinity();
  void OnContents();

  void OnUpdateStartCommands(CommandUi& ui);
  void OnUpdateStop(CommandUi& ui);
  void OnUpdateTrayIcon(CommandUi& ui);
  void OnUpdateNoIcon(CommandUi& ui);
  void OnUpdateStartAtBoot(CommandUi& ui);
  void OnUpdateRoundOffChecking(CommandUi& ui);
  void OnUpdatePriority(CommandUi& ui);
  void OnUpdateAffinity(CommandUi& ui);

  /// A pair around a change of settings that only a new worker would see. Idle, they do nothing.
  void StopForRestart();
  void RestartAfterSettings();

  void AllocateLines();

  std::unique_ptr<char[]> m_lineStorage;
  LineBreaker m_lineBreaker;  ///< holds the line being built
  char* m_pInPlaceLine = nullptr;
};

/// The one document, through which the worker and the shell's free functions print.
extern CTolvaneDoc* gDocument;

/// The program is closing: no worker starts, and the status icon no longer changes.
extern std::atomic<bool> gExiting;

}  // namespace vok
