// The main window: it holds the view, the menu and the accelerators, and routes the commands.
#pragma once

#include <array>

#include "framework/document.h"

namespace vok {

inline constexpr char kFrameClassName[] = "VokFrame";

class Frame : public Window {
 public:
  /// Creates the window, hidden, and the view in it. The menu, the icon, the accelerators and the string
  /// whose first line is the title all have the one resource id.
  virtual bool Create(UINT resource_id, Document& document, View& view);

  /// Turns a key press in the frame or its view into its command. False when it is no accelerator.
  bool TranslateKey(MSG& message) const;

 protected:
  LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  /// Who is offered a command, in order.
  std::array<CommandTarget*, 4> Route();

  void RouteCommand(UINT id);
  void UpdateMenu(HMENU popup);
  void FitView() const;
  void Close();

  Document* document_ = nullptr;
  View* view_ = nullptr;
  HACCEL accelerators_ = nullptr;
  bool closing_ = false;
};

}  // namespace vok
