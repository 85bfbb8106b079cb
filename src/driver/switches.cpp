#include "driver/switches.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>

#include "driver/text.h"

namespace vok {
namespace {

using Arguments = std::deque<std::string>;

std::string TakeFirst(Arguments& arguments) {
  std::string first = std::move(arguments.front());
  arguments.pop_front();
  return first;
}

/// The instance is the value's leading digits. Another switch may follow them without a space.
void ParseInstance(const std::string& value, Arguments& rest, Switches& switches) {
  const size_t length = std::min(value.find_first_not_of("0123456789"), value.size());
  const std::optional<int> instance = length == 0 ? 0 : ParseDecimal<int>(value.substr(0, length));
  if (instance) switches.instance = *instance;

  const std::string tail = value.substr(length);
  if (instance && tail.starts_with('-')) {
    rest.push_front(tail);
  } else if (!instance || !tail.empty()) {
    switches.unknown.push_back("-A" + value);
  }
}

}  // namespace

Switches ParseSwitches(std::span<const std::string> arguments) {
  Switches switches;
  for (Arguments rest(arguments.begin(), arguments.end()); !rest.empty();) {
    const std::string argument = TakeFirst(rest);
    const bool is_switch = argument.starts_with('-');
    const int letter = is_switch ? std::toupper(static_cast<unsigned char>(argument[1])) : 0;
    const bool value_may_follow = argument.size() == 2 && !rest.empty();

    if (letter == 'A') {
      const bool apart = value_may_follow && IsDecimal(rest.front().substr(0, 1));
      ParseInstance(apart ? TakeFirst(rest) : argument.substr(2), rest, switches);
    } else if (letter == 'W') {
      switches.folders.push_back(value_may_follow ? TakeFirst(rest) : argument.substr(2));
    } else if (is_switch || switches.number) {
      switches.unknown.push_back(argument);
    } else {
      switches.number = argument;
    }
  }
  return switches;
}

}  // namespace vok
