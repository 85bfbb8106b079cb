#include "framework/command_target.h"

#include <algorithm>

namespace vok {

MessageMap Extend(const MessageMap& base, MessageMap own) {
  own.insert(own.end(), base.begin(), base.end());
  return own;
}

const MessageMap& CommandTarget::GetMessageMap() const {
  static const MessageMap empty;
  return empty;
}

const MapEntry* CommandTarget::FindEntry(UINT message, UINT command_id) const {
  const MessageMap& map = GetMessageMap();
  const auto entry = std::ranges::find_if(
      map, [&](const MapEntry& e) { return e.message == message && e.command_id == command_id; });
  return entry == map.end() ? nullptr : &*entry;
}

std::optional<CommandUi> CommandTarget::UpdateCommand(UINT id) {
  const MapEntry* entry = FindEntry(WM_COMMAND, id);
  if (!entry) return std::nullopt;
  CommandUi ui;
  if (entry->on_update) (this->*entry->on_update)(ui);
  return ui;
}

bool CommandTarget::RunCommand(UINT id) {
  const std::optional<CommandUi> ui = UpdateCommand(id);
  if (ui && ui->enabled()) (this->*FindEntry(WM_COMMAND, id)->on_command)();
  return ui.has_value();
}

}  // namespace vok
