/*
 * Works through a queue of the arguments from the front to fill a Switches. A switch may take the
 * next argument as its value, and text left after an instance goes back to the front to be read as
 * a switch. What fits nowhere is collected as unknown, and parsing goes on.
 */
#include "driver/switches.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>

#include "driver/text.h"

namespace vok {
namespace {

/// An argument's text, or what is left of it, and where it stands among the arguments.
struct Argument {
  std::string text;
  std::size_t index;
};
using Arguments = std::deque<Argument>;

Argument TakeFirst(Arguments& arguments) {
  Argument first = std::move(arguments.front());
  arguments.pop_front();
  return first;
}

/// The instance is the value's leading digits. Another switch may follow them without a space.
void ParseInstance(const Argument& value, Arguments& rest, Switches& switches) {
  const std::string& text = value.text;
  const size_t length = std::min(text.find_first_not_of("0123456789"), text.size());
  // No digits give 0; digits that do not parse leave the earlier instance standing.
  const std::optional<int> instance = length == 0 ? 0 : ParseDecimal<int>(text.substr(0, length));
  if (instance) switches.instance = *instance;

  const std::string tail = text.substr(length);
  if (instance && tail.starts_with('-')) {
    // -A3-Wdir gives 3 and puts back -Wdir, under the same index, so its folder still points to
    // the right argument.
    rest.push_front({tail, value.index});
  } else if (!instance || !tail.empty()) {
    switches.unknown.push_back("-A" + text);
  }
}

}  // namespace

Switches ParseSwitches(std::span<const std::string> arguments) {
  Switches switches;
  Arguments rest;
  for (const std::string& argument : arguments) rest.push_back({argument, rest.size()});
  while (!rest.empty()) {
    const Argument argument = TakeFirst(rest);
    const std::string& text = argument.text;
    const bool is_switch = text.starts_with('-');
    // For a lone "-", text[1] is the terminating null, so it ends up unknown.
    const int letter = is_switch ? std::toupper(static_cast<unsigned char>(text[1])) : 0;
    const bool value_may_follow = text.size() == 2 && !rest.empty();

    if (letter == 'A') {
      // In -A -W dir, -W is no digit and stays a switch.
      const bool apart = value_may_follow && IsDecimal(rest.front().text.substr(0, 1));
      ParseInstance(apart ? TakeFirst(rest) : Argument{text.substr(2), argument.index}, rest, switches);
    } else if (letter == 'W') {
      // Takes the next argument even if it begins with '-'; a final bare -W gives an empty folder.
      const Argument folder = value_may_follow ? TakeFirst(rest) : Argument{text.substr(2), argument.index};
      switches.folders.push_back(folder.text);
      switches.folder_arguments.push_back(folder.index);
    } else if (is_switch || switches.number) {
      switches.unknown.push_back(text);
    } else {
      switches.number = text;
    }
  }
  return switches;
}

}  // namespace vok
