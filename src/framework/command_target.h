// Message maps: the table in which a class names its handlers for commands and window messages.
//
//   const MessageMap& Editor::GetMessageMap() const {
//     static const MessageMap map = Extend(Window::GetMessageMap(), {
//         OnCommand(ID_UNDO, &Editor::OnUndo, &Editor::OnUpdateUndo),
//         OnMessage(WM_SIZE, &Editor::OnSize)});
//     return map;
//   }
#pragma once

#include <windows.h>

#include <optional>
#include <type_traits>
#include <vector>

namespace vok {

/// What an update handler says about its command: it greys or ticks the menu item, and a disabled command
/// is dropped however it arrives.
class CommandUi {
 public:
  void Enable(bool on) { enabled_ = on; }
  void SetCheck(bool on) { checked_ = on; }

  bool enabled() const { return enabled_; }
  bool checked() const { return checked_; }

 private:
  bool enabled_ = true;
  bool checked_ = false;
};

class CommandTarget;

struct MapEntry {
  UINT message;
  UINT command_id = 0;
  LRESULT (CommandTarget::*on_message)(WPARAM, LPARAM) = nullptr;
  void (CommandTarget::*on_command)() = nullptr;
  void (CommandTarget::*on_update)(CommandUi&) = nullptr;
};

using MessageMap = std::vector<MapEntry>;

/// The map of a derived class: its own entries hide those of its base.
MessageMap Extend(const MessageMap& base, MessageMap own);

/// Anything with a message map: the application, a document, a window.
class CommandTarget {
 public:
  CommandTarget() = default;
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;
  virtual ~CommandTarget() = default;

  /// Runs the command's update handler. Nothing when this object does not handle the command.
  std::optional<CommandUi> UpdateCommand(UINT id);

  /// Runs the command's handler, unless its update handler disables it. False when it is not handled here.
  bool RunCommand(UINT id);

 protected:
  virtual const MessageMap& GetMessageMap() const;

  const MapEntry* FindEntry(UINT message, UINT command_id = 0) const;
};

/// A menu item, an accelerator or a click on a button.
template <class T>
MapEntry OnCommand(UINT id, void (T::*handler)(),
                   void (std::type_identity_t<T>::*update)(CommandUi&) = nullptr) {
  return {.message = WM_COMMAND,
          .command_id = id,
          .on_command = static_cast<void (CommandTarget::*)()>(handler),
          .on_update = static_cast<void (CommandTarget::*)(CommandUi&)>(update)};
}

template <class T>
MapEntry OnMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {.message = message, .on_message = static_cast<LRESULT (CommandTarget::*)(WPARAM, LPARAM)>(handler)};
}

}  // namespace vok
