#include "framework/data_exchange.h"

#include <charconv>

#include "framework/resources.h"
#include "framework/standard_ids.h"

namespace vok {
namespace {

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(" \t") + 1);
  return text.erase(0, text.find_first_not_of(" \t"));
}

void FillIn(std::string& text, const std::string& placeholder, unsigned value) {
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), std::to_string(value));
}

}  // namespace

void DataExchange::Control(int id, Window& control) const {
  if (!control.handle()) control.Subclass(Item(id));
}

void DataExchange::Text(int id, std::string& value) const {
  if (reading_) {
    value = WindowText(Item(id));
  } else {
    SetWindowTextA(Item(id), value.c_str());
  }
}

template <class Integer>
void DataExchange::Number(int id, Integer& value, UINT complaint) const {
  std::string text = std::to_string(value);
  Text(id, text);
  text = Trimmed(text);
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) throw Refusal{id, ResourceString(complaint)};
}

void DataExchange::Text(int id, int& value) const { Number(id, value, IDS_NOT_AN_INTEGER); }

void DataExchange::Text(int id, unsigned& value, unsigned minimum, unsigned maximum) const {
  Number(id, value, IDS_NOT_UNSIGNED);
  if (!reading_ || (value >= minimum && value <= maximum)) return;
  std::string message = ResourceString(IDS_OUT_OF_RANGE);
  FillIn(message, "%1", minimum);
  FillIn(message, "%2", maximum);
  throw Refusal{id, message};
}

void DataExchange::Check(int id, int& value) const {
  if (reading_) {
    value = IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
  } else {
    CheckDlgButton(dialog_, id, value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DataExchange::Radio(int first_id, int& index) const {
  if (reading_) index = -1;
  HWND button = Item(first_id);
  int position = 0;
  do {
    int checked = position == index;
    Check(GetDlgCtrlID(button), checked);
    if (checked) index = position;
    ++position;
    button = GetWindow(button, GW_HWNDNEXT);
  } while (button && !(GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP));
}

}  // namespace vok
